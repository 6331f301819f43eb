#version 130
// A model that does not glow covers whatever glows behind it.

out vec4 fragColor;
out vec4 mbControll;

void main() {
  fragColor = vec4(0.0, 0.0, 0.0, 1.0);
  mbControll = vec4(0.0);
}
