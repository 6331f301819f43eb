#version 130
// Coloured debug lines (course splines, physics shapes) in world space.

in vec4 vertex;
in vec4 lineColor;

uniform mat4 camera;
uniform mat4 persp;

out vec4 colour;

void main() {
  colour = lineColor;
  gl_Position = persp * camera * vertex;
}
