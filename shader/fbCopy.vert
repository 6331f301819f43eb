#version 130
// Full-screen quad of the frame-buffer copy, the tone mapping and the eye adaptation.

in vec2 vertex;
in vec2 texCoord;

uniform mat4 ortho;

out vec2 uv;

void main() {
  uv = texCoord;
  gl_Position = ortho * vec4(vertex, 0.0, 1.0);
}
