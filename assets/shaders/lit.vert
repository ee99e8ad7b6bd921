#version 330 core
// Flat-shaded lit meshes, drawn instanced: per copy a model matrix, its material's colour and
// emission (so copies that differ only in colour share a draw call).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;

uniform mat4 uViewProj;
uniform vec4 _Offset; // xy: texture offset

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
flat out vec4 vColor;
flat out vec3 vEmission;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The normal matrix of rotation * scale is rotation / scale: no inverse needed per vertex.
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-10)));
    vWorld = world.xyz;
    vUV = aUV + _Offset.xy;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProj * world;
}
