#version 130
// Glyph quads of the text renderer in the 1024 x 768 screen space.

in vec2 vertex;
in vec2 texCoord;

uniform mat4 persp;
uniform mat4 model;

out vec2 uv;

void main() {
  uv = texCoord;
  gl_Position = persp * model * vec4(vertex, 0.0, 1.0);
}
