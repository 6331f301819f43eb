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

// A texel index beyond the edge, mirrored back as the textures' wrap mode does.
int mirrored(int i, int size) {
  int m = i < 0 ? -1 - i : i;
  return m >= size ? 2 * size - 1 - m : m;
}

void main() {
  if (direction == 0) {
    // A summing pass (ddSize -1) enlarges its source and reads level 0 only; a
    // downsampling pass reads the reduced image.
    fragColor = ddSize < 0.0 ? textureLod(texture, uv, 0.0) : texture2D(texture, uv);
    return;
  }
  // The blur runs at the source's own size, each tap on a texel centre: whole texels
  // of level 0.
  ivec2 size = textureSize(texture, 0);
  ivec2 texel = ivec2(uv * vec2(size));
  bool first = direction == 1;
  int along = first ? texel.x : texel.y;
  int length = first ? size.x : size.y;
  vec4 sum = texelFetch(texture, texel, 0) * WEIGHTS[0];
  for (int i = 1; i < 5; ++i) {
    int ahead = mirrored(along + i, length);
    int behind = mirrored(along - i, length);
    ivec2 a = first ? ivec2(ahead, texel.y) : ivec2(texel.x, ahead);
    ivec2 b = first ? ivec2(behind, texel.y) : ivec2(texel.x, behind);
    sum += (texelFetch(texture, a, 0) + texelFetch(texture, b, 0)) * WEIGHTS[i];
  }
  fragColor = sum;
}
