// Parses model files into blocks ready for upload: transform, material, texture
// references, tangents and the vertex split for per-corner texture coordinates.
#include "render/model_file.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>

namespace {

// A vertex coordinate that no triangle corner has claimed yet.
constexpr float UNASSIGNED = -1000.0f;

// Lines of the text without their line end ("\n" or "\r\n"), any length.
class LineReader {
 public:
  explicit LineReader(const std::string& text) : text_(text) {}

  bool next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string::npos ? text_.size() : end;
    line.assign(text_, pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    ++number_;
    return true;
  }

  // True when nothing but blanks and line ends follows.
  bool onlyBlankLinesLeft() const {
    for (std::size_t i = pos_; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c != ' ' && c != '\r' && c != '\n') return false;
    }
    return true;
  }

  int number() const { return number_; }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// Tokens separated by runs of blanks; tabs are part of a token.
std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    tokens.emplace_back(line, start, i - start);
  }
  return tokens;
}

// The number at the start of the token, 0 when there is none.
float toFloat(const std::string& token) { return static_cast<float>(std::strtod(token.c_str(), nullptr)); }

int toInt(const std::string& token) {
  errno = 0;
  const long value = std::strtol(token.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

struct Triangle {
  int vertex[3];
  float s[3];
  float t[3];
};

// The work lists of one block before the split.
struct VertexLists {
  std::vector<float> positions, normals, tangents, texCoords;

  int count() const { return static_cast<int>(positions.size() / 4); }
};

void accumulateTangents(VertexLists& v, const std::vector<Triangle>& triangles) {
  for (const Triangle& tri : triangles) {
    const float* p0 = &v.positions[4 * tri.vertex[0]];
    const float* p1 = &v.positions[4 * tri.vertex[1]];
    const float* p2 = &v.positions[4 * tri.vertex[2]];
    const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const float dt1 = tri.t[1] - tri.t[0];
    const float dt2 = tri.t[2] - tri.t[0];
    const float d = dt2 * (tri.s[1] - tri.s[0]) - dt1 * (tri.s[2] - tri.s[0]);
    // Corners without a texture-space area give no direction; dividing by zero
    // would poison the vertex tangents with infinities.
    if (d == 0.0f || !std::isfinite(d)) continue;
    float face[3];
    for (int a = 0; a < 3; ++a) face[a] = (dt2 * e1[a] - dt1 * e2[a]) / d;
    for (int corner = 0; corner < 3; ++corner) {
      float* acc = &v.tangents[3 * tri.vertex[corner]];
      for (int a = 0; a < 3; ++a) acc[a] += face[a];
    }
  }
}

void orthonormaliseTangents(VertexLists& v) {
  const int count = v.count();
  for (int i = 0; i < count; ++i) {
    float* t = &v.tangents[3 * i];
    const float* n = &v.normals[3 * i];
    const float nt = n[0] * t[0] + n[1] * t[1] + n[2] * t[2];
    float r[3] = {t[0] - n[0] * nt, t[1] - n[1] * nt, t[2] - n[2] * nt};
    float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(length > 0.0f) || !std::isfinite(length)) {
      // No usable direction from the texture: any direction across the normal
      // keeps the normal frame of the shaders well defined.
      const float axis[3] = {std::fabs(n[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(n[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
      const float na = n[0] * axis[0] + n[1] * axis[1] + n[2] * axis[2];
      for (int a = 0; a < 3; ++a) r[a] = axis[a] - n[a] * na;
      length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
      if (!(length > 0.0f) || !std::isfinite(length)) {
        r[0] = 1.0f;
        r[1] = r[2] = 0.0f;
        length = 1.0f;
      }
    }
    for (int a = 0; a < 3; ++a) t[a] = r[a] / length;
  }
}

bool sameVertex(const VertexLists& v, int a, int b, float s, float t) {
  const float* pa = &v.positions[4 * a];
  const float* pb = &v.positions[4 * b];
  const float* na = &v.normals[3 * a];
  const float* nb = &v.normals[3 * b];
  return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2] && pa[3] == pb[3] && v.texCoords[2 * a] == s &&
         v.texCoords[2 * a + 1] == t && na[0] == nb[0] && na[1] == nb[1] && na[2] == nb[2];
}

// One index per corner; a vertex met with a second texture coordinate is copied.
std::vector<std::uint32_t> splitVertices(VertexLists& v, const std::vector<Triangle>& triangles) {
  std::vector<std::uint32_t> indices;
  indices.reserve(triangles.size() * 3);
  for (const Triangle& tri : triangles) {
    for (int corner = 0; corner < 3; ++corner) {
      const int n = tri.vertex[corner];
      const float s = tri.s[corner];
      const float t = tri.t[corner];
      float* own = &v.texCoords[2 * n];
      if (own[0] == UNASSIGNED && own[1] == UNASSIGNED) {
        own[0] = s;
        own[1] = t;
        indices.push_back(static_cast<std::uint32_t>(n));
        continue;
      }
      if (own[0] == s && own[1] == t) {
        indices.push_back(static_cast<std::uint32_t>(n));
        continue;
      }
      int found = -1;
      const int count = v.count();
      for (int candidate = 0; candidate < count; ++candidate) {
        if (sameVertex(v, candidate, n, s, t)) {
          found = candidate;
          break;
        }
      }
      if (found < 0) {
        found = count;
        for (int a = 0; a < 4; ++a) v.positions.push_back(v.positions[4 * n + a]);
        for (int a = 0; a < 3; ++a) v.tangents.push_back(v.tangents[3 * n + a]);
        for (int a = 0; a < 3; ++a) v.normals.push_back(v.normals[3 * n + a]);
        v.texCoords.push_back(s);
        v.texCoords.push_back(t);
      }
      indices.push_back(static_cast<std::uint32_t>(found));
    }
  }
  return indices;
}

Matrix4 blockTransform(const float location[3], const float rotation[3], const float scale[3]) {
  Matrix4 m;
  m = Matrix4::translate(m, Vector3{location[0], location[1], location[2]});
  m = Matrix4::rotate(static_cast<float>(rotation[1] * RAD_TO_DEG), m, Vector3{0.0f, 1.0f, 0.0f});
  m = Matrix4::rotate(static_cast<float>(rotation[2] * RAD_TO_DEG), m, Vector3{0.0f, 0.0f, 1.0f});
  m = Matrix4::rotate(static_cast<float>(rotation[0] * RAD_TO_DEG), m, Vector3{1.0f, 0.0f, 0.0f});
  return Matrix4::scale(m, Vector3{scale[0], scale[1], scale[2]});
}

class Parser {
 public:
  explicit Parser(const std::string& text) : in_(text) {}

  ModelFileData run() {
    std::string line;
    if (!in_.next(line) || (tokens_ = tokenize(line)).empty() || tokens_[0] != "MESH") {
      out_.error = "beginnt nicht mit \"MESH\"";
      return std::move(out_);
    }
    // Each block ends at the "MESH" line of the next one, whose tokens are then in tokens_.
    while (readBlock()) {
    }
    return std::move(out_);
  }

 private:
  void fail(const std::string& what) { out_.error = what; }

  std::string at(const std::string& what) { return "Zeile " + std::to_string(in_.number()) + ": " + what; }

  // A line with at least `needed` tokens into tokens_; false (and the fault noted) otherwise.
  bool readValues(std::size_t needed, const std::string& blockName) {
    std::string line;
    if (!in_.next(line)) {
      fail("Datei endet mitten im Block \"" + blockName + "\"");
      return false;
    }
    return checkValues(line, needed);
  }

  bool checkValues(const std::string& line, std::size_t needed) {
    tokens_ = tokenize(line);
    if (tokens_.empty()) {
      fail(at("leere Zeile"));
      return false;
    }
    if (tokens_.size() < needed) {
      fail(at("zu wenige Werte (" + std::to_string(needed) + " erwartet)"));
      return false;
    }
    return true;
  }

  // Reads lines up to and including one that is exactly `keyword`, handing the
  // others to `each`; false on the end of the file or when `each` refuses a line.
  template <class Each>
  bool readUpTo(const char* keyword, Each each) {
    std::string line;
    while (in_.next(line)) {
      if (line == keyword) return true;
      if (!each(line)) return false;
    }
    fail(std::string("Datei endet vor \"") + keyword + "\"");
    return false;
  }

  // Reads the block whose "MESH" line is in tokens_; true when another block follows.
  bool readBlock() {
    if (tokens_.size() < 3) {
      fail(at("zu wenige Werte (3 erwartet)"));
      return false;
    }
    ModelBlock block;
    block.name = tokens_[1];
    block.parentName = tokens_[2];

    float location[3], rotation[3], scale[3];
    float* vectors[3] = {location, rotation, scale};
    for (float* vector : vectors) {
      if (!readValues(3, block.name)) return false;
      for (int a = 0; a < 3; ++a) vector[a] = toFloat(tokens_[a]);
    }
    block.transform = blockTransform(location, rotation, scale);

    ModelMaterialValues& m = block.material;
    if (!readValues(4, block.name)) return false;
    for (int a = 0; a < 3; ++a) m.diffuseColor[a] = toFloat(tokens_[a]);
    m.diffuseColor[3] = 1.0f;
    m.ref = toFloat(tokens_[3]);
    if (!readValues(5, block.name)) return false;
    for (int a = 0; a < 3; ++a) m.specColor[a] = toFloat(tokens_[a]);
    m.specColor[3] = 1.0f;
    m.spec = toFloat(tokens_[3]);
    m.hard = toFloat(tokens_[4]);
    if (!readValues(2, block.name)) return false;
    m.emit = toFloat(tokens_[0]);
    m.alpha = toFloat(tokens_[1]);

    // From here on the block is kept with whatever it holds when a fault stops the reading.
    VertexLists v;
    std::vector<Triangle> triangles;
    const bool more = readBody(block, v, triangles);
    finishBlock(block, v, triangles);
    return more && out_.error.empty();
  }

  bool readBody(ModelBlock& block, VertexLists& v, std::vector<Triangle>& triangles) {
    if (!readUpTo("TEXTURE", [](const std::string&) { return true; })) return false;
    if (!readUpTo("VERTEX", [&](const std::string& line) {
          if (!checkValues(line, 2)) return false;
          block.textures.push_back(ModelTextureRef{toInt(tokens_[0]), modelTexturePath(tokens_[1])});
          return true;
        })) {
      return false;
    }
    if (!readUpTo("INDEX", [&](const std::string& line) {
          if (!checkValues(line, 6)) return false;
          const float x = toFloat(tokens_[0]), y = toFloat(tokens_[1]), z = toFloat(tokens_[2]);
          v.positions.insert(v.positions.end(), {x, y, z, 1.0f});
          for (int a = 3; a < 6; ++a) v.normals.push_back(toFloat(tokens_[a]));
          v.texCoords.insert(v.texCoords.end(), {UNASSIGNED, UNASSIGNED});
          v.tangents.insert(v.tangents.end(), {0.0f, 0.0f, 0.0f});
          const float length = std::sqrt(x * x + y * y + z * z);
          if (length > block.radius) block.radius = length;
          return true;
        })) {
      return false;
    }

    std::string line;
    while (in_.next(line)) {
      tokens_ = tokenize(line);
      if (!tokens_.empty() && tokens_[0] == "MESH") return true;
      // Blank lines at the very end of a file are harmless.
      if (tokens_.empty() && in_.onlyBlankLinesLeft()) return false;
      if (!checkValues(line, 9)) return false;
      Triangle tri;
      for (int corner = 0; corner < 3; ++corner) {
        const int index = toInt(tokens_[corner]);
        if (index < 0 || index >= v.count()) {
          fail(at("Vertexindex " + std::to_string(index) + " außerhalb der Vertexliste (" +
                  std::to_string(v.count()) + " Vertices)"));
          return false;
        }
        tri.vertex[corner] = index;
        tri.s[corner] = toFloat(tokens_[3 + 2 * corner]);
        tri.t[corner] = toFloat(tokens_[4 + 2 * corner]);
      }
      triangles.push_back(tri);
    }
    return false;
  }

  void finishBlock(ModelBlock& block, VertexLists& v, const std::vector<Triangle>& triangles) {
    accumulateTangents(v, triangles);
    orthonormaliseTangents(v);
    block.indices = splitVertices(v, triangles);
    block.positions = std::move(v.positions);
    block.normals = std::move(v.normals);
    block.tangents = std::move(v.tangents);
    block.texCoords = std::move(v.texCoords);
    out_.blocks.push_back(std::move(block));
  }

  LineReader in_;
  std::vector<std::string> tokens_;
  ModelFileData out_;
};

}  // namespace

ModelFileData parseModelFile(const std::string& text) { return Parser(text).run(); }

std::vector<ModelTreeNode> buildModelTree(const std::vector<ModelBlock>& blocks, std::string* error, int maxDepth) {
  const int count = static_cast<int>(blocks.size());
  std::vector<bool> taken(static_cast<std::size_t>(count), false);
  // Blocks by parent name, in file order: the children still to be gathered.
  std::map<std::string, std::deque<int>> waiting;
  for (int i = 0; i < count; ++i) waiting[blocks[i].parentName].push_back(i);

  std::vector<int> rootIndices;
  for (int i = 0; i < count; ++i) {
    if (blocks[i].parentName == "none") {
      rootIndices.push_back(i);
      taken[i] = true;  // a root never becomes a child, not even of a block named "none"
    }
  }

  bool tooDeep = false;
  // Depth first: each child gathers its own children before its next sibling is taken.
  auto gather = [&](auto& self, int index, int depth) -> ModelTreeNode {
    ModelTreeNode node;
    node.block = index;
    auto found = waiting.find(blocks[index].name);
    if (found == waiting.end()) return node;
    while (true) {
      std::deque<int>& queue = found->second;
      while (!queue.empty() && taken[queue.front()]) queue.pop_front();
      if (queue.empty()) break;
      const int child = queue.front();
      queue.pop_front();
      taken[child] = true;
      if (depth >= maxDepth) {
        tooDeep = true;
        continue;
      }
      node.children.push_back(self(self, child, depth + 1));
    }
    return node;
  };

  std::vector<ModelTreeNode> roots;
  roots.reserve(rootIndices.size());
  for (int index : rootIndices) roots.push_back(gather(gather, index, 1));
  if (tooDeep && error) {
    *error = "Unterobjekte tiefer als " + std::to_string(maxDepth) + " Ebenen verschachtelt";
  }
  return roots;
}

std::string modelTexturePath(const std::string& fileToken) {
  const std::size_t cut = fileToken.find_last_of("\\/");
  if (cut == std::string::npos) return "data" + fileToken;
  return "data\\" + fileToken.substr(cut + 1);
}

ModelBlock subdivideTriangles(const ModelBlock& block, int pieces) {
  if (pieces <= 1) return block;
  ModelBlock out = block;
  out.positions.clear();
  out.normals.clear();
  out.tangents.clear();
  out.texCoords.clear();
  out.indices.clear();
  const int vertexCount = block.vertexCount();
  // Adds the vertex at barycentric weights (a, b, c) of corners p, q, r.
  auto blend = [&](std::vector<float>& to, const std::vector<float>& from, int width, std::uint32_t p,
                   std::uint32_t q, std::uint32_t r, float a, float b, float c) {
    if (from.size() < static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(width)) return;
    for (int k = 0; k < width; ++k) {
      to.push_back(from[p * width + k] * a + from[q * width + k] * b + from[r * width + k] * c);
    }
  };
  // Each weight comes from its own whole count, so a point on an edge gets the same two
  // weights whichever way a triangle runs along that edge, and the sum of two products
  // is the same in either order: neighbouring triangles meet without a crack.
  const float step = 1.0f / static_cast<float>(pieces);
  auto weight = [&](int count) { return count == pieces ? 1.0f : static_cast<float>(count) * step; };
  for (std::size_t t = 0; t + 2 < block.indices.size(); t += 3) {
    const std::uint32_t p = block.indices[t], q = block.indices[t + 1], r = block.indices[t + 2];
    if (p >= static_cast<std::uint32_t>(vertexCount) || q >= static_cast<std::uint32_t>(vertexCount) ||
        r >= static_cast<std::uint32_t>(vertexCount)) {
      continue;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(out.positions.size() / 4);
    // Row i runs from corner p towards q; j steps towards r within the row.
    for (int i = 0; i <= pieces; ++i) {
      for (int j = 0; j <= pieces - i; ++j) {
        const float a = weight(pieces - i - j), b = weight(i), c = weight(j);
        blend(out.positions, block.positions, 4, p, q, r, a, b, c);
        blend(out.normals, block.normals, 3, p, q, r, a, b, c);
        blend(out.tangents, block.tangents, 3, p, q, r, a, b, c);
        blend(out.texCoords, block.texCoords, 2, p, q, r, a, b, c);
      }
    }
    // The index of the vertex at row i, column j.
    auto at = [&](int i, int j) {
      return first + static_cast<std::uint32_t>(i * (pieces + 1) - i * (i - 1) / 2 + j);
    };
    for (int i = 0; i < pieces; ++i) {
      for (int j = 0; j < pieces - i; ++j) {
        out.indices.insert(out.indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
        if (j + 1 < pieces - i) out.indices.insert(out.indices.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    }
  }
  return out;
}
