// Reading the text model format: sub-object blocks with transform, material,
// texture references, vertices and triangles; tangents and the per-corner texture
// coordinate split are computed here. No GL: the model loader uploads the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/matrix4.hpp"

// One texture line of a block: kind 1 colour map, 2 normal map (others are kept
// but not used); the path already follows the data directory rule.
struct ModelTextureRef {
  int kind = 0;
  std::string path;
};

// The material values of lines 5 to 7.
struct ModelMaterialValues {
  float diffuseColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float specColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float ref = 0.0f;
  float spec = 0.0f;
  float hard = 0.0f;
  float alpha = 0.0f;
  float emit = 0.0f;
};

// One "MESH" block, ready for upload: the vertex arrays are parallel, one entry
// per vertex after the split (4, 3, 3 and 2 floats per vertex).
struct ModelBlock {
  std::string name;
  std::string parentName;
  Matrix4 transform;  // T * Ry * Rz * Rx * S, into the parent's space
  ModelMaterialValues material;
  std::vector<ModelTextureRef> textures;  // in file order
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> tangents;
  std::vector<float> texCoords;
  std::vector<std::uint32_t> indices;  // three per triangle
  float radius = 0.0f;                 // farthest vertex from the block's origin

  int vertexCount() const { return static_cast<int>(positions.size() / 4); }
};

// A parsed file. Reading stops at the first fault: `error` then holds the
// description (without the file name) and `blocks` what was read before it.
struct ModelFileData {
  std::vector<ModelBlock> blocks;
  std::string error;
};

// Parses the text of a model file.
ModelFileData parseModelFile(const std::string& text);

// The sub-object tree: block indices, roots in file order, children in file order.
struct ModelTreeNode {
  int block = -1;
  std::vector<ModelTreeNode> children;
};
// Builds the tree from the parent names: roots are the blocks whose parent is
// "none"; blocks whose parent is never reached are left out. Nesting deeper than
// maxDepth is left out as well and reported in `error`.
std::vector<ModelTreeNode> buildModelTree(const std::vector<ModelBlock>& blocks, std::string* error = nullptr,
                                          int maxDepth = 256);

// The block with each triangle cut into pieces x pieces smaller ones, every vertex
// array interpolated linearly across its triangle (positions in their four
// components). Corners shared inside a triangle are one vertex. For a surface whose
// lighting is worked out per corner (the sky): finer corners follow the light
// closely. Pieces of 1 or less give the block unchanged.
ModelBlock subdivideTriangles(const ModelBlock& block, int pieces);

// Where a texture named in a model file is loaded from: the name after its last
// directory separator, in the data directory ("C:\art\hull.png" -> "data\hull.png").
std::string modelTexturePath(const std::string& fileToken);

// Radians to the degrees the rotation operation takes.
constexpr double RAD_TO_DEG = 57.29577951308232;
