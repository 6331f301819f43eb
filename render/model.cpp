// Model loading (upload of parsed model files into buffers and vertex arrays) and
// model drawing: the lit pass with materials, the glow pass, lookup and release.
#include "render/model.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/host_path.hpp"
#include "render/gl_errors.hpp"
#include "render/model_file.hpp"
#include "render/texture_loader.hpp"

namespace {

// 1 x 1 stand-ins bound where a sub-object has no picture of its own: white
// lets the material colour show as it is, and the flat normal leaves the
// surface normal unchanged.
GLuint fallbackTexture(GLuint& name, const unsigned char (&texel)[4]) {
  // A kept name can outlive its GL context; glIsTexture then says no and the texel is made again.
  // Making it leaves it bound to the active texture unit.
  if (name != 0 && glIsTexture(name)) return name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  return name;
}

GLuint whiteTexture() {
  static GLuint name = 0;
  static const unsigned char WHITE[4] = {255, 255, 255, 255};
  return fallbackTexture(name, WHITE);
}

GLuint flatNormalTexture() {
  static GLuint name = 0;
  // With the usual decoding c / 255 * 2 - 1, 128 gives about 0.004 and 255 gives 1, so the normal
  // points straight out of the surface.
  static const unsigned char FLAT[4] = {128, 128, 255, 255};
  return fallbackTexture(name, FLAT);
}

template <class T>
GLuint makeBuffer(GLenum target, const std::vector<T>& data) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  // An empty array still gets a valid buffer name, with a store of zero bytes, so the caller needs
  // no special case for missing normals or texture coordinates.
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(),
               GL_STATIC_DRAW);
  // For GL_ELEMENT_ARRAY_BUFFER this also clears the binding of the current vertex array, so no
  // vertex array that is still needed may be bound during the call.
  glBindBuffer(target, 0);
  return buffer;
}

