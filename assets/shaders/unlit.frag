#version 330 core
precision highp float;

in vec3 vWorld;
in vec2 vUV;
flat in vec4 vColor;    // the material's _Color
flat in vec3 vEmission; // and _EmissionColor

uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;

out vec4 fragColor;

void main() {
    vec4 c = vColor * texture(_MainTex, vUV);
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos)) * uFog.z;
    fragColor = vec4(mix(c.rgb + vEmission, uFogColor, fog), c.a);
}
