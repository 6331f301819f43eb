// Generates the model files (ship, skybox, shield, health box, sun, asteroid, mine)
// and their textures. Usage: gen_models DATA_DIR
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mesh.hpp"
#include "tools/model_textures.hpp"
#include "tools/noise.hpp"

namespace {

// Builds models as lists of named mesh parts and saves them together with the pictures those parts
// refer to. Helper functions turn flat polygons outwards, form boxes and subdivide spheres; the
// model functions combine them with materials and texture names, and the ship and the mine link
// parts by naming a parent. The main program calls the model functions and the texture generators
// side by side, so the picture names given to the parts and those used for saving have to agree.
const float PI = 3.14159265f;

// A flat polygon whose front faces `outward`: the corner order is reversed when needed.
void addOrientedPolygon(MeshPart& m, std::vector<Vector3> corners, std::vector<UV> uvs, Vector3 outward) {
  Vector3 n{0, 0, 0};
  // Sums the cross products of a triangle fan around the first corner, which gives a normal for
  // the whole polygon even if one of the triangles is degenerate. Only its sign against `outward`
  // counts, so the hint may be rough and need not have unit length.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) n = n + cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
  if (dot(n, outward) < 0) {
    // Both lists are reversed together, so each corner keeps its texture point.
    std::reverse(corners.begin(), corners.end());
    std::reverse(uvs.begin(), uvs.end());
  }
  m.addFlatPolygon(corners, uvs);
}

// Top-view mapping of the hull texture: x in -1..1 across, z from the nose (-1.8) back.
UV hullUV(Vector3 p) { return {p.x / 2.0f + 0.5f, (p.z + 1.8f) / 3.2f}; }

// A hull cross-section at depth z: w and h scale the unit outline in `shape`, so they are its
// half-width and its height above the axis.
struct Station {
  float z, w, h;
};

// The hull: a faceted arrowhead lofted through cross-sections, with delta wings.
MeshPart shipHull() {
  MeshPart m("rumpf");
  m.colorMap = "starship_hull.png";
  m.normalMap = "starship_hull_normals.png";
  m.material.spec = 0.6f;
  m.material.hard = 60;
  const std::vector<Station> stations = {
      {-1.35f, 0.17f, 0.12f}, {-0.80f, 0.36f, 0.24f}, {-0.20f, 0.52f, 0.32f},
      {0.50f, 0.56f, 0.34f},  {1.05f, 0.50f, 0.28f},  {1.25f, 0.44f, 0.21f}};
  // Cross-section corners counter-clockwise seen from behind, starting at the right side.
  const float shape[8][2] = {{1, 0.05f}, {0.62f, 0.72f}, {0, 1}, {-0.62f, 0.72f},
                             {-1, 0.05f}, {-0.66f, -0.55f}, {0, -0.68f}, {0.66f, -0.55f}};
  // Corner i has the same place on the outline in every ring, which lets neighbouring rings be
  // joined by index without twisting.
  auto ring = [&](const Station& s) {
    std::vector<Vector3> r;
    for (const auto& c : shape) r.push_back({c[0] * s.w, c[1] * s.h, s.z});
    return r;
  };
  const Vector3 nose{0, 0.02f, -1.75f};
  std::vector<Vector3> first = ring(stations[0]);
  for (int i = 0; i < 8; ++i) {
    Vector3 a = first[i], b = first[(i + 1) % 8];
    addOrientedPolygon(m, {nose, b, a}, {hullUV(nose), hullUV(b), hullUV(a)}, (a + b) * 0.5f - Vector3{0, 0, -1.5f});
  }
  for (std::size_t k = 0; k + 1 < stations.size(); ++k) {
    std::vector<Vector3> r0 = ring(stations[k]), r1 = ring(stations[k + 1]);
    for (int i = 0; i < 8; ++i) {
      int j = (i + 1) % 8;
      // The axis point midway between the two rings has the same z as `mid`, so their difference
      // points straight out from the axis and serves as the outward hint.
      Vector3 centre{0, 0, (stations[k].z + stations[k + 1].z) * 0.5f};
      Vector3 mid = (r0[i] + r0[j] + r1[i] + r1[j]) * 0.25f;
      addOrientedPolygon(m, {r0[i], r0[j], r1[j], r1[i]}, {hullUV(r0[i]), hullUV(r0[j]), hullUV(r1[j]), hullUV(r1[i])},
                         mid - centre);
    }
  }
  std::vector<Vector3> back = ring(stations.back());
  std::vector<UV> backUV;
  for (const Vector3& p : back) backUV.push_back(hullUV(p));
  addOrientedPolygon(m, back, backUV, {0, 0, 1});

  // Wings: thin plates from inside the hull out to the mounts, both sides.
  for (float side : {1.0f, -1.0f}) {
    const float top = 0.03f, bottom = -0.04f;
    std::vector<std::pair<float, float>> plan = {{0.40f, -0.55f}, {0.74f, 0.30f}, {0.74f, 0.95f}, {0.42f, 1.10f}};
    std::vector<Vector3> up, down;
    for (const auto& p : plan) {
      up.push_back({side * p.first, top, p.second});
      down.push_back({side * p.first, bottom, p.second});
    }
    auto uvs = [&](const std::vector<Vector3>& pts) {
      std::vector<UV> r;
      for (const Vector3& p : pts) r.push_back(hullUV(p));
      return r;
    };
    addOrientedPolygon(m, up, uvs(up), {0, 1, 0});
    addOrientedPolygon(m, down, uvs(down), {0, -1, 0});
    // A point inside the wing outline; the direction from it to the middle of an edge tells which
    // way that side wall faces. It is mirrored with `side`, and addOrientedPolygon corrects the
    // winding that mirroring flips.
    Vector3 centre{side * 0.58f, 0, 0.45f};
    for (int i = 0; i < 4; ++i) {
      int j = (i + 1) % 4;
      std::vector<Vector3> q = {up[i], up[j], down[j], down[i]};
      addOrientedPolygon(m, q, uvs(q), (up[i] + up[j]) * 0.5f - centre);
    }
  }
  return m;
}

MeshPart canopy() {
  MeshPart m("kanzel", "rumpf");
  m.colorMap = "starship_canopy.png";
  m.material.diffuse = {0.8f, 0.9f, 1.0f};
  m.material.spec = 1.0f;
  m.material.hard = 120;
  m.material.emit = 0.15f;
  // The top reaches 0.19 + 0.15 = 0.34, while the hull's ridge is at about 0.29 there, so the
  // glass rises out of the hull and its lower part stays hidden inside.
  addEllipsoid(m, {0, 0.19f, -0.45f}, {0.17f, 0.15f, 0.50f}, 20, 10);
  return m;
}

// Box with flat faces, used for the engine mounts.
void addBox(MeshPart& m, Vector3 lo, Vector3 hi) {
  Vector3 c = (lo + hi) * 0.5f;
  auto uv = [](float a, float b) { return UV{a, b}; };
  const Vector3 corner[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  for (const auto& f : faces) {
    // The midpoint of two opposite corners is the middle of the face, and its offset from the box
    // centre points outwards. The corner lists above therefore only have to run around each face,
    // in either direction.
    std::vector<Vector3> q = {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]};
    addOrientedPolygon(m, q, {uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1)}, (q[0] + q[2]) * 0.5f - c);
  }
}