// Records one tightly packed float attribute in the vertex array that is bound now.
// glVertexAttribPointer remembers the buffer bound at that moment, so unbinding GL_ARRAY_BUFFER
// later does no harm.
void pointAttribute(GLuint program, const char* name, GLuint buffer, GLint size) {
  const GLint location = glGetAttribLocation(program, name);
  // The linker drops attributes a program does not use; such a one has no location and is left out
  // of the vertex array.
  if (location == -1) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Loads the block's textures into its material: a later line of a kind replaces
// the earlier texture, and a block without a normal map gets the neutral one.
void loadTextures(Material& material, const ModelBlock& block) {
  for (const ModelTextureRef& ref : block.textures) {
    int* target = ref.kind == 1 ? &material.colorTexture : ref.kind == 2 ? &material.normalTexture : nullptr;
    // Kinds other than 1 and 2 have no slot in the material and are skipped.
    if (!target) continue;
    int loaded = -1;
    TextureLoader::load(ref.path, loaded);
    // A picture that did not load leaves the earlier texture of its kind in place; the old one is
    // deleted only once its successor exists.
    if (loaded == -1) continue;
    if (*target != -1) {
      const GLuint old = static_cast<GLuint>(*target);
      glDeleteTextures(1, &old);
    }
    *target = loaded;
    // Set only for a normal map named by the block, so the neutral map loaded below does not count
    // as the model's own.
    if (ref.kind == 2) material.ownNormalMap = true;
  }
  if (material.normalTexture == -1) TextureLoader::load("data\\no_normalmap.png", material.normalTexture);
}

// Turns one parsed block into a drawable record without parent or children; attach links it later.
// The block is used up: its arrays are moved out, so the caller must pass a copy it can spare.
std::unique_ptr<SubObject> uploadBlock(ModelBlock& block, GLuint glowProgram, GLuint mainProgram) {
  auto sub = std::make_unique<SubObject>();
  sub->name = block.name;
  sub->transform = block.transform;
  sub->mainProgram = static_cast<GLint>(mainProgram);
  sub->glowProgram = static_cast<GLint>(glowProgram);
  sub->radius = block.radius;

  Material& m = sub->material;
  for (int a = 0; a < 4; ++a) {
    m.diffuseColor[a] = block.material.diffuseColor[a];
    m.specColor[a] = block.material.specColor[a];
  }
  m.ref = block.material.ref;
  m.spec = block.material.spec;
  m.hard = block.material.hard;
  m.alpha = block.material.alpha;
  m.emit = block.material.emit;
  loadTextures(m, block);

  // The lit and glow passes each hold their own arrays and buffers with equal contents. The first
  // is copied and the second takes the block's storage, so the copy has to come before the move.
  sub->indices = block.indices;
  sub->glowIndices = std::move(block.indices);
  sub->positions = block.positions;
  sub->glowPositions = std::move(block.positions);
  sub->tangents = std::move(block.tangents);
  sub->normals = std::move(block.normals);
  sub->texCoords = std::move(block.texCoords);
  // Serves both passes, since glowIndices holds the same list. It stays set after releaseGL has
  // emptied the arrays, which is why drawing checks the released flag first.
  sub->indexCount = static_cast<int>(sub->indices.size());

  // Element buffers bind into the current vertex array: keep the default one current.
  glBindVertexArray(0);
  sub->indexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, sub->indices);
  sub->glowIndexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, sub->glowIndices);
  sub->positionBuffer = makeBuffer(GL_ARRAY_BUFFER, sub->positions);
  sub->glowPositionBuffer = makeBuffer(GL_ARRAY_BUFFER, sub->glowPositions);
  sub->tangentBuffer = makeBuffer(GL_ARRAY_BUFFER, sub->tangents);
  sub->normalBuffer = makeBuffer(GL_ARRAY_BUFFER, sub->normals);
  sub->texCoordBuffer = makeBuffer(GL_ARRAY_BUFFER, sub->texCoords);

  glGenVertexArrays(1, &sub->vertexArray);
  glBindVertexArray(sub->vertexArray);
  // The locations come from mainProgram as it is now and stay fixed in the vertex array; see
  // setLitProgram.
  pointAttribute(mainProgram, "vertex", sub->positionBuffer, 4);
  pointAttribute(mainProgram, "normal", sub->normalBuffer, 3);
  pointAttribute(mainProgram, "tangent", sub->tangentBuffer, 3);
  pointAttribute(mainProgram, "texCoord", sub->texCoordBuffer, 2);
  // The element buffer binding is part of the vertex array, so it is made while the array is
  // bound, and the array is unbound before other buffers are touched.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sub->indexBuffer);
  glBindVertexArray(0);

  glGenVertexArrays(1, &sub->glowVertexArray);
  glBindVertexArray(sub->glowVertexArray);
  // The glow pass takes positions only; it needs neither material nor normals.
  pointAttribute(glowProgram, "vertex", sub->glowPositionBuffer, 4);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sub->glowIndexBuffer);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return sub;
}

std::unique_ptr<SubObject> attach(const ModelTreeNode& node, std::vector<std::unique_ptr<SubObject>>& flat,
                                  SubObject* parent) {
  // Moves the record out of its slot, leaving null there, so a block may appear only once in the
  // tree. node.block must be an index into flat.
  std::unique_ptr<SubObject> sub = std::move(flat[static_cast<std::size_t>(node.block)]);
  sub->parent = parent;
  // The children get a plain pointer to their parent, which stays valid because the record lives
  // on the heap and only its owning pointer moves.
  for (const ModelTreeNode& child : node.children) sub->children.push_back(attach(child, flat, sub.get()));
  sub->childCount = static_cast<int>(sub->children.size());
  return sub;
}

// Depth first, a node before its children: where names repeat, the first in that order is found.
SubObject* findIn(SubObject& sub, const std::string& name) {
  if (sub.name == name) return &sub;
  for (auto& child : sub.children) {
    if (SubObject* found = findIn(*child, name)) return found;
  }
  return nullptr;
}

// glUniform writes into the program in use, so program must be current already. A name the program
// lacks gives location -1, which GL ignores.
void uploadMatrix(GLuint program, const char* name, const Matrix4& matrix) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, matrix.data());
}

template <class T>
void freeArray(std::vector<T>& array) {
  // Swapping with an empty vector gives the memory back; clear() alone would keep the capacity.
  std::vector<T>().swap(array);
}

// A name of 0 was never made or is already given back: no GL call, so that a record
// built without a GL context can be destroyed without one.
void deleteBuffer(GLuint& buffer) {
  if (buffer == 0) return;
  glDeleteBuffers(1, &buffer);
  buffer = 0;
}

