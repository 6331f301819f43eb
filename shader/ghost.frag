#version 130
// The ghost of the best run: the ship's shape as a faint tinted hologram, brightest
// at its silhouette, with a little light from the suns so its form still reads.
// Drawn additively over the scene without writing depth.

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 eyePosition;
in vec2 uv;
in float viewDistance;

uniform vec3 lightPosition[5];
uniform vec4 diffuseColor;
uniform float alpha;
uniform float emit;

out vec4 fragColor;
out vec4 mbControll;

void main() {
  vec3 n = normalize(worldNormal);
  vec3 v = normalize(eyePosition - worldPosition);
  float facing = abs(dot(n, v));
  float lit = 0.0;
  for (int i = 0; i < 5; ++i) {
    if (lightPosition[i] == vec3(0.0)) continue;
    lit += max(dot(n, normalize(lightPosition[i] - worldPosition)), 0.0);
  }
  float rim = pow(1.0 - facing, 2.0);
  vec3 colour = diffuseColor.rgb * (emit + 0.35 * min(lit, 1.0) + 1.2 * rim);
  fragColor = vec4(colour * alpha, 1.0);
  mbControll = vec4(smoothstep(8.0, 16.0, viewDistance), 0.0, 0.0, 1.0);
}