// Right-hand mount, engine and nozzle; the left side is their mirror image.
std::vector<MeshPart> rightEngineParts() {
  MeshPart mount("achseRight");
  mount.location = {0.72f, 0, 0.60f};
  mount.colorMap = "starship_metal.png";
  mount.material.spec = 0.4f;
  // The box runs from x = 0.72 - 0.04 = 0.68 to 0.98, so it overlaps the wing, which ends at 0.74,
  // and leaves no slit between them.
  addBox(mount, {-0.04f, -0.045f, -0.20f}, {0.26f, 0.045f, 0.20f});

  // The engine turns about its own X axis; its origin is the nozzle exit, where the exhaust starts.
  MeshPart engine("twRight", "achseRight");
  engine.location = {0.36f, 0, 0.62f};
  engine.colorMap = "starship_engine.png";
  engine.material.spec = 0.7f;
  engine.material.hard = 70;
  // Profile points are depth and radius: closed at the front, where the radius is 0, and open at
  // the back with 0.135.
  addLathe(engine, {{-1.40f, 0.0f}, {-1.38f, 0.08f}, {-1.30f, 0.135f}, {-1.15f, 0.165f}, {-0.40f, 0.165f},
                    {-0.15f, 0.155f}, {0.0f, 0.135f}},
           20);

  MeshPart nozzle("dueseRight", "twRight");
  nozzle.colorMap = "starship_nozzle.png";
  nozzle.material.diffuse = {0.7f, 0.95f, 1.0f};
  nozzle.material.emit = 1.5f;
  nozzle.material.spec = 0;
  // Covers the open end of the engine. It lies 0.01 inside the exit, where the engine's radius is
  // just over 0.136, so the rim does not stick out.
  addDisc(nozzle, -0.01f, 0.136f, 20, true);
  return {mount, engine, nozzle};
}

