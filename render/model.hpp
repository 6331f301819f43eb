// Mesh models read from model files: a tree of sub-objects with their own
// transforms, materials and GL buffers, drawn lit into the scene and flat into the glow.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/frame_context.hpp"
#include "foundation/matrix4.hpp"
#include "render/drawable_object.hpp"
#include "render/shader_library.hpp"

class btCollisionShape;
class btRigidBody;

// Surface values of one sub-object, uploaded as a unit before it is drawn.
struct Material {
  float diffuseColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float specColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float ref = 0.0f;
  float spec = 0.0f;
  float hard = 0.0f;
  float alpha = 0.0f;
  float emit = 0.0f;  // the shield's collapse raises it while racing
  int colorTexture = -1;   // -1: none; the surface then takes its colour from diffuseColor alone
  int normalTexture = -1;
  bool ownNormalMap = false;  // false: normalTexture is the neutral one, a single value everywhere

  // Uploads the values into `program` (which must be in use) and binds the
  // colour map on unit 0 and, when the program samples one, the normal map on unit 1.
  void apply(GLuint program) const;
};

// One "MESH" block of a model file with its children. Owns its GL objects until
// releaseGL; destroying the record frees those it still holds, and the children.
class SubObject {
 public:
  SubObject() = default;
  // Needs the GL context while the record holds GL objects.
  ~SubObject();
  SubObject(const SubObject&) = delete;
  SubObject& operator=(const SubObject&) = delete;

  std::string name;
  Matrix4 transform;            // relative to the parent
  SubObject* parent = nullptr;  // null at the top level
  std::vector<std::unique_ptr<SubObject>> children;
  int childCount = -1;
  int indexCount = 0;
  Material material;
  GLuint positionBuffer = 0;
  GLuint normalBuffer = 0;
  GLuint glowPositionBuffer = 0;
  GLuint glowIndexBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint texCoordBuffer = 0;
  GLuint tangentBuffer = 0;
  GLuint vertexArray = 0;
  GLuint glowVertexArray = 0;
  GLint mainProgram = -1;
  GLint glowProgram = 0;
  float radius = 0.0f;  // farthest vertex from the own origin, before the transform
  bool released = false;
  // Client-side copies for the array drawing mode.
  std::vector<std::uint32_t> indices, glowIndices;
  std::vector<float> positions, glowPositions;  // 4 floats per vertex
  std::vector<float> tangents;                  // 3
  std::vector<float> normals;                   // 3
  std::vector<float> texCoords;                 // 2

  // Draws this sub-object and its children under the world matrix of the parent.
  // drawLit needs mainProgram in use, drawGlow glowProgram.
  void drawLit(const Matrix4& parentMatrix);
  void drawGlow(const Matrix4& parentMatrix);
  // Deletes the GL objects, textures and client-side copies, also of the children.
  void releaseGL();
};

// A drawable made of sub-objects. Subclasses (the ship, suns, health boxes) are
// loaded through loadModelFileAs with their own class.
class Model : public DrawableObject {
 public:
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  // Frees the sub-object records with the GL objects they still hold (needs the GL
  // context then); the physics body is not the model's to free.
  virtual ~Model() = default;

  btCollisionShape* collisionShape = nullptr;  // not owned; set with the physics body
  btRigidBody* rigidBody = nullptr;            // not owned here
  float mass = 0.0f;
  Matrix4 transform;      // placement in the world
  bool released = false;  // GL objects deleted; a released model draws nothing
  std::vector<std::unique_ptr<SubObject>> roots;
  GLuint mainProgram = 0;  // lit pass
  GLuint glowProgram = 0;  // glow pass

  int rootCount() const { return static_cast<int>(roots.size()); }

  // Lit pass with mainProgram.
  void draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;
  // Glow pass with glowProgram; the lights are not used.
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;
  // The lit pass into the program in use (the shield draws its shell through its own program).
  void drawLit(const Matrix4& camera, const Matrix4& projection, const Lights& lights);
  // Makes `program` the lit program of the model and of every sub-object. It must give
  // its inputs the attribute places of the program the model was loaded with.
  void setLitProgram(GLuint program);
  // The first sub-object of this name, depth first in file order; null when none.
  SubObject* findSubObject(const std::string& name) const;
  // Marks the model released and deletes the GL objects of every sub-object.
  void releaseGL();

 protected:
  // Whether the lit pass draws this top-level sub-object (every one, unless a model
  // knows better).
  virtual bool rootInView(std::size_t, const Matrix4&, const Matrix4&) const { return true; }
};

// The sky: lit once a corner of its finely cut faces (loadSkyModel), so a face out of
// view is not drawn, which spares its corners' lighting.
class SkyModel : public Model {
 public:
  // Notes each face's corners for the view test; called once the model is loaded.
  void noteFaceBounds();

 protected:
  bool rootInView(std::size_t root, const Matrix4& camera, const Matrix4& projection) const override;

 private:
  // Per top-level sub-object: the eight corners of its box, in its own space; none
  // for a sub-object with children (always drawn).
  std::vector<std::vector<Vector4>> faceCorners_;
};

// Reads a model file into `model` (its roots and both programs). False, with a
// line on standard error, when the file cannot be opened or holds no sub-object.
// `pieces` above 1 cuts every triangle into pieces x pieces (subdivideTriangles).
bool loadModelInto(Model& model, const std::string& path, GLuint glowProgram, GLuint mainProgram, int pieces = 1);
// Model files are parsed once per run and kept (a changed file is parsed again);
// these forget the kept files and count them.
void forgetParsedModels();
std::size_t parsedModelCount();

// The model of a file as an object of class T (Model or a subclass), or null.
template <class T>
T* loadModelFileAs(const std::string& path, GLuint glowProgram, GLuint mainProgram) {
  T* object = new T();
  if (!loadModelInto(*object, path, glowProgram, mainProgram)) {
    delete object;
    return nullptr;
  }
  return object;
}

// A model file as a plain Model, or null when it cannot be opened.
Model* loadModelFile(const std::string& path, GLuint glowProgram, GLuint mainProgram);

// The sky's model: its lighting is worked out once a corner, so its faces are cut finely
// enough for the suns' glare to look the same as when it was worked out once a pixel.
SkyModel* loadSkyModel(const std::string& path, GLuint program);
