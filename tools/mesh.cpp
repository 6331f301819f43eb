// Building meshes for the game's model files and writing them in its text format.
// Numbers are written with six significant digits, which keeps every line short.
#include "tools/mesh.hpp"

#include <cmath>
#include <cstdio>

// Builds triangle meshes in MeshPart objects and writes a list of them as text. Vertices pass
// through addVertex(), which makes the normal unit length and returns the index that addTriangle()
// needs; texture coordinates belong to triangle corners, not to vertices. The primitive builders
// append to what a part already holds and number from the vertex count they find, so several can
// be combined in one part. writeModelFile() then writes the parts in list order.
Vector3 normalise(Vector3 a) {
  float l = length(a);
  return l > 0 ? a * (1 / l) : Vector3{0, 1, 0};
}

MeshPart::MeshPart(std::string n, std::string p) : name(std::move(n)), parent(std::move(p)) {}

int MeshPart::addVertex(Vector3 p, Vector3 n) {
  vertices.push_back({p, normalise(n)});
  return static_cast<int>(vertices.size()) - 1;
}

void MeshPart::addTriangle(int a, int b, int c, UV ta, UV tb, UV tc) { triangles.push_back({{a, b, c}, {ta, tb, tc}}); }

void MeshPart::addFlatTriangle(Vector3 a, Vector3 b, Vector3 c, UV ta, UV tb, UV tc) {
  // The cross product points to the side from which a, b, c run counter-clockwise. Corners in a
  // line give a zero product, and normalise() then falls back to up.
  Vector3 n = normalise(cross(b - a, c - a));
  int ia = addVertex(a, n), ib = addVertex(b, n), ic = addVertex(c, n);
  addTriangle(ia, ib, ic, ta, tb, tc);
}

void MeshPart::addFlatPolygon(const std::vector<Vector3>& corners, const std::vector<UV>& uvs) {
  Vector3 n{0, 0, 0};
  // Summing the cross products of the fan weights each triangle by its area, so corners slightly
  // out of plane still give a sensible average normal.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i)
    n = n + cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
  n = normalise(n);
  std::vector<int> idx;
  for (const Vector3& c : corners) idx.push_back(addVertex(c, n));
  // Four corners give triangles 0-1-2 and 0-2-3. uvs needs an entry for each corner; fewer than
  // three corners add vertices but no triangle.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) addTriangle(idx[0], idx[i], idx[i + 1], uvs[0], uvs[i], uvs[i + 1]);
}

MeshPart MeshPart::mirroredX(const std::string& newName, const std::string& newParent) const {
  MeshPart m = *this;
  m.name = newName;
  m.parent = newParent;
  m.location.x = -m.location.x;
  // A reflection in x leaves a turn about X as it is but reverses turns about Y and Z, so the
  // mirrored transform matches the mirrored vertices.
  m.rotation.y = -m.rotation.y;
  m.rotation.z = -m.rotation.z;
  for (Vertex& v : m.vertices) {
    v.p.x = -v.p.x;
    v.n.x = -v.n.x;
  }
  for (Triangle& t : m.triangles) {
    // Mirroring makes a counter-clockwise triangle clockwise. Swapping two corners restores the
    // facing, and their texture coordinates must move with them.
    std::swap(t.v[1], t.v[2]);
    std::swap(t.uv[1], t.uv[2]);
  }
  return m;
}

