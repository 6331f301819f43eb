// Model file parsing: transforms, materials, textures, tangents, the vertex
// split, the sub-object tree and the handling of malformed files.
#include "render/model_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Binary mode keeps the line ends as they are in the file. A fixture that cannot be opened gives
// an empty string, which the parser then reports as an error, so tests should check the error
// before they index the blocks.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(SF_FIXTURES_DIR) + "/models/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A block with the given header lines and body, for small cases.
std::string block(const std::string& name, const std::string& parent, const std::string& body,
                  const std::string& location = "0 0 0", const std::string& rotation = "0 0 0",
                  const std::string& scale = "1 1 1") {
  return "MESH " + name + " " + parent + "\n" + location + "\n" + rotation + "\n" + scale +
         "\n1 1 1 1\n1 1 1 0 1\n0 1\nTEXTURE\n" + body;
}

// With w = 1 the point takes part in the translation; a direction with w = 0 would not.
Vector4 apply(const Matrix4& m, float x, float y, float z) { return Matrix4::transform(m, Vector4{x, y, z, 1.0f}); }

// Only as many components as the list holds are compared, so a short list leaves the rest
// unchecked. The pointer must have at least that many floats behind it.
void expectVector(const float* actual, std::initializer_list<float> expected, float tolerance = 1e-5f) {
  int i = 0;
  for (float value : expected) {
    EXPECT_NEAR(actual[i], value, tolerance) << "component " << i;
    ++i;
  }
}

