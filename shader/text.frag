#version 130
// One glyph: its coverage (luminance-alpha texture) cut by an alpha test, in the text colour.

in vec2 uv;

uniform sampler2D texture_color;
uniform vec4 color;

out vec4 fragColor;

const float CUTOFF = 0.3;

void main() {
  float coverage = texture(texture_color, uv).a;
  if (coverage < CUTOFF) discard;
  fragColor = vec4(color.rgb, color.a * smoothstep(CUTOFF, 0.7, coverage));
}