bool writeModelFile(const std::string& path, const std::vector<MeshPart>& parts) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "model: cannot write %s\n", path.c_str());
    return false;
  }
  for (const MeshPart& m : parts) {
    const MeshMaterial& mat = m.material;
    // The rows up to TEXTURE carry no labels, so their order and the number of values in a row are
    // what identify them. Keep both when changing the material fields.
    std::fprintf(f, "MESH %s %s\n", m.name.c_str(), m.parent.c_str());
    std::fprintf(f, "%g %g %g\n", m.location.x, m.location.y, m.location.z);
    std::fprintf(f, "%g %g %g\n", m.rotation.x, m.rotation.y, m.rotation.z);
    std::fprintf(f, "%g %g %g\n", m.scale.x, m.scale.y, m.scale.z);
    std::fprintf(f, "%g %g %g %g\n", mat.diffuse[0], mat.diffuse[1], mat.diffuse[2], mat.ref);
    std::fprintf(f, "%g %g %g %g %g\n", mat.specular[0], mat.specular[1], mat.specular[2], mat.spec, mat.hard);
    std::fprintf(f, "%g %g\n", mat.emit, mat.alpha);
    std::fprintf(f, "TEXTURE\n");
    // The leading number tells the colour map (1) from the normal map (2). An empty name leaves
    // its row out, but the TEXTURE heading stays.
    if (!m.colorMap.empty()) std::fprintf(f, "1 data\\%s\n", m.colorMap.c_str());
    if (!m.normalMap.empty()) std::fprintf(f, "2 data\\%s\n", m.normalMap.c_str());
    std::fprintf(f, "VERTEX\n");
    for (const MeshPart::Vertex& v : m.vertices)
      std::fprintf(f, "%.5g %.5g %.5g %.4g %.4g %.4g\n", v.p.x, v.p.y, v.p.z, v.n.x, v.n.y, v.n.z);
    std::fprintf(f, "INDEX\n");
    for (const MeshPart::Triangle& t : m.triangles)
      std::fprintf(f, "%d %d %d %.5g %.5g %.5g %.5g %.5g %.5g\n", t.v[0], t.v[1], t.v[2], t.uv[0].s, t.uv[0].t,
                   t.uv[1].s, t.uv[1].t, t.uv[2].s, t.uv[2].t);
  }
  bool ok = std::ferror(f) == 0;
  // Buffered data may reach the disk as late as fclose(), so its result counts too. It stands
  // first in the expression so that the file is closed even after an earlier write error. A failed
  // write leaves a partial file behind.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void addEllipsoid(MeshPart& m, Vector3 c, Vector3 r, int segments, int rings, bool inward) {
  const float PI = 3.14159265f;
  int base = static_cast<int>(m.vertices.size());
  for (int j = 0; j <= rings; ++j) {
    float v = float(j) / rings, theta = v * PI;
    // The loop includes i = segments, which repeats the first column's position under its own
    // index. Eight segments and four rings give 9 x 5 = 45 vertices.
    for (int i = 0; i <= segments; ++i) {
      float u = float(i) / segments, phi = u * 2 * PI;
      Vector3 d{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
      Vector3 p{c.x + r.x * d.x, c.y + r.y * d.y, c.z + r.z * d.z};
      // On an ellipsoid the normal is the direction divided by the radii, not the direction
      // itself, so no radius may be zero. Radii (2, 1, 1) turn d = (0.71, 0.71, 0) into (0.35,
      // 0.71, 0), leaning away from the long axis; addVertex() fixes the length.
      Vector3 n{d.x / r.x, d.y / r.y, d.z / r.z};
      m.addVertex(p, inward ? n * -1 : n);
    }
  }
  auto idx = [&](int i, int j) { return base + j * (segments + 1) + i; };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      UV a{float(i) / segments, float(j) / rings}, b{float(i + 1) / segments, float(j) / rings},
          cc{float(i + 1) / segments, float(j + 1) / rings}, d{float(i) / segments, float(j + 1) / rings};
      // Outward winding: (top-left, bottom-left, bottom-right) seen from outside. At a
      // pole a quad of the grid is a triangle: of its two halves, the one with two
      // corners on the pole's ring is left out and the other closes the cap.
      const bool lowerHalf = j < rings - 1;  // two corners on ring j + 1: not at the bottom pole
      const bool upperHalf = j > 0;          // two corners on ring j: not at the top pole
      if (!inward) {
        if (lowerHalf) m.addTriangle(idx(i, j), idx(i, j + 1), idx(i + 1, j + 1), a, d, cc);
        if (upperHalf) m.addTriangle(idx(i, j), idx(i + 1, j + 1), idx(i + 1, j), a, cc, b);
      } else {
        // Same two triangles with the last two corners swapped, so that they face the inside.
        if (lowerHalf) m.addTriangle(idx(i, j), idx(i + 1, j + 1), idx(i, j + 1), a, cc, d);
        if (upperHalf) m.addTriangle(idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), a, b, cc);
      }
    }
}

