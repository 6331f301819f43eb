#version 130
// The starfield and nebula of the skybox: the colour map, its relief lit from the
// directions of the suns, and a soft glare in the sky where each sun stands.

in vec3 skyDirection;
in vec3 skyNormal;
in vec3 skyTangent;
in vec2 uv;
flat in vec3 sunDirection[5];

uniform vec3 lightPosition[5];
uniform vec4 diffuseColor;
uniform vec4 specColor;
uniform float ref;
uniform float spec;
uniform float hard;
uniform float alpha;
uniform float emit;
uniform sampler2D texture_color;
uniform sampler2D texture_normal;

out vec4 fragColor;
out vec4 mbControll;

void main() {
  vec3 direction = normalize(skyDirection);

  // The backdrop faces the viewer, whichever way the file winds it.
  vec3 n = normalize(skyNormal);
  if (dot(n, direction) > 0.0) n = -n;
  vec3 t = skyTangent - n * dot(n, skyTangent);
  t = dot(t, t) > 1e-12 ? normalize(t) : normalize(cross(n, abs(n.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
  vec3 relief = mat3(t, cross(n, t), n) * (texture(texture_normal, uv).xyz * 2.0 - 1.0);
  relief = dot(relief, relief) > 1e-12 ? normalize(relief) : n;

  float shade = 0.0;
  float glare = 0.0;
  float exponent = max(hard, 1.0);
  for (int i = 0; i < 5; ++i) {
    if (lightPosition[i] == vec3(0.0)) continue;
    vec3 toSun = sunDirection[i];
    // Light grazing the backdrop from the side where the sun stands.
    vec3 across = toSun - direction * dot(toSun, direction);
    shade += max(dot(relief, normalize(n + 1.5 * across)), 0.0);
    glare += pow(max(dot(direction, toSun), 0.0), exponent);
  }

  vec4 sky = texture(texture_color, uv);
  vec3 colour = sky.rgb * diffuseColor.rgb * (ref + emit) * (0.85 + 0.25 * min(shade, 1.0))
              + specColor.rgb * spec * glare;
  fragColor = vec4(colour, alpha * sky.a);
  // The sky shows the camera's turns and is blurred by them.
  mbControll = vec4(1.0, 0.0, 0.0, 1.0);
}
