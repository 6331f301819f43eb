#version 130
// Copies one frame buffer into another: the colour (optionally weighted by its
// alpha, or merged with a grey picture of the depth) and the depth, so that
// later drawing into the target is depth-tested against the copied scene.
// Reading the mipmapped source through a smaller target averages it; a target at
// least as large as the source reads the exact texels of level 0, whatever the
// driver's rounding of the level of detail, so such a copy never needs fresh mipmaps.

in vec2 uv;

uniform int merge2Tex;
uniform int copyColor;
uniform int copyColorByAlpha;
uniform int copyDepth;
uniform sampler2D colorTexture;
uniform sampler2D depthTexture;

out vec4 fragColor;

vec4 sourceColour() {
  vec2 size = vec2(textureSize(colorTexture, 0));
  float texelsPerPixel = max(length(dFdx(uv) * size), length(dFdy(uv) * size));
  if (texelsPerPixel < 1.01) return textureLod(colorTexture, uv, 0.0);
  return texture(colorTexture, uv);
}

void main() {
  vec4 colour = vec4(0.0);
  if (copyColor == 1) {
    colour = sourceColour();
    if (copyColorByAlpha == 1) colour.rgb *= colour.a;
  }
  float depth = texture(depthTexture, uv).r;
  if (merge2Tex == 1) colour = mix(colour, vec4(vec3(depth), 1.0), 0.5);
  fragColor = colour;
  gl_FragDepth = copyDepth == 1 ? depth : gl_FragCoord.z;
}