void deleteVertexArray(GLuint& array) {
  if (array == 0) return;
  glDeleteVertexArrays(1, &array);
  array = 0;
}

void deleteTexture(int& texture) {
  // Textures use -1 for none, unlike buffers and vertex arrays, which use 0. Resetting it makes a
  // second call do nothing.
  if (texture == -1) return;
  const GLuint name = static_cast<GLuint>(texture);
  glDeleteTextures(1, &name);
  texture = -1;
}

}  // namespace

// Sets the material's uniforms and textures for the next draw. The program must be in use; colour
// goes to unit 0, the normal map to unit 1, and unit 0 is active again on return.
void Material::apply(GLuint program) const {
  const GLint diffuseLocation = glGetUniformLocation(program, "diffuseColor");
  const GLint specColorLocation = glGetUniformLocation(program, "specColor");
  const GLint refLocation = glGetUniformLocation(program, "ref");
  const GLint specLocation = glGetUniformLocation(program, "spec");
  const GLint hardLocation = glGetUniformLocation(program, "hard");
  const GLint alphaLocation = glGetUniformLocation(program, "alpha");
  const GLint colorLocation = glGetUniformLocation(program, "texture_color");
  const GLint normalLocation = glGetUniformLocation(program, "texture_normal");
  const GLint emitLocation = glGetUniformLocation(program, "emit");

  glUniform4fv(diffuseLocation, 1, diffuseColor);
  glUniform4fv(specColorLocation, 1, specColor);
  glUniform1f(refLocation, ref);
  glUniform1f(specLocation, spec);
  glUniform1f(hardLocation, hard);
  glUniform1f(alphaLocation, alpha);
  if (emitLocation != -1) glUniform1f(emitLocation, emit);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTexture != -1 ? static_cast<GLuint>(colorTexture) : whiteTexture());
  TextureLoader::applyFilter(false);
  glUniform1i(colorLocation, 0);

  // A program that reads no normal map leaves unit 1 untouched.
  if (normalLocation != -1) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, normalTexture != -1 ? static_cast<GLuint>(normalTexture) : flatNormalTexture());
    TextureLoader::applyFilter(false);
    glUniform1i(normalLocation, 1);
    glActiveTexture(GL_TEXTURE0);
  }
}

// Draws this sub-object and then its children, handing each child the combined matrix. The caller
// must have mainProgram in use, as Model::draw arranges.
void SubObject::drawLit(const Matrix4& parentMatrix) {
  if (released) return;
  const GLuint program = static_cast<GLuint>(mainProgram);
  // The first factor applies first: the sub-object's own transform, then that of its parent.
  const Matrix4 world = Matrix4::multiply(transform, parentMatrix);
  uploadMatrix(program, "model", world);

  if (!debugSwitches.drawArrays) {
    glBindVertexArray(vertexArray);
    material.apply(program);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
  } else {
    // Client memory: no vertex array and no buffer may be bound.
    glBindVertexArray(0);
    // With a buffer bound, GL would read the pointers below as offsets into that buffer instead of
    // as addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    struct Attribute {
      const char* name;
      GLint size;
      const std::vector<float>* copy;
    };
    const Attribute attributes[4] = {
        {"vertex", 4, &positions}, {"normal", 3, &normals}, {"tangent", 3, &tangents}, {"texCoord", 2, &texCoords}};
    GLint enabled[4];
    int enabledCount = 0;
    for (const Attribute& attribute : attributes) {
      const GLint location = glGetAttribLocation(program, attribute.name);
      // Locations are asked for on each draw here, and an attribute without data stays disabled so
      // that GL does not read through a null pointer.
      if (location == -1 || attribute.copy->empty()) continue;
      glEnableVertexAttribArray(static_cast<GLuint>(location));
      glVertexAttribPointer(static_cast<GLuint>(location), attribute.size, GL_FLOAT, GL_FALSE, 0,
                            attribute.copy->data());
      enabled[enabledCount++] = location;
    }
    material.apply(program);
    reportGLError();
    if (!indices.empty()) glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, indices.data());
    // These enables belong to the default vertex array and would outlive the draw, pointing at
    // vectors that may since have been freed.
    for (int i = 0; i < enabledCount; ++i) glDisableVertexAttribArray(static_cast<GLuint>(enabled[i]));
  }

  for (auto& child : children) child->drawLit(world);
}