TEST(ModelFile, ReadsBlockHeaderMaterialAndVertices) {
  const ModelFileData data = parseModelFile(fixture("quad.txt"));
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.blocks.size(), 1u);
  const ModelBlock& quad = data.blocks[0];
  EXPECT_EQ(quad.name, "quad");
  EXPECT_EQ(quad.parentName, "none");
  expectVector(quad.material.diffuseColor, {1, 0, 0, 1});
  expectVector(quad.material.specColor, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(quad.material.ref, 1.0f);
  EXPECT_FLOAT_EQ(quad.material.spec, 0.0f);
  EXPECT_FLOAT_EQ(quad.material.hard, 50.0f);
  EXPECT_FLOAT_EQ(quad.material.emit, 0.0f);
  EXPECT_FLOAT_EQ(quad.material.alpha, 1.0f);
  EXPECT_EQ(quad.vertexCount(), 4);
  EXPECT_EQ(quad.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  // Positions hold four floats per vertex, with w set to 1, and texture coordinates hold two, so
  // this is vertex 1 and the next check is vertex 2.
  expectVector(&quad.positions[4], {1, -1, 0, 1});
  expectVector(&quad.texCoords[2 * 2], {1, 1});
  // The radius is the distance from the block's origin to its farthest vertex: (1, -1, 0) lies
  // sqrt(1 + 1) away.
  EXPECT_NEAR(quad.radius, std::sqrt(2.0f), 1e-6f);
}

TEST(ModelFile, EmissionComesBeforeAlpha) {
  const ModelFileData data = parseModelFile(
      "MESH a none\n0 0 0\n0 0 0\n1 1 1\n0.1 0.2 0.3 0.4\n0.5 0.6 0.7 0.8 9\n2.5 0.25\nTEXTURE\nVERTEX\nINDEX\n");
  ASSERT_EQ(data.blocks.size(), 1u);
  // The fourth number of the diffuse line is ref and not alpha, so 0.4 goes there while the
  // colour's own fourth component is set to 1. The specular line likewise gives 0.8 to spec and 9
  // to hard.
  const ModelMaterialValues& m = data.blocks[0].material;
  expectVector(m.diffuseColor, {0.1f, 0.2f, 0.3f, 1.0f});
  expectVector(m.specColor, {0.5f, 0.6f, 0.7f, 1.0f});
  EXPECT_FLOAT_EQ(m.ref, 0.4f);
  EXPECT_FLOAT_EQ(m.spec, 0.8f);
  EXPECT_FLOAT_EQ(m.hard, 9.0f);
  EXPECT_FLOAT_EQ(m.emit, 2.5f);
  EXPECT_FLOAT_EQ(m.alpha, 0.25f);
}

// The transform maps a point as T * Ry * Rz * Rx * S: scale first, then X, Z, Y rotations, then the move.
TEST(ModelFile, TransformOrderIsTranslateRotateYZXScale) {
  const float halfPi = 1.5707963267948966f;
  // In the first case (1, 0, 0) is scaled to (2, 0, 0), turned about Y to (0, 0, -2) and then
  // moved to (1, 0, -2). In the last, y = 1 becomes 3 and then 3 + 5 = 8; moving before scaling
  // would give 18.
  struct Case {
    const char* location;
    std::string rotation;
    const char* scale;
    Vector3 point;
    Vector3 expected;
  } cases[] = {
      {"1 0 0", "0 " + std::to_string(halfPi) + " 0", "2 1 1", {1, 0, 0}, {1, 0, -2}},
      // X before Z: (1,0,0) is unmoved by X and then turned onto +Y by Z.
      {"0 0 0", std::to_string(halfPi) + " 0 " + std::to_string(halfPi), "1 1 1", {1, 0, 0}, {0, 1, 0}},
      // Z before Y: (1,0,0) onto +Y by Z, which Y leaves alone.
      {"0 0 0", "0 " + std::to_string(halfPi) + " " + std::to_string(halfPi), "1 1 1", {1, 0, 0}, {0, 1, 0}},
      {"0 5 0", "0 0 0", "1 3 1", {0, 1, 0}, {0, 8, 0}},
  };
  for (const Case& c : cases) {
    // The transform comes from the header alone, so empty vertex and index lists are enough. The
    // angles are in radians.
    const ModelFileData data = parseModelFile(block("b", "none", "VERTEX\nINDEX\n", c.location, c.rotation, c.scale));
    ASSERT_EQ(data.blocks.size(), 1u);
    const Vector4 moved = apply(data.blocks[0].transform, c.point.x, c.point.y, c.point.z);
    EXPECT_NEAR(moved.x, c.expected.x, 1e-5f) << c.location << " / " << c.rotation;
    EXPECT_NEAR(moved.y, c.expected.y, 1e-5f) << c.location << " / " << c.rotation;
    EXPECT_NEAR(moved.z, c.expected.z, 1e-5f) << c.location << " / " << c.rotation;
  }
}

TEST(ModelFile, TextureLinesKeepKindAndMapIntoDataDirectory) {
  // The number in front of a path is kept as the kind even when it is neither 1 nor 2, as the 7
  // shows. The directories in the file are dropped, so a path from another machine still ends up
  // under data.
  const ModelFileData data = parseModelFile(block(
      "b", "none", "1 C:\\Users\\art\\textures\\hull.png\n2 \\normals\\hull_n.png\n7 data\\extra.png\nVERTEX\nINDEX\n"));
  ASSERT_EQ(data.error, "");
  const auto& textures = data.blocks[0].textures;
  ASSERT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures[0].kind, 1);
  EXPECT_EQ(textures[0].path, "data\\hull.png");
  EXPECT_EQ(textures[1].kind, 2);
  EXPECT_EQ(textures[1].path, "data\\hull_n.png");
  EXPECT_EQ(textures[2].kind, 7);
}

TEST(ModelFile, TexturePathRule) {
  struct Case {
    const char* token;
    const char* expected;
  } cases[] = {
      {"D:\\Blender\\tex\\sky.png", "data\\sky.png"},
      {"\\sky.png", "data\\sky.png"},
      {"sky.png", "datasky.png"},  // no directory: appended as it stands
      // Forward slashes and parent steps cannot lead out of the data directory.
      {"../../etc/passwd", "data\\passwd"},
      {"\\..\\..\\secret.png", "data\\secret.png"},
  };
  // The part from the last separator on is kept, with the separator as a backslash, and is put
  // behind "data". A bare name brings no separator and none is inserted, which is how
  // "datasky.png" comes about.
  for (const Case& c : cases) EXPECT_EQ(modelTexturePath(c.token), c.expected) << c.token;
}

