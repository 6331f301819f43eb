#version 130
// A picture as it is; fully transparent texels are left out so that shaped
// buttons do not cover what lies behind them.

in vec2 pictureCoord;

uniform sampler2D texture;

out vec4 fragColor;

void main() {
  vec4 picture = texture2D(texture, pictureCoord);
  if (picture.a < 0.004) discard;
  fragColor = picture;
}
