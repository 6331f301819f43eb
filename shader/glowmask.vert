#version 130
// Glow pass of the mesh models: position only.

in vec4 vertex;

uniform mat4 model;
uniform mat4 camera;
uniform mat4 persp;

void main() {
  gl_Position = persp * camera * model * vertex;
}