TEST(ModelFile, ConsistentCornersKeepTheVertexCount) {
  const ModelFileData data = parseModelFile(fixture("quad.txt"));
  // Both triangles use vertices 0 and 2, but with the same coordinates each time, so no copy is
  // made.
  EXPECT_EQ(data.blocks[0].vertexCount(), 4);
  EXPECT_EQ(data.blocks[0].texCoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
}

TEST(ModelFile, VertexWithTwoCoordinatesIsSplitAndCopiesAreReused) {
  const ModelFileData data = parseModelFile(fixture("split.txt"));
  ASSERT_EQ(data.error, "");
  const ModelBlock& strip = data.blocks[0];
  // Vertices 1 and 2 are met again with other coordinates in the right square:
  // copies 6 and 7; the second triangle there reuses copy 6 instead of adding one.
  EXPECT_EQ(strip.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 6, 4, 5, 6, 5, 7}));
  // The six vertices of the file keep their indices, and the copies are appended behind them. In
  // the right square, corners 1, 4, 5 become 6, 4, 5, and corners 1, 5, 2 become 6, 5, 7.
  ASSERT_EQ(strip.vertexCount(), 8);
  const int copies[2][2] = {{6, 1}, {7, 2}};
  for (const auto& pair : copies) {
    const int copy = pair[0], original = pair[1];
    for (int a = 0; a < 4; ++a) EXPECT_EQ(strip.positions[4 * copy + a], strip.positions[4 * original + a]);
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(strip.normals[3 * copy + a], strip.normals[3 * original + a]);
      EXPECT_EQ(strip.tangents[3 * copy + a], strip.tangents[3 * original + a]);
    }
  }
  expectVector(&strip.texCoords[2 * 6], {0, 0});
  expectVector(&strip.texCoords[2 * 7], {0, 1});
  // The original keeps the coordinates it was given first; only the copy carries the new ones.
  expectVector(&strip.texCoords[2 * 1], {1, 0});
  // Each attribute array must grow with every copy, since one index addresses all of them.
  EXPECT_EQ(strip.normals.size(), 8u * 3);
  EXPECT_EQ(strip.tangents.size(), 8u * 3);
  EXPECT_EQ(strip.texCoords.size(), 8u * 2);
}

TEST(ModelFile, UnassignedMarkerCoordinateIsOverwrittenByTheNextCorner) {
  // The first corner gives (-1000, -1000), which reads as "not yet assigned".
  const ModelFileData data = parseModelFile(block("b", "none",
                                                  "VERTEX\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\nINDEX\n"
                                                  "0 1 2 -1000 -1000 1 0 0 1\n0 2 1 0.5 0.5 0 1 1 0\n"));
  // The second triangle gives vertices 2 and 1 the same coordinates as the first, (0, 1) and (1,
  // 0). Only vertex 0 differs, and it takes the new pair in place instead of being split into a
  // fourth vertex.
  const ModelBlock& b = data.blocks[0];
  EXPECT_EQ(b.vertexCount(), 3);
  EXPECT_EQ(b.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 1}));
  expectVector(&b.texCoords[0], {0.5f, 0.5f});
}

TEST(ModelFile, TangentFollowsTheFirstTextureAxisAcrossTheNormal) {
  struct Case {
    const char* normal;
    std::initializer_list<float> tangent;
  } cases[] = {
      {"0 0 1", {0, 1, 0}},
      // A tilted normal: the tangent is made perpendicular to it and normalised.
      {"0 0.6 0.8", {0, 0.8f, -0.6f}},
  };
  // The first texture coordinate grows along the edge from vertex 0 to vertex 1, which runs along
  // +Y. For the tilted normal, (0, 1, 0) minus 0.6 times (0, 0.6, 0.8) leaves (0, 0.64, -0.48),
  // and dividing by its length 0.8 gives (0, 0.8, -0.6).
  for (const Case& c : cases) {
    const std::string n = c.normal;
    const ModelFileData data = parseModelFile(block(
        "b", "none", "VERTEX\n0 0 0 " + n + "\n0 2 0 " + n + "\n-2 0 0 " + n + "\nINDEX\n0 1 2 0 0 1 0 0 1\n"));
    const ModelBlock& b = data.blocks[0];
    for (int v = 0; v < 3; ++v) expectVector(&b.tangents[3 * v], c.tangent);
  }
}

