#version 130
// The tunnel: surface triangles and net lines, each vertex with its distance along the course.

in vec4 vertex;
in vec2 texCoord;
in vec4 lineColor;
in float tunnelLength;

uniform mat4 camera;
uniform mat4 persp;

out vec2 uv;
out vec4 netColour;
out float courseLength;
out float viewDistance;

void main() {
  uv = texCoord;
  netColour = lineColor;
  courseLength = tunnelLength;
  vec4 eye = camera * vertex;
  viewDistance = length(eye.xyz);
  gl_Position = persp * eye;
}
