#version 130
// Camera motion blur: each pixel's world position is rebuilt from its depth and
// the inverse view-projection, projected with last frame's view-projection, and
// the colour is averaged along the screen motion between the two. The control
// value of the scene ("mbControll", red) scales the blur per pixel, so the ship
// stays sharp and does not smear into its surroundings.

in vec2 uv;

uniform mat4 viewProjectionInverse;
uniform mat4 lastViewProjection;
uniform int blurSampleCount;
uniform sampler2D colorTexture;
uniform sampler2D depthTexture;
uniform sampler2D mbInfoTexture;

out vec4 fragColor;

const float SHUTTER = 0.5;        // part of the frame's motion that is blurred
const float MAX_STREAK = 0.04;    // longest streak, in screen widths

void main() {
  vec4 centre = texture(colorTexture, uv);
  float control = texture(mbInfoTexture, uv).r;
  int samples = max(blurSampleCount, 1);
  if (control <= 0.0 || samples == 1) {
    fragColor = centre;
    return;
  }

  float depth = texture(depthTexture, uv).r;
  vec4 now = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec4 world = viewProjectionInverse * now;
  world /= world.w;
  vec4 before = lastViewProjection * world;
  vec2 previous = before.xy / max(abs(before.w), 1e-6) * sign(before.w);
  vec2 motion = (now.xy - previous) * 0.5 * SHUTTER * control;
  float streak = length(motion);
  if (streak > MAX_STREAK) motion *= MAX_STREAK / streak;

  vec4 sum = centre;
  float weight = 1.0;
  for (int i = 0; i < samples; ++i) {
    float along = float(i) / float(samples - 1) - 0.5;
    vec2 at = uv + motion * along;
    // Sharp pixels (control 0) do not bleed into the streaks of their neighbours.
    float w = texture(mbInfoTexture, at).r;
    sum += texture(colorTexture, at) * w;
    weight += w;
  }
  fragColor = sum / weight;
}