TEST(ModelFile, DegenerateTextureCoordinatesStillGiveAUnitTangent) {
  const ModelFileData data = parseModelFile(block(
      "b", "none", "VERTEX\n0 0 0 1 0 0\n0 1 0 1 0 0\n0 0 1 1 0 0\nINDEX\n0 1 2 0 0 0 0 0 0\n"));
  // All corners share one texture coordinate, so no direction can be derived from them and a plain
  // division would be by zero. The test leaves the direction of the replacement open: any unit
  // vector across the normal passes.
  const ModelBlock& b = data.blocks[0];
  for (int v = 0; v < 3; ++v) {
    const float* t = &b.tangents[3 * v];
    EXPECT_TRUE(std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]));
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f);
    EXPECT_NEAR(t[0], 0.0f, 1e-6f);  // perpendicular to the normal (1, 0, 0)
  }
}

TEST(ModelFile, TreeFollowsParentNamesDepthFirstInFileOrder) {
  const ModelFileData data = parseModelFile(fixture("tree.txt"));
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.blocks.size(), 8u);
  std::string error;
  const std::vector<ModelTreeNode> roots = buildModelTree(data.blocks, &error);
  EXPECT_EQ(error, "");
  // Describes a subtree as name{children}.
  std::function<std::string(const ModelTreeNode&)> describe = [&](const ModelTreeNode& node) {
    // A node holds the index of its block and not the block itself, so it can only be read
    // together with the list the tree was built from.
    std::string text = data.blocks[node.block].name;
    if (node.children.empty()) return text;
    text += "{";
    for (std::size_t i = 0; i < node.children.size(); ++i) text += (i ? "," : "") + describe(node.children[i]);
    return text + "}";
  };
  ASSERT_EQ(roots.size(), 2u);
  // The two trees show seven nodes for eight blocks, so at least one block is in neither, and that
  // is not reported as an error. The name tip occurs under two parents, yet light hangs only below
  // the first.
  EXPECT_EQ(describe(roots[0]), "body{wingL{tip{light}},wingR}");
  EXPECT_EQ(describe(roots[1]), "canopy{tip}");
}

TEST(ModelFile, TreeEdgeCases) {
  // Only blocks whose parent is "none" become roots. Two blocks naming each other are therefore
  // never reached, and neither is a block naming itself; both drop out without endless recursion.
  // In the last case the root is block 1, because its child comes first in the file.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> blocks;  // name, parent
    std::vector<int> rootBlocks;
    std::vector<std::size_t> childCounts;  // per root
  } cases[] = {
      {"no root", {{"a", "b"}, {"b", "a"}}, {}, {}},
      {"self parent is left out", {{"a", "none"}, {"x", "x"}}, {0}, {0}},
      {"a block named none does not adopt the roots", {{"none", "none"}, {"b", "none"}}, {0, 1}, {0, 0}},
      {"child listed before its parent", {{"c", "p"}, {"p", "none"}}, {1}, {1}},
  };
  for (const Case& c : cases) {
    // Names and parent names are all these cases need, so the geometry stays empty.
    std::vector<ModelBlock> blocks(c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].name = c.blocks[i].first;
      blocks[i].parentName = c.blocks[i].second;
    }
    const std::vector<ModelTreeNode> roots = buildModelTree(blocks);
    // Stops the test on a wrong count, because the loop below indexes the expected lists by root.
    ASSERT_EQ(roots.size(), c.rootBlocks.size()) << c.what;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      EXPECT_EQ(roots[i].block, c.rootBlocks[i]) << c.what;
      EXPECT_EQ(roots[i].children.size(), c.childCounts[i]) << c.what;
    }
  }
}

