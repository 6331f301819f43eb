#version 130
// The starfield and nebula of the skybox: the colour map lit by the suns, and a soft
// glare in the sky where each sun stands (both worked out per corner, skybox.vert).

in vec2 uv;
in vec2 skyLight;

uniform vec4 diffuseColor;
uniform vec4 specColor;
uniform float ref;
uniform float spec;
uniform float alpha;
uniform float emit;
uniform sampler2D texture_color;

out vec4 fragColor;
out vec4 mbControll;

void main() {
  vec4 sky = texture(texture_color, uv);
  vec3 colour = sky.rgb * diffuseColor.rgb * (ref + emit) * skyLight.x + specColor.rgb * spec * skyLight.y;
  fragColor = vec4(colour, alpha * sky.a);
  // The sky shows the camera's turns and is blurred by them.
  mbControll = vec4(1.0, 0.0, 0.0, 1.0);
}
