#version 130
// Full-screen quad of the frame-buffer copy, the tone mapping and the eye adaptation.
// Built a second time with NORMAL_VIEW defined for the tone mapping's normal view: the
// exposure is the same for every pixel, so it is worked out here, once a corner, from
// the 1 x 1 adapted luminance instead of once a pixel.

in vec2 vertex;
in vec2 texCoord;

uniform mat4 ortho;

out vec2 uv;

#ifdef NORMAL_VIEW
uniform float middleGrey;
uniform sampler2D lumTexture;

flat out float exposure;

const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);
const float MIN_ADAPTED = 0.08;  // as in toneMap.frag
#endif

void main() {
  uv = texCoord;
#ifdef NORMAL_VIEW
  float adapted = dot(texelFetch(lumTexture, ivec2(0), 0).rgb, LUMA);
  if (isnan(adapted) || isinf(adapted)) adapted = middleGrey;
  exposure = middleGrey / max(adapted, MIN_ADAPTED);
#endif
  gl_Position = ortho * vec4(vertex, 0.0, 1.0);
}