TEST(ModelFile, NestingBeyondTheLimitIsLeftOutAndReported) {
  std::vector<ModelBlock> chain(6);
  chain[0].name = "n0";
  chain[0].parentName = "none";
  for (std::size_t i = 1; i < chain.size(); ++i) {
    chain[i].name = "n" + std::to_string(i);
    chain[i].parentName = "n" + std::to_string(i - 1);
  }
  std::string error;
  // The limit counts the root as a level: n0, n1 and n2 stay, and n3 to n5 are cut off. The caller
  // gets both the shortened tree and the error.
  const std::vector<ModelTreeNode> roots = buildModelTree(chain, &error, 3);
  ASSERT_EQ(roots.size(), 1u);
  ASSERT_EQ(roots[0].children.size(), 1u);
  ASSERT_EQ(roots[0].children[0].children.size(), 1u);
  EXPECT_TRUE(roots[0].children[0].children[0].children.empty());
  EXPECT_EQ(error, "Unterobjekte tiefer als 3 Ebenen verschachtelt");
}

TEST(ModelFile, MalformedFilesAreReportedAndKeepWhatWasRead) {
  const std::string good = block("good", "none", "VERTEX\n0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\nINDEX\n0 1 2 0 0 1 0 0 1\n");
  // A block counts as read once its header is complete through the emission and alpha line. An
  // error before that gives no block, while a later one keeps the block with what it has so far.
  // The keyword itself counts as a value, which is why "MESH a" is short of three.
  struct Case {
    std::string text;
    std::string error;
    std::size_t blocks;
    std::size_t lastBlockIndices;
  } cases[] = {
      {"", "beginnt nicht mit \"MESH\"", 0, 0},
      {"\nMESH a none\n", "beginnt nicht mit \"MESH\"", 0, 0},
      {"MESHY a none\n", "beginnt nicht mit \"MESH\"", 0, 0},
      {"MESH a\n", "Zeile 1: zu wenige Werte (3 erwartet)", 0, 0},
      {"MESH a none\n0 0 0\n0 0\n", "Zeile 3: zu wenige Werte (3 erwartet)", 0, 0},
      {"MESH a none\n0 0 0\n\n", "Zeile 3: leere Zeile", 0, 0},
      {"MESH a none\n0 0 0\n0 0 0\n1 1 1\n1 1 1\n", "Zeile 5: zu wenige Werte (4 erwartet)", 0, 0},
      {"MESH a none\n0 0 0\n0 0 0\n1 1 1\n1 1 1 1\n1 1 1 1\n", "Zeile 6: zu wenige Werte (5 erwartet)", 0, 0},
      {"MESH a none\n0 0 0\n0 0 0\n1 1 1\n1 1 1 1\n1 1 1 1 1\n0\n", "Zeile 7: zu wenige Werte (2 erwartet)", 0, 0},
      {"MESH a none\n0 0 0\n0 0 0\n", "Datei endet mitten im Block \"a\"", 0, 0},
      {"MESH a none\n0 0 0\n0 0 0\n1 1 1\n1 1 1 1\n1 1 1 1 1\n0 1\nnotes\n", "Datei endet vor \"TEXTURE\"", 1, 0},
      {block("a", "none", ""), "Datei endet vor \"VERTEX\"", 1, 0},
      {block("a", "none", "1\nVERTEX\n"), "Zeile 9: zu wenige Werte (2 erwartet)", 1, 0},
      {block("a", "none", "VERTEX\n0 0 0\nINDEX\n"), "Zeile 10: zu wenige Werte (6 erwartet)", 1, 0},
      {block("a", "none", "VERTEX\n0 0 0 0 0 1\n"), "Datei endet vor \"INDEX\"", 1, 0},
      // A trailing blank is not the keyword: the line is read as a vertex.
      {block("a", "none", "VERTEX\nINDEX \n"), "Zeile 10: zu wenige Werte (6 erwartet)", 1, 0},
      {good + "0 1 3 0 0 0 0 0 0\n", "Zeile 15: Vertexindex 3 außerhalb der Vertexliste (3 Vertices)", 1, 3},
      {good + "0 -1 2 0 0 0 0 0 0\n", "Zeile 15: Vertexindex -1 außerhalb der Vertexliste (3 Vertices)", 1, 3},
      {good + "0 1 2 0 0 0 0 0\n", "Zeile 15: zu wenige Werte (9 erwartet)", 1, 3},
      {good + "\n0 1 2 0 0 0 0 0 0\n", "Zeile 15: leere Zeile", 1, 3},
      {good + "   \nMESH b none\n", "Zeile 15: leere Zeile", 1, 3},
      {good + block("b", "none", "VERTEX\nINDEX\n0 0 0 0 0 0 0 0 0\n"),
       "Zeile 25: Vertexindex 0 außerhalb der Vertexliste (0 Vertices)", 2, 0},
  };
  for (const Case& c : cases) {
    const ModelFileData data = parseModelFile(c.text);
    // The whole message is compared, line number included, so rewording one in the parser means
    // changing it here too.
    EXPECT_EQ(data.error, c.error) << c.text;
    ASSERT_EQ(data.blocks.size(), c.blocks) << c.text;
    // The count was checked above, so back() is reached only when there is a last block. A
    // triangle with a bad index must add none of its corners: the good block stays at 3 indices
    // even where the first two corners were in range.
    if (c.blocks > 0) {
      EXPECT_EQ(data.blocks.back().indices.size(), c.lastBlockIndices) << c.text;
    }
  }
}