std::vector<MeshPart> ship() {
  std::vector<MeshPart> parts = {shipHull(), canopy()};
  std::vector<MeshPart> right = rightEngineParts();
  parts.push_back(right[0]);
  parts.push_back(right[1]);
  parts.push_back(right[2]);
  // Mirrored parts need new names and parents of their own; keeping the right-hand names would tie
  // the left engine to the right mount. Each parent is added before its child.
  parts.push_back(right[0].mirroredX("achseLeft", "none"));
  parts.push_back(right[1].mirroredX("twLeft", "achseLeft"));
  parts.push_back(right[2].mirroredX("dueseLeft", "twLeft"));
  return parts;
}

// Orientation of one sky face. The mesh and the picture generator both read it from kSkyFaces, so
// a change to `up` turns geometry and picture together.
struct SkyFace {
  const char* name;
  Vector3 forward, up;
};
const SkyFace kSkyFaces[6] = {{"px", {1, 0, 0}, {0, 1, 0}},  {"nx", {-1, 0, 0}, {0, 1, 0}},
                              {"py", {0, 1, 0}, {0, 0, 1}},  {"ny", {0, -1, 0}, {0, 0, -1}},
                              {"pz", {0, 0, 1}, {0, 1, 0}},  {"nz", {0, 0, -1}, {0, 1, 0}}};
const int kSkySize = 1024;

// A cube of half size 100 around the camera (corners at 173, inside the far plane of 200),
// one face per sub-object so each gets its own picture; faces point inwards.
std::vector<MeshPart> skybox() {
  std::vector<MeshPart> parts;
  // Half a texel, 0.5 / 1024 or about 0.0005. Keeping the coordinates this far from 0 and 1 puts
  // the face's edges on the centres of the border texels, so filtering does not blend in the
  // opposite border and draw a seam.
  const float S = 100, inset = 0.5f / kSkySize;
  for (const SkyFace& f : kSkyFaces) {
    MeshPart m(std::string("sky_") + f.name);
    m.colorMap = std::string("sky_") + f.name + ".png";
    // The sky shader scales the picture by ref + emit and adds a glare of the
    // specular colour around each sun, as wide as the hardness makes it.
    m.material.ref = 0.5f;
    m.material.emit = 0.5f;
    m.material.specular = {1.0f, 0.78f, 0.5f};
    m.material.spec = 0.35f;
    m.material.hard = 60;
    Vector3 right = cross(f.forward, f.up);
    auto corner = [&](float a, float b) { return (f.forward + right * a + f.up * b) * S; };
    // Maps -1..1 to the inset range and flips the vertical: the upper edge, b = 1, gets the
    // smallest second coordinate.
    auto uv = [&](float a, float b) { return UV{inset + (a + 1) * 0.5f * (1 - 2 * inset), inset + (1 - b) * 0.5f * (1 - 2 * inset)}; };
    Vector3 n = f.forward * -1;
    int bl = m.addVertex(corner(-1, -1), n), br = m.addVertex(corner(1, -1), n), tr = m.addVertex(corner(1, 1), n),
        tl = m.addVertex(corner(-1, 1), n);
    // Counter-clockwise as seen from the centre of the cube.
    m.addTriangle(bl, br, tr, uv(-1, -1), uv(1, -1), uv(1, 1));
    m.addTriangle(bl, tr, tl, uv(-1, -1), uv(1, 1), uv(-1, 1));
    parts.push_back(m);
  }
  return parts;
}

