#version 130
// Per-pixel lighting of the mesh models: colour and normal map, diffuse and
// Blinn-Phong specular from up to five suns, a cool fill from the space around,
// a sheen of the surrounding neon tubes (strongest at the silhouette) so that
// faces turned away from every sun still read, and emission for glowing parts.

in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in vec3 eyePosition;
in vec2 uv;
in float viewDistance;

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

const vec3 SPACE_FILL = vec3(0.10, 0.11, 0.17);
const vec3 TUBE_NEON = vec3(0.10, 0.28, 0.38);

vec3 surfaceNormal() {
  vec3 n = normalize(worldNormal);
  vec3 t = worldTangent - n * dot(n, worldTangent);
  if (dot(t, t) < 1e-12) {
    t = abs(n.x) < 0.9 ? cross(n, vec3(1.0, 0.0, 0.0)) : cross(n, vec3(0.0, 1.0, 0.0));
  }
  t = normalize(t);
  vec3 b = cross(n, t);
  vec3 mapped = texture(texture_normal, uv).xyz * 2.0 - 1.0;
  vec3 perturbed = mat3(t, b, n) * mapped;
  return dot(perturbed, perturbed) > 1e-12 ? normalize(perturbed) : n;
}

void main() {
  vec4 albedo = texture(texture_color, uv) * vec4(diffuseColor.rgb, 1.0);
  vec3 n = surfaceNormal();
  vec3 v = normalize(eyePosition - worldPosition);
  float exponent = max(hard, 1.0);

  float diffuse = 0.0;
  float highlight = 0.0;
  for (int i = 0; i < 5; ++i) {
    // An empty light slot is the origin.
    if (lightPosition[i] == vec3(0.0)) continue;
    vec3 l = normalize(lightPosition[i] - worldPosition);
    float nl = dot(n, l);
    if (nl <= 0.0) continue;
    diffuse += nl;
    vec3 h = normalize(l + v);
    highlight += pow(max(dot(n, h), 0.0), exponent) * min(nl * 4.0, 1.0);
  }

  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  vec3 colour = albedo.rgb * (SPACE_FILL + ref * diffuse)
              + specColor.rgb * spec * highlight
              + TUBE_NEON * (0.3 + 0.7 * rim) * (0.5 * ref + spec)
              + albedo.rgb * emit;

  fragColor = vec4(colour, alpha * albedo.a);
  // Parts close to the chase camera (the ship itself) travel with it and stay sharp.
  mbControll = vec4(smoothstep(8.0, 16.0, viewDistance), 0.0, 0.0, 1.0);
}
