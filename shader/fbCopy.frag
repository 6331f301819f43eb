#version 130
// Copies one frame buffer into another: the colour (optionally weighted by its
// alpha, or merged with a grey picture of the depth) and the depth, so that
// later drawing into the target is depth-tested against the copied scene.
// A target n times smaller reads the mipmap level nearest to log2(n) of the
// source, so a 1 x 1 target receives the average of the whole picture; a target
// of the source's size (or larger) receives the texels of level 0 exactly and
// never depends on the mipmaps. Texel fetches instead of filtered reads keep
// the full-screen copies cheap in software rendering.

in vec2 uv;

uniform int merge2Tex;
uniform int copyColor;
uniform int copyColorByAlpha;
uniform int copyDepth;
uniform sampler2D colorTexture;
uniform sampler2D depthTexture;

out vec4 fragColor;

void main() {
  vec4 colour = vec4(0.0);
  if (copyColor == 1) {
    vec2 size = vec2(textureSize(colorTexture, 0));
    float texelsPerPixel = max(length(dFdx(uv) * size), length(dFdy(uv) * size));
    // Never past the last level (1 texel wide): a side that is no power of two rounds
    // up to a level the chain does not have, and that reads as black.
    int lastLevel = int(floor(log2(max(size.x, size.y))));
    int level = min(int(floor(log2(max(texelsPerPixel, 1.0)) + 0.5)), lastLevel);
    colour = texelFetch(colorTexture, ivec2(uv * vec2(textureSize(colorTexture, level))), level);
    if (copyColorByAlpha == 1) colour.rgb *= colour.a;
  }
  float depth = texelFetch(depthTexture, ivec2(uv * vec2(textureSize(depthTexture, 0))), 0).r;
  if (merge2Tex == 1) colour = mix(colour, vec4(vec3(depth), 1.0), 0.5);
  fragColor = colour;
  gl_FragDepth = copyDepth == 1 ? depth : gl_FragCoord.z;
}
