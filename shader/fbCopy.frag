#version 130
// Copies one frame buffer into another: the colour (optionally weighted by its
// alpha, or merged with a grey picture of the depth) and the depth, so that
// later drawing into the target is depth-tested against the copied scene.
// Reading the mipmapped source through a smaller target averages it; a target of
// the source's size receives its texels exactly, and a larger one reads level 0
// only, so neither ever needs fresh mipmaps.

in vec2 uv;

uniform int merge2Tex;
uniform int copyColor;
uniform int copyColorByAlpha;
uniform int copyDepth;
uniform sampler2D colorTexture;
uniform sampler2D depthTexture;

out vec4 fragColor;

// Source texels per target pixel: above 1 the copy reduces, near 1 it is one to one.
float texelsPerPixel(vec2 size) {
  return max(length(dFdx(uv) * size), length(dFdy(uv) * size));
}

vec4 sourceColour() {
  vec2 size = vec2(textureSize(colorTexture, 0));
  float ratio = texelsPerPixel(size);
  if (ratio > 1.01) return texture(colorTexture, uv);
  if (ratio > 0.99) return texelFetch(colorTexture, ivec2(uv * size), 0);
  return textureLod(colorTexture, uv, 0.0);
}

float sourceDepth() {
  vec2 size = vec2(textureSize(depthTexture, 0));
  float ratio = texelsPerPixel(size);
  if (ratio > 0.99 && ratio <= 1.01) return texelFetch(depthTexture, ivec2(uv * size), 0).r;
  return texture(depthTexture, uv).r;
}

void main() {
  vec4 colour = vec4(0.0);
  if (copyColor == 1) {
    colour = sourceColour();
    if (copyColorByAlpha == 1) colour.rgb *= colour.a;
  }
  float depth = sourceDepth();
  if (merge2Tex == 1) colour = mix(colour, vec4(vec3(depth), 1.0), 0.5);
  fragColor = colour;
  gl_FragDepth = copyDepth == 1 ? depth : gl_FragCoord.z;
}
