#version 330 core
// Lines and particles: world-space vertices with their own colour, built on the CPU each frame.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;

uniform mat4 uViewProj;

out vec3 vWorld;
out vec4 vColor;

void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
