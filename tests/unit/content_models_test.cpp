// The shipped model files, read with the game's model file parser: every file parses,
// names textures that exist, winds its triangles the way its normals face, and has the
// size and parts the game relies on (the ship's engines and mounts, a skybox inside
// the far plane, unit-sized obstacles and sun that the level scales).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "foundation/host_path.hpp"
#include "render/model_file.hpp"

namespace {

ModelFileData parseShipped(const std::string& name) {
  std::ifstream in(std::string(SF_RUNTIME_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ModelFileData data = parseModelFile(text.str());
  if (!in) data.error = "cannot open " + name;
  return data;
}

struct P3 {
  double x, y, z;
};
P3 corner(const ModelBlock& b, std::uint32_t i) { return {b.positions[4 * i], b.positions[4 * i + 1], b.positions[4 * i + 2]}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// World matrices of every block through the sub-object tree (parent applied last).
void collectWorld(const ModelFileData& data, const ModelTreeNode& node, const Matrix4& parent, std::map<int, Matrix4>& out) {
  Matrix4 world = Matrix4::multiply(data.blocks[node.block].transform, parent);
  out[node.block] = world;
  for (const ModelTreeNode& c : node.children) collectWorld(data, c, world, out);
}

std::map<int, Matrix4> worldMatrices(const ModelFileData& data) {
  std::map<int, Matrix4> out;
  for (const ModelTreeNode& r : buildModelTree(data.blocks)) collectWorld(data, r, Matrix4{}, out);
  return out;
}

int blockNamed(const ModelFileData& data, const std::string& name) {
  for (std::size_t i = 0; i < data.blocks.size(); ++i)
    if (data.blocks[i].name == name) return static_cast<int>(i);
  return -1;
}

const char* kModels[] = {"starship_out.txt", "skybox.txt", "schutzschild.txt", "healtbox.txt",
                         "sonne.txt",        "asteroid.txt", "mine.txt"};

TEST(ContentModels, EveryModelParsesAndNamesTexturesThatExist) {
  for (const char* name : kModels) {
    SCOPED_TRACE(name);
    ModelFileData data = parseShipped(name);
    ASSERT_TRUE(data.error.empty()) << data.error;
    ASSERT_FALSE(data.blocks.empty());
    std::string treeError;
    std::vector<ModelTreeNode> roots = buildModelTree(data.blocks, &treeError);
    EXPECT_TRUE(treeError.empty()) << treeError;
    std::size_t reached = 0;
    std::vector<const ModelTreeNode*> todo;
    for (const ModelTreeNode& r : roots) todo.push_back(&r);
    while (!todo.empty()) {
      const ModelTreeNode* n = todo.back();
      todo.pop_back();
      ++reached;
      for (const ModelTreeNode& c : n->children) todo.push_back(&c);
    }
    EXPECT_EQ(reached, data.blocks.size()) << "every sub-object hangs in the tree";
    for (const ModelBlock& b : data.blocks) {
      bool colour = false;
      for (const ModelTextureRef& t : b.textures) {
        colour = colour || t.kind == 1;
        std::FILE* f = std::fopen((std::string(SF_RUNTIME_DIR) + "/" + hostPath(t.path)).c_str(), "rb");
        EXPECT_NE(f, nullptr) << b.name << ": " << t.path;
        if (f) std::fclose(f);
      }
      EXPECT_TRUE(colour) << b.name << " has no colour map";
      EXPECT_GT(b.indices.size(), 0u) << b.name;
      EXPECT_GT(b.material.alpha, 0.0f) << b.name;
    }
  }
}

TEST(ContentModels, TrianglesWindTheWayTheirNormalsFace) {
  // Back faces are culled when models are drawn, so a triangle wound against its
  // normals would vanish. The skybox is seen from inside; all else from outside.
  for (const char* name : kModels) {
    SCOPED_TRACE(name);
    ModelFileData data = parseShipped(name);
    ASSERT_TRUE(data.error.empty());
    for (const ModelBlock& b : data.blocks) {
      int wrong = 0, total = 0;
      for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        std::uint32_t i = b.indices[t], j = b.indices[t + 1], k = b.indices[t + 2];
        P3 face = cross(corner(b, j) - corner(b, i), corner(b, k) - corner(b, i));
        P3 n{b.normals[3 * i] + b.normals[3 * j] + b.normals[3 * k], b.normals[3 * i + 1] + b.normals[3 * j + 1] + b.normals[3 * k + 1],
             b.normals[3 * i + 2] + b.normals[3 * j + 2] + b.normals[3 * k + 2]};
        if (dot(face, face) < 1e-12) continue;
        ++total;
        if (dot(face, n) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << b.name << ": " << wrong << " of " << total << " triangles";
    }
  }
}

TEST(ContentModels, ShipHasItsFourMovingPartsWhereTheGameAnimatesThem) {
  ModelFileData data = parseShipped("starship_out.txt");
  ASSERT_TRUE(data.error.empty());
  for (const char* part : {"twLeft", "twRight", "achseLeft", "achseRight"}) ASSERT_GE(blockNamed(data, part), 0) << part;
  // The exhaust emitters are placed with the local matrices of mount and engine only,
  // so the mounts hang on the ship directly and the engines on their mounts.
  EXPECT_EQ(data.blocks[blockNamed(data, "achseLeft")].parentName, "none");
  EXPECT_EQ(data.blocks[blockNamed(data, "achseRight")].parentName, "none");
  EXPECT_EQ(data.blocks[blockNamed(data, "twLeft")].parentName, "achseLeft");
  EXPECT_EQ(data.blocks[blockNamed(data, "twRight")].parentName, "achseRight");
  // An engine's origin is its nozzle: the body lies in front of it (-Z), so the
  // exhaust, which starts 0.25 behind the origin, leaves the nozzle.
  for (const char* engine : {"twLeft", "twRight"}) {
    const ModelBlock& b = data.blocks[blockNamed(data, engine)];
    double maxZ = -1e9, minZ = 1e9;
    for (int v = 0; v < b.vertexCount(); ++v) {
      maxZ = std::max<double>(maxZ, b.positions[4 * v + 2]);
      minZ = std::min<double>(minZ, b.positions[4 * v + 2]);
    }
    EXPECT_LE(maxZ, 0.05) << engine;
    EXPECT_LT(minZ, -1.0) << engine;
  }
  // Left is -X, right is +X in the ship's frame.
  std::map<int, Matrix4> world = worldMatrices(data);
  EXPECT_LT(world[blockNamed(data, "twLeft")][12], -0.5f);
  EXPECT_GT(world[blockNamed(data, "twRight")][12], 0.5f);
}

TEST(ContentModels, ShipIsAboutTheSizeOfItsCollisionSphere) {
  ModelFileData data = parseShipped("starship_out.txt");
  ASSERT_TRUE(data.error.empty());
  std::map<int, Matrix4> world = worldMatrices(data);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const auto& [index, m] : world) {
    const ModelBlock& b = data.blocks[index];
    for (int v = 0; v < b.vertexCount(); ++v) {
      Vector4 p = Matrix4::transform(m, Vector4{b.positions[4 * v], b.positions[4 * v + 1], b.positions[4 * v + 2], 1});
      const double c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
      }
    }
  }
  // The collision sphere has radius 1.24: about 2.5 wide, 3 long, nose along -Z.
  EXPECT_NEAR(hi[0] - lo[0], 2.6, 0.35);
  EXPECT_NEAR(hi[2] - lo[2], 3.0, 0.4);
  EXPECT_LT(hi[1] - lo[1], 1.0);
  EXPECT_LT(lo[2], -1.5) << "the nose points along -Z";
  EXPECT_NEAR(-lo[0], hi[0], 0.01) << "symmetric";

  // The shield shell encloses the whole ship.
  ModelFileData shield = parseShipped("schutzschild.txt");
  ASSERT_TRUE(shield.error.empty());
  double slo[3] = {1e9, 1e9, 1e9}, shi[3] = {-1e9, -1e9, -1e9};
  for (const ModelBlock& b : shield.blocks)
    for (int v = 0; v < b.vertexCount(); ++v)
      for (int a = 0; a < 3; ++a) {
        slo[a] = std::min<double>(slo[a], b.positions[4 * v + a]);
        shi[a] = std::max<double>(shi[a], b.positions[4 * v + a]);
      }
  for (int a = 0; a < 3; ++a) {
    EXPECT_LT(slo[a], lo[a]) << "axis " << a;
    EXPECT_GT(shi[a], hi[a]) << "axis " << a;
  }
}

double farthest(const ModelFileData& data) {
  double r = 0;
  std::map<int, Matrix4> world = worldMatrices(data);
  for (const auto& [index, m] : world) {
    const ModelBlock& b = data.blocks[index];
    for (int v = 0; v < b.vertexCount(); ++v) {
      Vector4 p = Matrix4::transform(m, Vector4{b.positions[4 * v], b.positions[4 * v + 1], b.positions[4 * v + 2], 1});
      r = std::max(r, std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z));
    }
  }
  return r;
}

TEST(ContentModels, PlacedModelsHaveTheSizeTheirBodiesAssume) {
  // Suns and obstacles are scaled by the radius of their collision sphere.
  EXPECT_NEAR(farthest(parseShipped("sonne.txt")), 1.0, 0.02);
  EXPECT_NEAR(farthest(parseShipped("asteroid.txt")), 1.0, 0.2);
  EXPECT_NEAR(farthest(parseShipped("mine.txt")), 1.0, 0.1);
  // A health box's sensor is 2 x 2: the box fits inside.
  EXPECT_LE(farthest(parseShipped("healtbox.txt")), std::sqrt(3.0) * 1.0);
  // The skybox surrounds everything near the camera and stays inside the far plane (200).
  double sky = farthest(parseShipped("skybox.txt"));
  EXPECT_LT(sky, 200.0);
  EXPECT_GT(sky, 100.0);
}

}  // namespace

TEST(ContentModels, NoTriangleHasTwoCornersInOnePlace) {
  // Such a triangle covers nothing; where a generator makes one instead of a real
  // face (the caps of a sphere), the shell has a hole.
  for (const char* name : kModels) {
    SCOPED_TRACE(name);
    ModelFileData data = parseShipped(name);
    ASSERT_TRUE(data.error.empty());
    for (const ModelBlock& b : data.blocks) {
      int degenerate = 0;
      for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const P3 c[3] = {corner(b, b.indices[t]), corner(b, b.indices[t + 1]), corner(b, b.indices[t + 2])};
        for (int e = 0; e < 3; ++e) {
          const P3 d = c[e] - c[(e + 1) % 3];
          if (dot(d, d) < 1e-12) {
            ++degenerate;
            break;
          }
        }
      }
      EXPECT_EQ(degenerate, 0) << b.name;
    }
  }
}