std::vector<MeshPart> shield() {
  MeshPart m("schild");
  m.colorMap = "shield_hex.png";
  m.material.diffuse = {0.4f, 0.85f, 1.0f};
  m.material.spec = 0.8f;
  m.material.hard = 80;
  m.material.emit = 0.2f;
  m.material.alpha = 0.35f;
  addEllipsoid(m, {0, 0.03f, -0.22f}, {1.55f, 0.62f, 1.85f}, 32, 16);
  return {m};
}

std::vector<MeshPart> healthBox() {
  MeshPart m("healthbox");
  m.colorMap = "healthbox.png";
  m.material.spec = 0.6f;
  m.material.emit = 0.6f;
  addBox(m, {-0.7f, -0.7f, -0.7f}, {0.7f, 0.7f, 0.7f});
  return {m};
}

std::vector<MeshPart> sun() {
  MeshPart m("sonne");
  m.colorMap = "sun_surface.png";
  m.material.diffuse = {1.0f, 0.95f, 0.85f};
  m.material.ref = 1;
  m.material.spec = 0;
  m.material.emit = 2.0f;
  addEllipsoid(m, {0, 0, 0}, {1, 1, 1}, 40, 20);
  return {m};
}

// Icosphere subdivided `levels` times, as unit directions and triangles.
void icosphere(int levels, std::vector<Vector3>& v, std::vector<std::array<int, 3>>& f) {
  // The golden ratio places the 12 corners of an icosahedron, which are then scaled to length 1.
  const float t = (1 + std::sqrt(5.0f)) / 2;
  v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& p : v) p = normalise(p);
  f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
       {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
       {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  // Each pass splits every triangle into four: 20 faces become 80, then 320. Four passes give 5120
  // triangles on 2562 points.
  for (int l = 0; l < levels; ++l) {
    std::vector<std::array<int, 3>> next;
    std::map<std::pair<int, int>, int> mid;
    auto middle = [&](int a, int b) {
      // The smaller index comes first, so the two triangles at an edge find the same midpoint.
      // Separate copies would break the smooth normals, which are summed per shared point in
      // addDisplacedSphere.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(normalise(v[a] + v[b]));
      return mid[key] = static_cast<int>(v.size()) - 1;
    };
    for (const auto& tri : f) {
      int a = middle(tri[0], tri[1]), b = middle(tri[1], tri[2]), c = middle(tri[2], tri[0]);
      next.push_back({tri[0], a, c});
      next.push_back({tri[1], b, a});
      next.push_back({tri[2], c, b});
      next.push_back({a, b, c});
    }
    f.swap(next);
  }
}

// Spherical texture coordinates of a unit direction, matching the sphere maps.
UV sphereUV(Vector3 d) {
  // s starts at 0 on +Z and reaches 0.25 on +X; on -X the angle is negative, and adding 1 turns
  // -0.25 into 0.75.
  float s = std::atan2(d.x, d.z) / (2 * PI);
  if (s < 0) s += 1;
  return {s, std::acos(std::max(-1.0f, std::min(1.0f, d.y))) / PI};
}

// Adds a displaced sphere with smooth normals; corners of triangles that straddle the
// texture seam get s + 1 so the texture does not run backwards across the triangle.
void addDisplacedSphere(MeshPart& m, const std::vector<Vector3>& dirs, const std::vector<float>& radius,
                        const std::vector<std::array<int, 3>>& faces, Vector3 offset) {
  std::vector<Vector3> pos(dirs.size()), nrm(dirs.size(), Vector3{0, 0, 0});
  for (std::size_t i = 0; i < dirs.size(); ++i) pos[i] = dirs[i] * radius[i] + offset;
  for (const auto& f : faces) {
    // Left unnormalised, the cross product grows with the triangle's area, so large faces weigh
    // more in the shared normal.
    Vector3 n = cross(pos[f[1]] - pos[f[0]], pos[f[2]] - pos[f[0]]);
    for (int k = 0; k < 3; ++k) nrm[f[k]] = nrm[f[k]] + n;
  }
  // Face indices count from 0 for each sphere; this offset lets several spheres be added to one
  // part, as the mine's lights are.
  int base = static_cast<int>(m.vertices.size());
  for (std::size_t i = 0; i < dirs.size(); ++i) m.addVertex(pos[i], nrm[i]);
  for (const auto& f : faces) {
    UV uv[3] = {sphereUV(dirs[f[0]]), sphereUV(dirs[f[1]]), sphereUV(dirs[f[2]])};
    // With s values of 0.98, 0.02 and 0.99, only 0.02 lies more than half a turn below the largest
    // and becomes 1.02. The texture therefore has to repeat beyond 1.
    float maxS = std::max(uv[0].s, std::max(uv[1].s, uv[2].s));
    for (UV& u : uv)
      if (maxS - u.s > 0.5f) u.s += 1;
    m.addTriangle(base + f[0], base + f[1], base + f[2], uv[0], uv[1], uv[2]);
  }
}

std::vector<MeshPart> asteroid() {
  MeshPart m("asteroid");
  m.colorMap = "asteroid_rock.png";
  m.material.spec = 0.15f;
  m.material.hard = 20;
  std::vector<Vector3> dirs;
  std::vector<std::array<int, 3>> faces;
  icosphere(4, dirs, faces);
  // Lumpy, with a few craters; the mean radius is 1, matching the collision sphere.
  std::vector<Vector3> craters;
  Random rnd(5);
  for (int i = 0; i < 7; ++i) {
    Vector3 d{rnd.range(-1, 1), rnd.range(-1, 1), rnd.range(-1, 1)};
    craters.push_back(normalise(d));
  }
  std::vector<float> radius(dirs.size());
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const Vector3& d = dirs[i];
    // The noise is sampled at the direction in space, not at texture coordinates, so the surface
    // has no seam and no pinched poles.
    float r = 1.0f + 0.16f * fractalNoise(d.x * 1.3f, d.y * 1.3f, d.z * 1.3f, 5, 91) +
              0.05f * fractalNoise(d.x * 5, d.y * 5, d.z * 5, 3, 97);
    for (const Vector3& c : craters) {
      float a = std::acos(std::min(1.0f, dot(d, c)));
      // Inside 0.35 radians the crater is a bowl 0.08 deep at its centre; halfway out, at 0.175,
      // it still takes off 0.06. A rim of 0.02 follows and fades to nothing at 0.45. Overlapping
      // craters add up.
      if (a < 0.35f) r -= 0.08f * (1 - (a / 0.35f) * (a / 0.35f));
      else if (a < 0.45f) r += 0.02f * (1 - (a - 0.35f) / 0.1f);
    }
    radius[i] = r;
  }
  addDisplacedSphere(m, dirs, radius, faces, {0, 0, 0});
  return {m};
}

