#version 130
// Glow blur: direction 0 copies (reading the reduced image of the mipmapped
// source when the target is smaller), 1 and 2 are the two halves of a separable
// 9-tap Gaussian along the first and the second axis, one target texel apart.

in vec2 uv;

uniform sampler2D texture;
uniform int direction;
uniform float ddSize;

out vec4 fragColor;

const float WEIGHTS[5] = float[](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);

void main() {
  if (direction == 0) {
    // A summing pass (ddSize -1) enlarges its source and reads level 0 only; a
    // downsampling pass reads the reduced image.
    fragColor = ddSize < 0.0 ? textureLod(texture, uv, 0.0) : texture2D(texture, uv);
    return;
  }
  // The blur runs at the source's own size: level 0 only.
  vec2 step = direction == 1 ? vec2(ddSize, 0.0) : vec2(0.0, ddSize);
  vec4 sum = textureLod(texture, uv, 0.0) * WEIGHTS[0];
  for (int i = 1; i < 5; ++i) {
    vec2 offset = step * float(i);
    sum += (textureLod(texture, uv + offset, 0.0) + textureLod(texture, uv - offset, 0.0)) * WEIGHTS[i];
  }
  fragColor = sum;
}
