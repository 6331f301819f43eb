#version 130
// Textured screen quads of menus, controls and full-screen pictures.

in vec2 vertex;
in vec2 uv;

uniform mat4 model;
uniform mat4 persp;

out vec2 pictureCoord;

void main() {
  pictureCoord = uv;
  gl_Position = persp * model * vec4(vertex, 0.0, 1.0);
}