// Like drawLit but without material; Model::drawGlow puts the glow program in use and uploads
// camera and projection first.
void SubObject::drawGlow(const Matrix4& parentMatrix) {
  if (released) return;
  const Matrix4 world = Matrix4::multiply(transform, parentMatrix);
  uploadMatrix(static_cast<GLuint>(glowProgram), "model", world);
  reportGLError();
  glBindVertexArray(glowVertexArray);
  reportGLError();
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  reportGLError();
  glBindVertexArray(0);
  reportGLError();
  for (auto& child : children) child->drawGlow(world);
}

namespace {

// The sub-object's own GL objects, not its children's.
void deleteGLObjects(SubObject& sub) {
  // Each helper resets the name it deletes, so running this from releaseGL and again from the
  // destructor deletes nothing twice.
  deleteVertexArray(sub.vertexArray);
  deleteBuffer(sub.indexBuffer);
  deleteBuffer(sub.positionBuffer);
  deleteBuffer(sub.normalBuffer);
  deleteBuffer(sub.texCoordBuffer);
  deleteBuffer(sub.tangentBuffer);
  deleteVertexArray(sub.glowVertexArray);
  deleteBuffer(sub.glowPositionBuffer);
  deleteBuffer(sub.glowIndexBuffer);
  deleteTexture(sub.material.colorTexture);
  deleteTexture(sub.material.normalTexture);
}

}  // namespace

// The children go with their own destructors.
SubObject::~SubObject() { deleteGLObjects(*this); }

// Gives back the GL objects and the client copies of the whole subtree but keeps the records, with
// their names and transforms. Needs the GL context if anything was uploaded.
void SubObject::releaseGL() {
  freeArray(indices);
  freeArray(glowIndices);
  freeArray(positions);
  freeArray(glowPositions);
  freeArray(tangents);
  freeArray(normals);
  freeArray(texCoords);
  deleteGLObjects(*this);
  released = true;
  for (auto& child : children) child->releaseGL();
}

void Model::draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) {
  if (released) return;
  glUseProgram(mainProgram);
  drawLit(camera, projection, lights);
  glUseProgram(0);
}

// Expects mainProgram in use and leaves it so; draw wraps it with glUseProgram. The lights and
// matrices are uploaded once and shared by the sub-objects drawn below.
void Model::drawLit(const Matrix4& camera, const Matrix4& projection, const Lights& lights) {
  if (released) return;
  const GLint lightLocation = glGetUniformLocation(mainProgram, "lightPosition");
  if (lightLocation != -1) {
    float positions[15];
    // Packs five lights as x, y, z triples: light 2, for example, fills positions 6 to 8 of the
    // 15.
    for (int i = 0; i < 5; ++i) {
      positions[3 * i] = lights[i].x;
      positions[3 * i + 1] = lights[i].y;
      positions[3 * i + 2] = lights[i].z;
    }
    glUniform3fv(lightLocation, 5, positions);
  }
  uploadMatrix(mainProgram, "camera", camera);
  uploadMatrix(mainProgram, "persp", projection);
  // Goes by index because rootInView names a root by its place in roots. A root out of view is
  // skipped with its whole subtree.
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (rootInView(i, camera, projection)) roots[i]->drawLit(transform);
  }
}

// Draws each root without a view test; the lights play no part in the glow.
void Model::drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights&) {
  if (released) return;
  glUseProgram(glowProgram);
  uploadMatrix(glowProgram, "camera", camera);
  uploadMatrix(glowProgram, "persp", projection);
  for (auto& root : roots) {
    root->drawGlow(transform);
    reportGLError();
  }
  glUseProgram(0);
  reportGLError();
}

// Changes the program of the model and of each sub-object, since SubObject::drawLit asks its own
// mainProgram for locations. The vertex arrays are not rebuilt, so the new program must have the
// vertex attributes at the same locations as the one given at load.
void Model::setLitProgram(GLuint program) {
  mainProgram = program;
  // An explicit stack replaces recursion; the order of visits does not matter here.
  std::vector<SubObject*> open;
  for (auto& root : roots) open.push_back(root.get());
  while (!open.empty()) {
    SubObject* sub = open.back();
    open.pop_back();
    sub->mainProgram = static_cast<GLint>(program);
    for (auto& child : sub->children) open.push_back(child.get());
  }
}

