#version 130
// The shield shell around the ship: like the lit models, and it also hands the
// shell's own coordinates to shield.frag, where the hit points are given.

in vec4 vertex;
in vec3 normal;
in vec3 tangent;
in vec2 texCoord;

uniform mat4 model;
uniform mat4 camera;
uniform mat4 persp;

out vec3 shellPosition;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out vec3 eyePosition;
out vec2 uv;

#ifdef PLAIN_SHELL
// A shell without a normal map of its own has the neutral one, a single value
// everywhere: read once a corner instead of filtered once a pixel.
uniform sampler2D texture_normal;
flat out vec3 cellTexel;
#endif

void main() {
  vec4 world = model * vertex;
  mat3 linear = mat3(model);
  mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));
  float handedness = dot(linear[0], cross(linear[1], linear[2])) < 0.0 ? -1.0 : 1.0;

  shellPosition = vertex.xyz / vertex.w;
  worldPosition = world.xyz / world.w;
  worldNormal = handedness * (cofactor * normal);
  worldTangent = linear * tangent;
  eyePosition = -(transpose(mat3(camera)) * camera[3].xyz);
  uv = texCoord;
#ifdef PLAIN_SHELL
  cellTexel = texelFetch(texture_normal, ivec2(0), 0).xyz;
#endif
  gl_Position = persp * camera * world;
}
