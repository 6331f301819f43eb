#version 130
// Full-screen quad of the glow blur passes.

in vec2 vertex;
in vec2 texCoord;

uniform mat4 persp;
uniform mat4 model;

out vec2 uv;

void main() {
  uv = texCoord;
  gl_Position = persp * model * vec4(vertex, 0.0, 1.0);
}