SubObject* Model::findSubObject(const std::string& name) const {
  for (const auto& root : roots) {
    if (SubObject* found = findIn(*root, name)) return found;
  }
  return nullptr;
}

void Model::releaseGL() {
  // Set before the sub-objects are released, and checked by draw, drawLit and drawGlow. The tree
  // stays, so findSubObject still works afterwards.
  released = true;
  for (auto& root : roots) root->releaseGL();
}

namespace {

// A parsed model file, kept so that the obstacles of a level, which share a few files,
// and the next race do not parse the same text again; a file whose text changed is
// parsed anew.
struct ParsedModel {
  // The file's bytes as last parsed, compared with the file on each load to notice a change.
  std::string text;
  ModelFileData data;
  // Nodes refer to data.blocks by index, so both must come from the same parse.
  std::vector<ModelTreeNode> tree;
  std::string treeError;
};

std::map<std::string, ParsedModel>& parsedModels() {
  static std::map<std::string, ParsedModel> models;
  return models;
}

// The parsed file; null when it cannot be read.
const ParsedModel* parsedModel(const std::string& path) {
  // The file is read on each call, even for a known path; only the parsing is saved.
  std::FILE* file = openGameFile(path, "rb");
  if (!file) return nullptr;
  std::string text;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);

  // References into a std::map survive later insertions, so the returned pointer stays good until
  // this path is parsed again or forgetParsedModels runs.
  ParsedModel& slot = parsedModels()[path];
  // An entry without blocks never counts as a hit, so such a file is parsed anew on each call.
  if (slot.text == text && !slot.data.blocks.empty()) return &slot;
  // Starting from an empty record keeps an old tree error from surviving into the new parse.
  slot = ParsedModel();
  slot.data = parseModelFile(text);
  slot.tree = buildModelTree(slot.data.blocks, &slot.treeError);
  slot.text = std::move(text);
  return &slot;
}

}  // namespace

// Also frees the map's nodes, so pointers from parsedModel end here. Loaded models work on their
// own copies and are not affected.
void forgetParsedModels() { std::map<std::string, ParsedModel>().swap(parsedModels()); }

std::size_t parsedModelCount() { return parsedModels().size(); }

// Returns false when the file cannot be read or yields no blocks, and then leaves the model
// untouched. A file with a fault but some blocks is logged and still loaded with what was parsed.
bool loadModelInto(Model& model, const std::string& path, GLuint glowProgram, GLuint mainProgram, int pieces) {
  const ParsedModel* parsed = parsedModel(path);
  if (!parsed) {
    logErrorLine("Fehler beim Laden der Datei " + path);
    return false;
  }
  // A copy, because uploadBlock moves the arrays out of the blocks; taking them from the kept
  // parse would leave it empty for the next load.
  ModelFileData data = parsed->data;
  const std::string& treeError = parsed->treeError;
  const std::vector<ModelTreeNode>& tree = parsed->tree;
  // A parse error hides a tree error, so one line at most is logged here per load.
  const std::string& fault = data.error.empty() ? treeError : data.error;
  if (!fault.empty()) logErrorLine("Fehler in Modelldatei " + path + ": " + fault);
  if (data.blocks.empty()) return false;

  std::vector<std::unique_ptr<SubObject>> flat;
  flat.reserve(data.blocks.size());
  for (ModelBlock& block : data.blocks) {
    // Replaces the block in this copy only; the kept parse stays undivided.
    if (pieces > 1) block = subdivideTriangles(block, pieces);
    // One record per block in file order, so the block indices in the tree fit flat as well.
    flat.push_back(uploadBlock(block, glowProgram, mainProgram));
  }

  // Roots from an earlier load are destroyed here, and their GL objects with them, only after the
  // new ones have been uploaded.
  model.roots.clear();
  model.roots.reserve(tree.size());
  for (const ModelTreeNode& node : tree) model.roots.push_back(attach(node, flat, nullptr));
  // Blocks outside the tree are not part of the model; their GL objects go with their
  // records as `flat` does.
  model.mainProgram = mainProgram;
  model.glowProgram = glowProgram;
  return true;
}

