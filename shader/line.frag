#version 130
// A debug line in its own colour.

in vec4 colour;

out vec4 fragColor;

void main() {
  fragColor = colour;
}
