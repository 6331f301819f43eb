#version 130
// Full-screen quad of the motion blur pass. The reprojection of a pixel is affine in
// its screen position and in its depth: the screen part is worked out here, once a
// corner, and the depth part handed on as one column, so a pixel adds its depth's share
// instead of running both matrices.

in vec2 vertex;
in vec2 texCoord;

uniform mat4 ortho;
uniform mat4 viewProjectionInverse;
uniform mat4 lastViewProjection;

out vec2 uv;
// Last frame's clip position of the point at this corner on the depth range's middle
// (normalized depth 0), and what one unit of normalized depth adds to it.
out vec4 reprojected;
flat out vec4 depthColumn;

void main() {
  uv = texCoord;
  mat4 reprojection = lastViewProjection * viewProjectionInverse;
  reprojected = reprojection * vec4(texCoord * 2.0 - 1.0, 0.0, 1.0);
  depthColumn = reprojection[2];
  gl_Position = ortho * vec4(vertex, 0.0, 1.0);
}