TEST(ModelFile, AcceptsWindowsLineEndsTrailingBlankLinesAndLongLines) {
  std::string text = fixture("split.txt");
  std::string windows;
  for (char c : text) {
    // Puts a carriage return before each line feed. If the parser kept it, keywords such as VERTEX
    // would no longer match their lines.
    if (c == '\n') windows += '\r';
    windows += c;
  }
  const std::string padding(300, ' ');
  // The extra triangle repeats coordinates its vertices already have, so it adds no copy and the
  // count stays at 8. The 300 blanks must neither cut the line nor count as further values.
  const std::string longLine = "0 1 2 0 0 1 0 1 1" + padding + "\n";
  // Blank lines are accepted here because nothing but blanks follows them; a blank line with more
  // data behind it is an error.
  const std::string cases[] = {windows, text + "\n\n  \n", text + longLine};
  for (const std::string& variant : cases) {
    const ModelFileData data = parseModelFile(variant);
    EXPECT_EQ(data.error, "");
    ASSERT_EQ(data.blocks.size(), 1u);
    EXPECT_EQ(data.blocks[0].vertexCount(), 8);
  }
}

TEST(ModelFile, MalformedNumbersReadAsZeroAndTabsDoNotSeparate) {
  // The unreadable "x" gives 0 and does not reject the line. In the second vertex "4\t5" is one
  // value that reads as 4, so the position is (4, 6, 7); with the tab as a separator it would be
  // (4, 5, 6).
  const ModelFileData data = parseModelFile(block("b", "none", "VERTEX\nx 2 3 0 0 1\n4\t5 6 7 0 0 1\nINDEX\n"));
  ASSERT_EQ(data.error, "");
  const ModelBlock& b = data.blocks[0];
  expectVector(&b.positions[0], {0, 2, 3, 1});
  expectVector(&b.positions[4], {4, 6, 7, 1});
}

}  // namespace

namespace {

// A square of two triangles that run along their shared edge in opposite directions,
// as the sky's faces are cut: 0-1-2 and 2-3-0 share the edge 0-2.
ModelBlock square() {
  ModelBlock block;
  // The corners run counter-clockwise seen from +Z, matching the normal, so the signed areas in
  // the test below come out positive.
  const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  for (const auto& c : corners) {
    // The factor 37.3 has no exact float, so edge points computed differently in the two triangles
    // would be likely to show a rounding difference.
    block.positions.insert(block.positions.end(), {c[0] * 100.0f, c[1] * 37.3f, -100.0f, 1.0f});
    block.normals.insert(block.normals.end(), {0.0f, 0.0f, 1.0f});
    block.tangents.insert(block.tangents.end(), {1.0f, 0.0f, 0.0f});
    block.texCoords.insert(block.texCoords.end(), {c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f});
  }
  block.indices = {0, 1, 2, 2, 3, 0};
  return block;
}

}  // namespace

