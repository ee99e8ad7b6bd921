#version 330 core
// Meshes in their own colour, no light (glows, markers); instanced like lit meshes.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor; // the material's colour and emission, per copy
layout(location = 8) in vec4 aEmission;

uniform mat4 uViewProj;
uniform vec4 _Offset;

out vec3 vWorld;
out vec2 vUV;
flat out vec4 vColor;
flat out vec3 vEmission;

void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vUV = aUV + _Offset.xy;
    vColor = aColor;
    vEmission = aEmission.rgb;
    gl_Position = uViewProj * world;
}
