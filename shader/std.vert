#version 130
// Lit pass of the mesh models (obstacles, ship, health boxes, suns): hands the
// world-space position, normal frame and texture coordinate to std.frag.

in vec4 vertex;
in vec3 normal;
in vec3 tangent;
in vec2 texCoord;

uniform mat4 model;
uniform mat4 camera;
uniform mat4 persp;

out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 eyePosition;
out vec2 uv;
out float viewDistance;

void main() {
  vec4 world = model * vertex;
  mat3 linear = mat3(model);
  // Cofactor matrix: the inverse transpose up to a factor, so normals stay
  // perpendicular under non-uniform scale; the sign keeps mirrored parts right.
  mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));
  float handedness = dot(linear[0], cross(linear[1], linear[2])) < 0.0 ? -1.0 : 1.0;

  worldPosition = world.xyz / world.w;
  worldNormal = handedness * (cofactor * normal);
  worldTangent = linear * tangent;
  eyePosition = -(transpose(mat3(camera)) * camera[3].xyz);
  uv = texCoord;

  vec4 eye = camera * world;
  viewDistance = length(eye.xyz);
  gl_Position = persp * eye;
}
