#version 330 core
precision highp float;

in vec2 vNdc;

uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;

out vec4 fragColor;

void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    // Warm white at and below the horizon, pale blue overhead.
    float t = smoothstep(-0.05, 0.6, dir.y);
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