TEST(ModelFile, SubdividedTrianglesCoverTheSameSurfaceWithoutCracks) {
  // Thirds and sevenths are not exact in binary, unlike halves and sixty-fourths, so both kinds of
  // step are covered.
  for (int pieces : {2, 3, 7, 64}) {
    SCOPED_TRACE(pieces);
    const ModelBlock block = square();
    const ModelBlock fine = subdivideTriangles(block, pieces);
    // Rows of 1, 2, up to pieces + 1 points add up to this: 2 pieces give 3 * 4 / 2 = 6. The two
    // large triangles do not share their points, hence twice as many vertices in all.
    const int perTriangle = (pieces + 1) * (pieces + 2) / 2;
    ASSERT_EQ(fine.vertexCount(), 2 * perTriangle);
    ASSERT_EQ(fine.normals.size(), fine.positions.size() / 4 * 3);
    ASSERT_EQ(fine.texCoords.size(), fine.positions.size() / 4 * 2);
    // Each large triangle becomes pieces squared small ones: with 2 pieces that is 4 each, 8
    // together and 24 indices.
    ASSERT_EQ(fine.indices.size(), static_cast<std::size_t>(2 * pieces * pieces * 3));

    // Every small triangle faces the way its large one does, and together they cover
    // its area exactly.
    double area = 0.0;
    for (std::size_t t = 0; t < fine.indices.size(); t += 3) {
      const float* a = &fine.positions[4 * fine.indices[t]];
      const float* b = &fine.positions[4 * fine.indices[t + 1]];
      const float* c = &fine.positions[4 * fine.indices[t + 2]];
      // This is twice the signed area in the XY plane, which is enough because all points have the
      // same z. A flipped triangle gives a negative value and a collapsed one gives zero, and both
      // fail.
      const double cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      ASSERT_GT(cross, 0.0) << "triangle " << t / 3;
      area += cross / 2.0;
    }
    // The square is 2 * 100 wide and 2 * 37.3 high.
    EXPECT_NEAR(area, 200.0 * 74.6, 1e-2);

    // The points of the shared edge are the same floats in both triangles, whichever way
    // each runs along it, and the large triangles' corners are kept exactly.
    auto onDiagonal = [&](int first) {
      std::vector<std::vector<float>> points;
      // Relies on the points of the first large triangle being stored before those of the second,
      // perTriangle of them each.
      for (int v = first; v < first + perTriangle; ++v) {
        const float* p = &fine.positions[4 * v];
        // On the edge from corner 0 to corner 2 both scaled coordinates are equal. The nearest
        // other points, at 64 pieces, are 2/64 = 0.03125 off, far above the tolerance.
        if (std::fabs(p[0] / 100.0f - p[1] / 37.3f) < 1e-4f) {
          points.push_back({p[0], p[1], fine.texCoords[2 * v], fine.texCoords[2 * v + 1]});
        }
      }
      // The triangles run along the edge in opposite directions, so the points are sorted by x
      // before they can be compared.
      std::sort(points.begin(), points.end());
      return points;
    };
    const auto fromFirst = onDiagonal(0);
    ASSERT_EQ(fromFirst.size(), static_cast<std::size_t>(pieces + 1));
    // Compared exactly and not within a tolerance: even a last-digit difference between the two
    // sides can open a crack along the edge. The texture coordinates are included, so the picture
    // does not jump there either.
    EXPECT_EQ(fromFirst, onDiagonal(perTriangle));
    EXPECT_EQ(fromFirst.front(), (std::vector<float>{-100.0f, -37.3f, 0.0f, 0.0f}));
    EXPECT_EQ(fromFirst.back(), (std::vector<float>{100.0f, 37.3f, 1.0f, 1.0f}));
  }
  // One piece a side, or fewer, leaves the block as it is.
  EXPECT_EQ(subdivideTriangles(square(), 1).indices, square().indices);
  EXPECT_EQ(subdivideTriangles(square(), 0).positions, square().positions);
}