void addLathe(MeshPart& m, const std::vector<std::pair<float, float>>& profile, int segments, float vScale) {
  const float PI = 3.14159265f;
  int base = static_cast<int>(m.vertices.size());
  int n = static_cast<int>(profile.size());
  float total = 0;
  std::vector<float> along(n, 0);
  for (int k = 1; k < n; ++k) {
    float dz = profile[k].first - profile[k - 1].first, dr = profile[k].second - profile[k - 1].second;
    // Texture v follows the length along the profile, not the point number. Points (0, 0), (0, 3),
    // (4, 3) have lengths 0, 3 and 7, so the middle one gets v = 3/7 before vScale. The total is a
    // divisor below and must not be zero.
    total += std::sqrt(dz * dz + dr * dr);
    along[k] = total;
  }
  for (int k = 0; k < n; ++k) {
    // Profile slope gives the normal's tilt towards the axis.
    int a = std::max(0, k - 1), b = std::min(n - 1, k + 1);
    // The slope is taken between the two neighbours of a point; the first and last points use
    // their single neighbour.
    float dz = profile[b].first - profile[a].first, dr = profile[b].second - profile[a].second;
    for (int i = 0; i <= segments; ++i) {
      float phi = 2 * PI * i / segments;
      Vector3 radial{std::cos(phi), std::sin(phi), 0};
      Vector3 p{radial.x * profile[k].second, radial.y * profile[k].second, profile[k].first};
      // This is the profile direction turned by a right angle. A straight tube has dr = 0 and
      // points directly outwards; a profile that widens with z tips the normal towards -Z. It
      // points outwards as long as z grows along the profile.
      Vector3 nrm = radial * dz + Vector3{0, 0, -dr};
      m.addVertex(p, nrm);
    }
  }
  auto idx = [&](int i, int k) { return base + k * (segments + 1) + i; };
  for (int k = 0; k + 1 < n; ++k)
    for (int i = 0; i < segments; ++i) {
      UV a{float(i) / segments, along[k] / total * vScale}, b{float(i + 1) / segments, along[k] / total * vScale},
          c{float(i + 1) / segments, along[k + 1] / total * vScale}, d{float(i) / segments, along[k + 1] / total * vScale};
      // Seen from outside, with z growing backwards along the profile. Where the profile
      // touches the axis the quad is a triangle: the half with two corners there is left out.
      if (profile[k].second != 0.0f) m.addTriangle(idx(i, k), idx(i + 1, k), idx(i + 1, k + 1), a, b, c);
      // The comparison is exact, so a profile that closes on the axis must give a radius of
      // exactly 0; a tiny radius would keep both triangles.
      if (profile[k + 1].second != 0.0f) m.addTriangle(idx(i, k), idx(i + 1, k + 1), idx(i, k + 1), a, c, d);
    }
}

void addDisc(MeshPart& m, float zPos, float radius, int segments, bool facingPlusZ) {
  const float PI = 3.14159265f;
  Vector3 n{0, 0, facingPlusZ ? 1.0f : -1.0f};
  int centre = m.addVertex({0, 0, zPos}, n);
  int first = static_cast<int>(m.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    float phi = 2 * PI * i / segments;
    m.addVertex({radius * std::cos(phi), radius * std::sin(phi), zPos}, n);
  }
  auto uvOf = [&](int i) {
    float phi = 2 * PI * i / segments;
    // t is flipped because pictures have their first row at the top: at 90 degrees the rim point
    // is (0.5, 0). The mapping depends on position alone and is the same for both facings.
    return UV{0.5f + 0.5f * std::cos(phi), 0.5f - 0.5f * std::sin(phi)};
  };
  for (int i = 0; i < segments; ++i) {
    if (facingPlusZ)
      m.addTriangle(centre, first + i, first + i + 1, UV{0.5f, 0.5f}, uvOf(i), uvOf(i + 1));
    else
      m.addTriangle(centre, first + i + 1, first + i, UV{0.5f, 0.5f}, uvOf(i + 1), uvOf(i));
  }
}