std::vector<MeshPart> mine() {
  MeshPart body("mine");
  body.colorMap = "mine_shell.png";
  body.material.spec = 0.7f;
  body.material.hard = 60;
  addEllipsoid(body, {0, 0, 0}, {0.62f, 0.62f, 0.62f}, 28, 14);

  MeshPart spikes("mine_spikes", "mine");
  spikes.colorMap = "starship_metal.png";
  spikes.material.spec = 0.6f;
  MeshPart lights("mine_lights", "mine");
  lights.colorMap = "mine_light.png";
  lights.material.diffuse = {1, 0.4f, 0.3f};
  lights.material.emit = 1.5f;
  lights.material.spec = 0;
  std::vector<Vector3> dirs;
  std::vector<std::array<int, 3>> faces;
  // Without subdivision the icosphere yields its 12 corners, used here as evenly spread spike
  // directions.
  icosphere(0, dirs, faces);
  for (const Vector3& d : dirs) {
    // A cone from inside the shell to radius 0.94, flat shaded.
    Vector3 side = normalise(cross(d, std::fabs(d.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}));
    // Together with `side` this spans the plane across the spike, in which the cone's base circle
    // is drawn.
    Vector3 other = cross(d, side);
    Vector3 tip = d * 0.94f;
    const int seg = 8;
    for (int k = 0; k < seg; ++k) {
      float a0 = 2 * PI * k / seg, a1 = 2 * PI * (k + 1) / seg;
      // The base lies at 0.55, inside the shell's radius of 0.62, so the open underside of the
      // cone stays hidden.
      Vector3 p0 = d * 0.55f + (side * std::cos(a0) + other * std::sin(a0)) * 0.09f;
      Vector3 p1 = d * 0.55f + (side * std::cos(a1) + other * std::sin(a1)) * 0.09f;
      addOrientedPolygon(spikes, {p0, p1, tip}, {UV{0, 1}, UV{1, 1}, UV{0.5f, 0}}, (p0 + p1) * 0.5f - d * 0.6f);
    }
    std::vector<Vector3> ld;
    std::vector<float> lr;
    std::vector<std::array<int, 3>> lf;
    icosphere(1, ld, lf);
    lr.assign(ld.size(), 0.065f);
    // The light reaches inwards to 0.97 - 0.065 = 0.905, so the spike's tip at 0.94 is buried in
    // it.
    addDisplacedSphere(lights, ld, lr, lf, d * 0.97f);
  }
  return {body, spikes, lights};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_models DATA_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  // Saving comes before && so that one failure does not keep the remaining files from being
  // written, yet still decides the exit code.
  auto save = [&](const Image& img, const std::string& name) { ok = img.save(dir + "/" + name) && ok; };
  auto model = [&](const std::vector<MeshPart>& parts, const std::string& name) {
    ok = writeModelFile(dir + "/" + name, parts) && ok;
  };

  model(ship(), "starship_out.txt");
  save(textures::shipHull(), "starship_hull.png");
  save(textures::shipHullNormals(), "starship_hull_normals.png");
  save(textures::shipEngine(), "starship_engine.png");
  save(textures::shipMetal(), "starship_metal.png");
  save(textures::canopy(), "starship_canopy.png");
  save(textures::nozzleGlow(), "starship_nozzle.png");

  model(skybox(), "skybox.txt");
  for (const SkyFace& f : kSkyFaces) save(textures::skyFace(kSkySize, f.forward, f.up), std::string("sky_") + f.name + ".png");

  model(shield(), "schutzschild.txt");
  save(textures::shieldHex(), "shield_hex.png");
  model(healthBox(), "healtbox.txt");
  save(textures::healthBox(), "healthbox.png");
  model(sun(), "sonne.txt");
  save(textures::sunSurface(), "sun_surface.png");
  model(asteroid(), "asteroid.txt");
  save(textures::asteroidRock(), "asteroid_rock.png");
  model(mine(), "mine.txt");
  save(textures::mineShell(), "mine_shell.png");
  save(textures::mineLight(), "mine_light.png");
  return ok ? 0 : 1;
}
