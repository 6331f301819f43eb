// Building meshes for the game's model files: named sub-objects with a transform,
// a material, texture names, vertices with normals and triangles with per-corner
// texture coordinates, written in the game's text model format.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foundation/vector_math.hpp"

// The unit vector along `a`; up (0, 1, 0) for the zero vector.
Vector3 normalise(Vector3 a);

struct UV {
  float s = 0, t = 0;
};

struct MeshMaterial {
  std::array<float, 3> diffuse{1, 1, 1};
  float ref = 0.8f;
  std::array<float, 3> specular{1, 1, 1};
  float spec = 0.5f;
  float hard = 50;
  float emit = 0;
  float alpha = 1;
};

class MeshPart {
 public:
  MeshPart(std::string name, std::string parent = "none");

  std::string name, parent;
  Vector3 location, rotation, scale{1, 1, 1};  // rotation in radians about X, Y, Z
  MeshMaterial material;
  std::string colorMap, normalMap;  // file names inside data; normal map optional

  struct Vertex {
    Vector3 p, n;
  };
  struct Triangle {
    int v[3];
    UV uv[3];
  };
  std::vector<Vertex> vertices;
  std::vector<Triangle> triangles;

  int addVertex(Vector3 p, Vector3 n);
  void addTriangle(int a, int b, int c, UV ta, UV tb, UV tc);
  // A flat-shaded triangle (own vertices, face normal), counter-clockwise seen from outside.
  void addFlatTriangle(Vector3 a, Vector3 b, Vector3 c, UV ta, UV tb, UV tc);
  // A flat-shaded convex polygon, fanned from its first corner.
  void addFlatPolygon(const std::vector<Vector3>& corners, const std::vector<UV>& uvs);
  // Mirrors every vertex through the plane x = 0 (and flips the winding) into a new part.
  MeshPart mirroredX(const std::string& newName, const std::string& newParent) const;
};

// Writes the parts in order (parents before children) to `path`; false on failure.
bool writeModelFile(const std::string& path, const std::vector<MeshPart>& parts);

// Primitive builders (smooth normals, seams duplicated).
// Sphere with radii (rx, ry, rz); u runs around Y, v from top (0) to bottom (1).
void addEllipsoid(MeshPart& m, Vector3 centre, Vector3 radii, int segments, int rings, bool inward = false);
// Surface of revolution about the Z axis: profile gives (z, radius) pairs, front to back.
void addLathe(MeshPart& m, const std::vector<std::pair<float, float>>& profile, int segments, float vScale = 1);
// A disc in the plane z = zPos facing +Z (or -Z), texture mapped to its bounding square.
void addDisc(MeshPart& m, float zPos, float radius, int segments, bool facingPlusZ);