Model* loadModelFile(const std::string& path, GLuint glowProgram, GLuint mainProgram) {
  return loadModelFileAs<Model>(path, glowProgram, mainProgram);
}

// Each triangle of the sky cut into this many pieces a side: the corners then lie a
// degree or two apart, close enough to follow the suns' glare.
constexpr int SKY_PIECES = 64;

// Returns null when loading fails; otherwise the caller owns the model. One program serves as both
// lit and glow program.
SkyModel* loadSkyModel(const std::string& path, GLuint program) {
  SkyModel* sky = new SkyModel();
  if (!loadModelInto(*sky, path, program, program, SKY_PIECES)) {
    delete sky;
    return nullptr;
  }
  // Needs the loaded roots and their client positions, so it comes after the load and before any
  // releaseGL.
  sky->noteFaceBounds();
  return sky;
}

void SkyModel::noteFaceBounds() {
  // One list per root, in the same order. A list left empty means bounds unknown, and rootInView
  // then lets the root be drawn.
  faceCorners_.assign(roots.size(), {});
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const SubObject& face = *roots[i];
    // The box covers the root's own vertices only, so a root with children gets none and is always
    // drawn. Fewer than four floats do not make a vertex.
    if (!face.children.empty() || face.positions.size() < 4) continue;
    float low[3] = {face.positions[0], face.positions[1], face.positions[2]};
    float high[3] = {low[0], low[1], low[2]};
    // Positions are four floats each and the fourth is not used; the condition skips an incomplete
    // vertex at the end.
    for (std::size_t v = 0; v + 3 < face.positions.size(); v += 4) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], face.positions[v + k]);
        high[k] = std::max(high[k], face.positions[v + k]);
      }
    }
    // The bits of c choose low or high per axis: c = 5 is binary 101, which gives high x, low y
    // and high z.
    for (int c = 0; c < 8; ++c) {
      faceCorners_[i].push_back(
          Vector4{c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2], 1.0f});
    }
  }
}

bool SkyModel::rootInView(std::size_t root, const Matrix4& camera, const Matrix4& projection) const {
  if (root >= faceCorners_.size() || faceCorners_[root].empty()) return true;
  // As the sky's vertex stage places a corner: the camera's turn alone, then the
  // projection. A face is out of view when all its box lies beyond one side.
  Matrix4 turn = camera;
  // Clears the translation along with the rest of the last row and column, leaving only the upper
  // 3 x 3 part.
  turn.m[3] = turn.m[7] = turn.m[11] = 0.0f;
  turn.m[12] = turn.m[13] = turn.m[14] = 0.0f;
  turn.m[15] = 1.0f;
  const Matrix4 toClip = Matrix4::multiply(turn, projection);
  // The same order as in drawLit, so the corners land where the face is drawn. The boxes are in
  // the face's own space and need no update when a transform changes.
  const Matrix4 toWorld = Matrix4::multiply(roots[root]->transform, transform);
  int outside[5] = {0, 0, 0, 0, 0};  // left, right, below, above, behind
  const std::vector<Vector4>& corners = faceCorners_[root];
  for (const Vector4& corner : corners) {
    const Vector4 world = Matrix4::transform(toWorld, corner);
    const float w = world.w != 0.0f ? world.w : 1.0f;
    const Vector4 clip = Matrix4::transform(toClip, Vector4{world.x / w, world.y / w, world.z / w, 1.0f});
    // Each comparison adds 0 or 1. With clip.x = -3 and clip.w = 2, -3 < -2 counts the corner as
    // left of the view.
    outside[0] += clip.x < -clip.w;
    outside[1] += clip.x > clip.w;
    outside[2] += clip.y < -clip.w;
    outside[3] += clip.y > clip.w;
    outside[4] += clip.w <= 0.0f;
  }
  const int all = static_cast<int>(corners.size());
  for (int count : outside) {
    // Only a side that has all eight corners beyond it hides the face; with seven it is drawn. The
    // tests are linear, so the whole box then lies beyond that side. A box that is outside without
    // lying wholly beyond one side is still drawn, which costs time but loses no picture.
    if (count == all) return false;
  }
  return true;
}
