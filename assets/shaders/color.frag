#version 330 core
precision highp float;

in vec3 vWorld;
in vec4 vColor;

uniform vec4 _Color;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;

out vec4 fragColor;

void main() {
    vec4 c = vColor * _Color;
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos)) * uFog.z;
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
}
