#version 130
// Final HDR pass: the scene colour is exposed by the adapted luminance
// ("middleGrey" over the adapted value), the blurred glow adds whatever of it lies
// above "glowThreshold", and the sum is compressed with an extended Reinhard curve
// whose white point is "maxLuminance". The six switches select the debug views;
// what is switched on is summed.
// Built a second time with NORMAL_VIEW defined: the normal view alone, without the
// switches, for a target of the HDR picture's own size, where each pixel is one
// texel (a fetch instead of a filtered read, the same value); its exposure comes from
// the vertex shader (fbCopy.vert, built with NORMAL_VIEW too), the same for every pixel.

in vec2 uv;
#ifdef NORMAL_VIEW
flat in float exposure;
#endif

uniform float middleGrey;
uniform float maxLuminance;
uniform float glowThreshold;
#ifndef NORMAL_VIEW
uniform int showAlpha;
uniform int showGlowAlpha;
uniform int showColor;
uniform int showGlow;
uniform int showToneMappedColor;
uniform int showToneMappedGlow;
#endif
uniform sampler2D texture;
uniform sampler2D glowTexture;
#ifndef NORMAL_VIEW
uniform sampler2D lumTexture;
#endif

out vec4 fragColor;

const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);
const float MIN_ADAPTED = 0.08;  // a dark hall is not blown up beyond 7.5x

// Extended Reinhard per channel, "maxLuminance" mapping to white: a bright colour
// runs towards white instead of clipping in its strongest channel.
vec3 compress(vec3 colour) {
  vec3 c = max(colour, vec3(0.0));
  float white = max(maxLuminance, 1e-3);
  return c * (1.0 + c / (white * white)) / (1.0 + c);
}

void main() {
  // The screen shows the HDR target at its own size and the glow image enlarged:
  // both read level 0 only, so the pass never depends on their mipmaps.
#ifdef NORMAL_VIEW
  vec4 scene = texelFetch(texture, ivec2(uv * vec2(textureSize(texture, 0))), 0);
#else
  vec4 scene = textureLod(texture, uv, 0.0);
#endif
  // The glow image is the sum of three blurred resolutions.
  vec4 glow = textureLod(glowTexture, uv, 0.0) / 3.0;
#ifndef NORMAL_VIEW
  float adapted = dot(texelFetch(lumTexture, ivec2(0), 0).rgb, LUMA);
  if (isnan(adapted) || isinf(adapted)) adapted = middleGrey;
  float exposure = middleGrey / max(adapted, MIN_ADAPTED);
#endif

  vec3 bright = max(glow.rgb * exposure - vec3(glowThreshold), vec3(0.0));

#ifdef NORMAL_VIEW
  // Colour and glow are compressed together, so their sum stays within the curve.
  fragColor = vec4(compress(max(scene.rgb, vec3(0.0)) * exposure + bright), 1.0);
#else
  vec3 result = vec3(0.0);
  if (showAlpha == 1) result += vec3(scene.a);
  if (showGlowAlpha == 1) result += vec3(glow.a);
  if (showColor == 1) result += scene.rgb;
  if (showGlow == 1) result += glow.rgb;
  // Colour and glow are compressed together, so their sum stays within the curve.
  vec3 exposed = vec3(0.0);
  if (showToneMappedColor == 1) exposed += max(scene.rgb, vec3(0.0)) * exposure;
  if (showToneMappedGlow == 1) exposed += bright;
  if (showToneMappedColor == 1 || showToneMappedGlow == 1) result += compress(exposed);
  fragColor = vec4(result, 1.0);
#endif
}
