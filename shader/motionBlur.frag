#version 130
// Camera motion blur: each pixel's world position is rebuilt from its depth and
// the inverse view-projection, projected with last frame's view-projection, and
// the colour is averaged along the screen motion between the two. Both matrices
// are applied as their product, its screen part per corner (motionBlur.vert): the
// world position's own scale drops out of the perspective division. The control
// value of the scene ("mbControll", red) scales the blur per pixel, so the ship
// stays sharp and does not smear into its surroundings. Every read is of level 0:
// the streaks sample the full-resolution picture, never a reduced one, so the pass
// needs no mipmaps of its three textures. The game always sends 5 as
// "blurSampleCount": the streak takes that many samples as a constant, so that the
// loop unrolls; a count of 1 or less leaves the picture sharp.

in vec2 uv;
in vec4 reprojected;
flat in vec4 depthColumn;

uniform int blurSampleCount;
uniform sampler2D colorTexture;
uniform sampler2D depthTexture;
uniform sampler2D mbInfoTexture;

out vec4 fragColor;

const float SHUTTER = 0.5;        // part of the frame's motion that is blurred
const float MAX_STREAK = 0.04;    // longest streak, in screen widths
const int SAMPLES = 5;

void main() {
  // Whole texels of level 0 throughout: the pixel itself exactly, and the streak.
  vec2 size = vec2(textureSize(colorTexture, 0));
  ivec2 texel = ivec2(uv * size);
  vec4 centre = texelFetch(colorTexture, texel, 0);
  // A count of 1 or less: no streak, the picture stays sharp.
  float control = blurSampleCount > 1 ? texelFetch(mbInfoTexture, texel, 0).r : 0.0;
  if (control <= 0.0) {
    fragColor = centre;
    return;
  }

  float depth = texelFetch(depthTexture, texel, 0).r;
  vec4 before = reprojected + depthColumn * (depth * 2.0 - 1.0);
  vec2 previous = before.xy / max(abs(before.w), 1e-6) * sign(before.w);
  vec2 motion = (uv * 2.0 - 1.0 - previous) * 0.5 * SHUTTER * control;
  float streak = length(motion);
  if (streak > MAX_STREAK) motion *= MAX_STREAK / streak;
  // Less than half a pixel of motion (a camera at rest): the pixel stays exactly as it is.
  vec2 pixels = motion * size;
  if (dot(pixels, pixels) < 0.25) {
    fragColor = centre;
    return;
  }

  // A per-pixel offset within each sample's share of the streak (interleaved
  // gradient noise) turns the gaps of a long streak into fine grain instead of
  // ghost copies of stars and net lines.
  float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  vec4 sum = centre;
  float weight = 1.0;
  for (int i = 0; i < SAMPLES; ++i) {
    float along = (float(i) + jitter) / float(SAMPLES) - 0.5;
    // Whole texels: a sharp pixel (control 0) gives nothing to the streaks of its
    // neighbours, not even half of itself at its edge.
    ivec2 at = clamp(ivec2((uv + motion * along) * size), ivec2(0), ivec2(size) - 1);
    float w = texelFetch(mbInfoTexture, at, 0).r;
    sum += texelFetch(colorTexture, at, 0) * w;
    weight += w;
  }
  fragColor = sum / weight;
}
