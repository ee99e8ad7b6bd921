#version 330 core
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
flat in vec4 vColor;    // the material's _Color
flat in vec3 vEmission; // and _EmissionColor

uniform sampler2D _MainTex;

uniform vec3 uCameraPos;
uniform vec3 uLightDir; // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uReceiveShadows;
uniform mat4 uLightViewProj;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;      // one texel of the shadow map, in its uv
uniform float uShadowNormalBias; // world units along the normal
uniform vec3 uFogColor;
uniform vec3 uFog; // start, end, density

out vec4 fragColor;

float sunVisibility(vec3 n) {
    if (uReceiveShadows < 0.5) return 1.0;
    vec4 p = uLightViewProj * vec4(vWorld + n * uShadowNormalBias, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // 3 x 3 percentage-closer filter for soft edges.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowTexel, c.z - 0.0015));
    return lit / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = vColor * texture(_MainTex, vUV);
    // Wrapped diffuse keeps the terminator soft; the sky/ground ambient keeps every face readable.
    float ndl = clamp((dot(n, -uLightDir) + 0.2) / 1.2, 0.0, 1.0);
    float sun = sunVisibility(n);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 light = ambient + uLightColor * ndl * mix(1.0 - uShadowStrength, 1.0, sun);
    vec3 color = albedo.rgb * light + vEmission;
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPos)) * uFog.z;
    fragColor = vec4(mix(color, uFogColor, fog), albedo.a);
}
