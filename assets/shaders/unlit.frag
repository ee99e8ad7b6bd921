#version 330 core
precision highp float;

in vec3 vWorld;
in vec2 vUV;

uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;

out vec4 fragColor;

void main() {
    vec4 c = _Color * texture(_MainTex, vUV);
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos)) * uFog.z;
    fragColor = vec4(mix(c.rgb + _EmissionColor.rgb, uFogColor, fog), c.a);
}
