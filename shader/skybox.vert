#version 130
// The skybox: turns with the camera but never moves with it (the camera's
// translation is dropped), and is pushed to the back of the depth range so that
// everything else is drawn in front of it wherever the ship flies.
// The suns' light on the backdrop and their glare change smoothly across the sky:
// they are worked out here, once a corner of the finely cut sky (loadSkyModel),
// instead of once a pixel, and the pixels in between are interpolated.

in vec4 vertex;
in vec3 normal;
in vec3 tangent;
in vec2 texCoord;

uniform mat4 model;
uniform mat4 camera;
uniform mat4 persp;
uniform vec3 lightPosition[5];
uniform float hard;

out vec2 uv;
// x: the colour map's share of light, y: the suns' glare.
out vec2 skyLight;

void main() {
  vec4 world = model * vertex;
  mat3 linear = mat3(model);
  mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));

  vec3 direction = normalize(world.xyz / world.w - model[3].xyz / model[3].w);
  // The backdrop faces the viewer, whichever way the file winds it.
  vec3 n = normalize(cofactor * normal);
  if (dot(n, direction) > 0.0) n = -n;
  vec3 eye = -(transpose(mat3(camera)) * camera[3].xyz);

  float shade = 0.0;
  float glare = 0.0;
  float exponent = max(hard, 1.0);
  for (int i = 0; i < 5; ++i) {
    if (lightPosition[i] == vec3(0.0)) continue;
    vec3 toSun = normalize(lightPosition[i] - eye);
    // Light grazing the backdrop from the side where the sun stands.
    vec3 across = toSun - direction * dot(toSun, direction);
    shade += max(dot(n, normalize(n + 1.5 * across)), 0.0);
    glare += pow(max(dot(direction, toSun), 0.0), exponent);
  }
  skyLight = vec2(0.85 + 0.25 * min(shade, 1.0), glare);
  uv = texCoord;

  vec4 position = persp * vec4(mat3(camera) * (world.xyz / world.w), 1.0);
  // Just inside the far end of the depth range, even in a 16-bit depth buffer.
  position.z = position.w * 0.9999;
  gl_Position = position;
}
