#version 130
// The skybox: turns with the camera but never moves with it (the camera's
// translation is dropped), and is pushed to the back of the depth range so that
// everything else is drawn in front of it wherever the ship flies.

in vec4 vertex;
in vec3 normal;
in vec3 tangent;
in vec2 texCoord;

uniform mat4 model;
uniform mat4 camera;
uniform mat4 persp;
uniform vec3 lightPosition[5];

out vec3 skyDirection;
out vec3 skyNormal;
out vec3 skyTangent;
out vec2 uv;
// The direction from the camera to each sun is the same for every pixel of a frame:
// worked out here, once a corner, instead of once a pixel.
flat out vec3 sunDirection[5];

void main() {
  vec4 world = model * vertex;
  mat3 linear = mat3(model);
  mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));

  skyDirection = world.xyz / world.w - model[3].xyz / model[3].w;
  skyNormal = cofactor * normal;
  skyTangent = linear * tangent;
  uv = texCoord;
  vec3 eye = -(transpose(mat3(camera)) * camera[3].xyz);
  for (int i = 0; i < 5; ++i) sunDirection[i] = normalize(lightPosition[i] - eye);

  vec4 position = persp * vec4(mat3(camera) * (world.xyz / world.w), 1.0);
  // Just inside the far end of the depth range, even in a 16-bit depth buffer.
  position.z = position.w * 0.9999;
  gl_Position = position;
}
