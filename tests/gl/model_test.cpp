// Models from model files on a real GL context: the uploaded tree, textures from
// the data directory, lookup, both drawing passes (through vertex arrays and
// through client arrays) read back from an off-screen buffer, materials, release.
#include "render/model.hpp"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/debug_switches.hpp"
#include "gl_context.hpp"

namespace {

// SF_FIXTURES_DIR has to be an absolute path: SetUpTestSuite changes the working directory, and a
// relative one would then be looked up in the wrong place.
std::string fixture(const std::string& name) { return std::string(SF_FIXTURES_DIR) + "/models/" + name; }

// Dereferences what the library returns, so it may be called only after SetUpTestSuite has run
// ShaderLibrary::loadAll.
GLuint program(ShaderSlot slot) { return ShaderLibrary::program(slot)->program; }

// Saves a 4 x 4 opaque picture of one colour through DevIL. A failed save is a fatal assertion,
// but that leaves only this function; the caller goes on.
void writePicture(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
  unsigned char texels[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) {
    texels[4 * i] = r;
    texels[4 * i + 1] = g;
    texels[4 * i + 2] = b;
    texels[4 * i + 3] = 255;
  }
  ILuint image = 0;
  ilGenImages(1, &image);
  ilBindImage(image);
  ilTexImage(4, 4, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, texels);
  // DevIL refuses by default to save over an existing file, so a picture left by an earlier run
  // would otherwise fail the save.
  ilEnable(IL_FILE_OVERWRITE);
  ASSERT_TRUE(ilSaveImage(path.c_str())) << path;
  ilDeleteImages(1, &image);
}

// The suite works in a directory of its own whose "data" holds the pictures the fixtures name.
class ModelTest : public testing::Test {
 protected:
  // The order matters: the GL context comes before the shaders, the old directory is noted before
  // the first chdir, and the pictures are written last because their relative paths must land in
  // the work directory.
  static void SetUpTestSuite() {
    testsupport::glContext();
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer) ? buffer : ".";
    ASSERT_EQ(chdir(SF_SOURCE_DIR), 0);
    // googletest allows one stdout capture at a time, so this one is ended before a test begins
    // its own. The text is dropped.
    testing::internal::CaptureStdout();
    ShaderLibrary::loadAll();
    testing::internal::GetCapturedStdout();
    // The process id keeps test runs going on at the same time out of each other's pictures. The
    // mkdir results are not looked at; the chdir below fails if the directory is missing.
    work_ = testing::TempDir() + "sf_model_test_" + std::to_string(getpid());
    mkdir(work_.c_str(), 0700);
    mkdir((work_ + "/data").c_str(), 0700);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    // 128, 128, 255 is the usual encoding of a normal pointing straight out of the surface, about
    // (0, 0, 1), so these two maps leave the lighting flat.
    writePicture("data/no_normalmap.png", 128, 128, 255);
    writePicture("data/render_test_flat.png", 128, 128, 255);
    writePicture("data/render_test_red.png", 255, 0, 0);
    writePicture("data/render_test_green.png", 0, 255, 0);
  }
  static void TearDownTestSuite() {
    // rmdir removes only empty directories, so a file that a test leaves in data must be listed
    // here or removed by that test. Removing a name that was never written does no harm.
    for (const char* name : {"no_normalmap.png", "render_test_flat.png", "render_test_red.png",
                             "render_test_green.png", "bad.txt"}) {
      std::remove((work_ + "/data/" + name).c_str());
    }
    rmdir((work_ + "/data").c_str());
    rmdir(work_.c_str());
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
  // The switch is global. Resetting it here also covers a test that a fatal assertion ended while
  // client arrays were on.
  void TearDown() override { debugSwitches.drawArrays = false; }

  // Loads quietly (the texture loader reports every picture).
  static Model* load(const std::string& path, ShaderSlot glow = ShaderSlot::GlowMask,
                     ShaderSlot main = ShaderSlot::Std) {
    testing::internal::CaptureStdout();
    // The loader takes the glow program before the main one. The caller owns the result and calls
    // releaseGL before dropping it; stderr is not captured here, so a test can check the error
    // line itself.
    Model* model = loadModelFile(path, program(glow), program(main));
    testing::internal::GetCapturedStdout();
    return model;
  }

  static std::string previous_;
  static std::string work_;
};

std::string ModelTest::previous_;
std::string ModelTest::work_;

// Reads a buffer back from GL and compares it byte for byte with the copy in memory. Call it with
// no vertex array bound: the element buffer binding belongs to the bound vertex array, and the
// unbinding here would change it.
void expectBufferHolds(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
  ASSERT_TRUE(glIsBuffer(buffer));
  std::vector<unsigned char> stored(bytes);
  glBindBuffer(target, buffer);
  GLint size = 0;
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
  // Fatal, because memcmp below reads the full expected length and a different size would make the
  // comparison meaningless.
  ASSERT_EQ(static_cast<std::size_t>(size), bytes);
  if (bytes) glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), stored.data());
  glBindBuffer(target, 0);
  EXPECT_EQ(std::memcmp(stored.data(), data, bytes), 0);
}

// Size of the contents in bytes, as GL counts them: the 32 floats of split.txt's positions give
// 128.
template <class T>
std::size_t bytes(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}

// The first half checks names and links in tree.txt, where body holds wingL, which holds tip,
// which holds light. The second half uses the single sub-object of split.txt to check what was
// uploaded.
TEST_F(ModelTest, UploadsTheTreeWithItsBuffersVertexArraysAndCopies) {
  std::unique_ptr<Model> model(load(fixture("tree.txt")));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->mainProgram, program(ShaderSlot::Std));
  EXPECT_EQ(model->glowProgram, program(ShaderSlot::GlowMask));
  ASSERT_EQ(model->rootCount(), 2);
  const SubObject& body = *model->roots[0];
  EXPECT_EQ(body.name, "body");
  EXPECT_EQ(body.parent, nullptr);
  ASSERT_EQ(body.childCount, 2);
  EXPECT_EQ(body.children[0]->name, "wingL");
  EXPECT_EQ(body.children[0]->parent, &body);
  EXPECT_EQ(body.children[0]->children[0]->children[0]->name, "light");
  EXPECT_EQ(model->roots[1]->childCount, 1);

  std::unique_ptr<Model> strip(load(fixture("split.txt")));
  ASSERT_NE(strip, nullptr);
  const SubObject& sub = *strip->roots[0];
  EXPECT_EQ(sub.mainProgram, static_cast<GLint>(program(ShaderSlot::Std)));
  EXPECT_EQ(sub.glowProgram, static_cast<GLint>(program(ShaderSlot::GlowMask)));
  EXPECT_EQ(sub.indexCount, 12);
  EXPECT_EQ(sub.childCount, 0);
  // Eight vertices of four floats each, 32 floats in all.
  EXPECT_EQ(sub.positions.size(), 8u * 4);
  EXPECT_EQ(sub.indices, sub.glowIndices);
  EXPECT_EQ(sub.positions, sub.glowPositions);
  expectBufferHolds(GL_ELEMENT_ARRAY_BUFFER, sub.indexBuffer, sub.indices.data(), bytes(sub.indices));
  // The glow buffers are compared with the main pass's arrays; the two equalities above make those
  // stand for the glow copies as well.
  expectBufferHolds(GL_ELEMENT_ARRAY_BUFFER, sub.glowIndexBuffer, sub.indices.data(), bytes(sub.indices));
  expectBufferHolds(GL_ARRAY_BUFFER, sub.positionBuffer, sub.positions.data(), bytes(sub.positions));
  expectBufferHolds(GL_ARRAY_BUFFER, sub.glowPositionBuffer, sub.positions.data(), bytes(sub.positions));
  expectBufferHolds(GL_ARRAY_BUFFER, sub.normalBuffer, sub.normals.data(), bytes(sub.normals));
  expectBufferHolds(GL_ARRAY_BUFFER, sub.tangentBuffer, sub.tangents.data(), bytes(sub.tangents));
  expectBufferHolds(GL_ARRAY_BUFFER, sub.texCoordBuffer, sub.texCoords.data(), bytes(sub.texCoords));
  // Equal contents, yet separate buffer objects: the glow pass does not share the main pass's.
  EXPECT_NE(sub.positionBuffer, sub.glowPositionBuffer);

  // Each vertex array carries its own buffers for the program of its pass.
  struct Binding {
    GLuint vertexArray;
    GLuint program;
    const char* attribute;
    GLuint buffer;
    GLuint elements;
  } bindings[] = {
      {sub.vertexArray, program(ShaderSlot::Std), "vertex", sub.positionBuffer, sub.indexBuffer},
      {sub.vertexArray, program(ShaderSlot::Std), "normal", sub.normalBuffer, sub.indexBuffer},
      {sub.vertexArray, program(ShaderSlot::Std), "tangent", sub.tangentBuffer, sub.indexBuffer},
      {sub.vertexArray, program(ShaderSlot::Std), "texCoord", sub.texCoordBuffer, sub.indexBuffer},
      {sub.glowVertexArray, program(ShaderSlot::GlowMask), "vertex", sub.glowPositionBuffer, sub.glowIndexBuffer},
  };
  for (const Binding& b : bindings) {
    // Binding the vertex array makes its recorded state current, so the queries below read what
    // the upload stored in it and not what the last draw left behind.
    glBindVertexArray(b.vertexArray);
    const GLint location = glGetAttribLocation(b.program, b.attribute);
    // A location of -1 means the linked program has no such active attribute; cast to unsigned it
    // would be an invalid index for the queries below.
    ASSERT_NE(location, -1) << b.attribute;
    GLint enabled = 0, buffer = 0, elements = 0;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_TRUE(enabled) << b.attribute;
    EXPECT_EQ(static_cast<GLuint>(buffer), b.buffer) << b.attribute;
    EXPECT_EQ(static_cast<GLuint>(elements), b.elements) << b.attribute;
  }
  glBindVertexArray(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  model->releaseGL();
  strip->releaseGL();
}

// Captures the output itself instead of calling load, because the loader's lines are the evidence:
// red and then green are both read as colour maps, and green is the one kept.
TEST_F(ModelTest, TexturesComeFromTheDataDirectoryAndTheLastLineOfAKindWins) {
  testing::internal::CaptureStdout();
  std::unique_ptr<Model> model(loadModelFile(fixture("textured.txt"), program(ShaderSlot::GlowMask),
                                             program(ShaderSlot::Std)));
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(log,
            "Texture erfolgreich geladen: data\\render_test_red.png\n"
            "Texture erfolgreich geladen: data\\render_test_green.png\n"
            "Texture erfolgreich geladen: data\\render_test_flat.png\n");
  const Material& material = model->roots[0]->material;
  ASSERT_NE(material.colorTexture, -1);
  ASSERT_NE(material.normalTexture, -1);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(material.colorTexture));
  // glGetTexImage writes the whole level, here 4 x 4 texels of 4 bytes, so the array must hold all
  // 64 bytes although two are checked.
  unsigned char texel[4 * 4 * 4];
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  EXPECT_EQ(texel[0], 0);
  EXPECT_EQ(texel[1], 255);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The replaced red map is not kept alive.
  EXPECT_FALSE(glIsTexture(static_cast<GLuint>(material.colorTexture - 1)));
  model->releaseGL();

  // quad.txt names no pictures: the colour map stays at -1, which means none, while the normal map
  // falls back to the flat default picture.
  std::unique_ptr<Model> plain(load(fixture("quad.txt")));
  EXPECT_EQ(plain->roots[0]->material.colorTexture, -1);
  EXPECT_NE(plain->roots[0]->material.normalTexture, -1) << "data\\no_normalmap.png";
  plain->releaseGL();
}

// tree.txt has two sub-objects called tip. The search goes down through wingL first, so that one
// is found. Names are compared with their case, and an empty name matches nothing.
TEST_F(ModelTest, FindsSubObjectsDepthFirst) {
  std::unique_ptr<Model> model(load(fixture("tree.txt")));
  ASSERT_NE(model, nullptr);
  const SubObject* tip = model->findSubObject("tip");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->parent->name, "wingL") << "the first of two of that name";
  const SubObject* light = model->findSubObject("light");
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->parent, tip);
  EXPECT_EQ(model->findSubObject("canopy"), model->roots[1].get());
  EXPECT_EQ(model->findSubObject("lost"), nullptr) << "its parent does not exist";
  EXPECT_EQ(model->findSubObject("Tip"), nullptr);
  EXPECT_EQ(model->findSubObject(""), nullptr);
  // A model without roots must answer the lookup with null as well.
  Model empty;
  EXPECT_EQ(empty.findSubObject("tip"), nullptr);
  model->releaseGL();
}

TEST_F(ModelTest, MissingAndMalformedFilesGiveNoModelAndOneLine) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(loadModelFile("data\\no_such_model.txt", program(ShaderSlot::GlowMask), program(ShaderSlot::Std)),
            nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler beim Laden der Datei data\\no_such_model.txt\n");

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load. The lower-case keyword is the fault; the path is given with a backslash below, which the
  // loader must accept and repeat unchanged in its message.
  std::ofstream("data/bad.txt") << "mesh quad none\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(load("data\\bad.txt"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler in Modelldatei data\\bad.txt: beginnt nicht mit \"MESH\"\n");

  // A fault in the second block keeps the first.
  std::ifstream quad(fixture("quad.txt"));
  std::string text((std::istreambuf_iterator<char>(quad)), std::istreambuf_iterator<char>());
  std::ofstream("data/bad.txt") << text << "MESH broken quad\n0 0\n";
  testing::internal::CaptureStderr();
  std::unique_ptr<Model> kept(load("data\\bad.txt"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Fehler in Modelldatei data\\bad.txt: Zeile 19: zu wenige Werte (3 erwartet)\n");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->rootCount(), 1);
  EXPECT_EQ(kept->roots[0]->indexCount, 6);
  kept->releaseGL();
}

// A derived model that counts its glow calls and draws the normal pass instead, to show that the
// loader builds the type asked for.
struct TestSun : Model {
  int glowCalls = 0;
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override {
    ++glowCalls;
    draw(camera, projection, lights);
  }
};

TEST_F(ModelTest, LoadsIntoTheClassItIsAskedFor) {
  testing::internal::CaptureStdout();
  std::unique_ptr<TestSun> sun(
      loadModelFileAs<TestSun>(fixture("quad.txt"), program(ShaderSlot::GlowMask), program(ShaderSlot::Std)));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->rootCount(), 1);
  EXPECT_EQ(sun->mainProgram, program(ShaderSlot::Std));
  // Called through the base class, so the count rises only if the object really is a TestSun and
  // the call is virtual.
  DrawableObject& drawable = *sun;
  drawable.drawGlow(Matrix4(), Matrix4(), Lights{});
  EXPECT_EQ(sun->glowCalls, 1);
  sun->releaseGL();
  EXPECT_EQ(loadModelFileAs<TestSun>("data\\absent.txt", 0, 0), nullptr);
}

// An off-screen target of 64 x 64 pixels for reading pictures back.
class Target {
 public:
  // Leaves the frame buffer bound: draws, clear and picture work on it for as long as the object
  // lives. Colour is 8 bits per channel, so pixels read back as stored.
  Target() {
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glGenRenderbuffers(2, renderBuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderBuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, SIZE, SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderBuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderBuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, SIZE, SIZE);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderBuffers_[1]);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, SIZE, SIZE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }
  // Gives the default frame buffer and a 1024 x 768 viewport back to whatever runs next.
  ~Target() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, renderBuffers_);
    glDeleteFramebuffers(1, &frameBuffer_);
    glViewport(0, 0, 1024, 768);
  }
  // Depth is cleared too. With GL's default depth test, a second draw of the same mesh at equal
  // depth would otherwise be rejected.
  void clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  std::vector<unsigned char> picture() {
    std::vector<unsigned char> pixels(SIZE * SIZE * 4);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  // Rows start at the bottom, as glReadPixels delivers them: (32, 32) is byte 4 * (32 * 64 + 32) =
  // 8320. The pointer leads into p, which must outlive it.
  static const unsigned char* at(const std::vector<unsigned char>& p, int x, int y) { return &p[4 * (y * SIZE + x)]; }

  static constexpr int SIZE = 64;

 private:
  GLuint frameBuffer_ = 0;
  GLuint renderBuffers_[2] = {0, 0};
};

// The red quad, two units wide, four units in front of a camera at the origin.
struct QuadScene {
  Matrix4 camera;
  Matrix4 projection = Matrix4::perspective(60.0f, 1.0f, 1.0f, 100.0f);
  Lights lights{};
  std::unique_ptr<Model> model;

  // Loads by itself because load is a protected member of ModelTest, out of reach for this struct.
  QuadScene() {
    testing::internal::CaptureStdout();
    model.reset(loadModelFile(fixture("quad.txt"), program(ShaderSlot::GlowMask), program(ShaderSlot::Std)));
    testing::internal::GetCapturedStdout();
    // At distance 4 a 60 degree view reaches 4 * tan 30 = 2.31 units from the centre. The quad's
    // half width of 1 is 0.433 of that, or 13.9 of 32 pixels, hence the span from 18 to 45 that
    // the lit test relies on.
    model->transform = Matrix4::translate(Matrix4(), Vector3{0.0f, 0.0f, -4.0f});
    // The quad stands at z = -4, so a light at z = 6 shines on the side that the camera sees.
    lights[0] = Vector3{0.0f, 0.0f, 6.0f};
  }
  // Frees the GL objects while the model still exists; the unique_ptr deletes the model itself
  // afterwards.
  ~QuadScene() { model->releaseGL(); }
};

// Draws one scene three times into the same target: through vertex arrays, through client arrays,
// and with the light moved behind the quad.
TEST_F(ModelTest, LitPassDrawsTheMeshLitAndLeavesTheBackground) {
  QuadScene scene;
  Target target;
  target.clear(0.0f, 0.0f, 0.5f);
  scene.model->draw(scene.camera, scene.projection, scene.lights);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<unsigned char> lit = target.picture();

  const unsigned char* centre = Target::at(lit, 32, 32);
  EXPECT_GT(centre[0], 230) << "the red material, facing the light";
  EXPECT_LT(centre[1], 30);
  EXPECT_LT(centre[2], 30);
  // The four corners, and a point below the quad's lower edge.
  for (const auto& corner : {std::pair<int, int>{2, 2}, {61, 2}, {2, 61}, {61, 61}, {32, 4}}) {
    const unsigned char* background = Target::at(lit, corner.first, corner.second);
    EXPECT_EQ(background[0], 0);
    EXPECT_EQ(background[1], 0);
    // The background's blue of 0.5 is 127.5 in 8 bits and is expected back as 128.
    EXPECT_EQ(background[2], 128);
  }
  // Just inside and just outside the quad's edge (it spans pixels 18 to 45).
  EXPECT_GT(Target::at(lit, 20, 32)[0], 200);
  EXPECT_EQ(Target::at(lit, 15, 32)[0], 0);

  // The same picture through client-side arrays.
  debugSwitches.drawArrays = true;
  target.clear(0.0f, 0.0f, 0.5f);
  scene.model->draw(scene.camera, scene.projection, scene.lights);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Exact equality over the whole picture: both draw modes must feed the shader the same vertices
  // in the same order.
  EXPECT_EQ(target.picture(), lit);

  // With the only light behind it, the quad is left with the faint fill light.
  debugSwitches.drawArrays = false;
  scene.lights[0] = Vector3{0.0f, 0.0f, -10.0f};
  target.clear(0.0f, 0.0f, 0.5f);
  scene.model->draw(scene.camera, scene.projection, scene.lights);
  const std::vector<unsigned char> dark = target.picture();
  // An integer threshold: the lit centre is above 230, so the limit is at least 57.
  EXPECT_LT(Target::at(dark, 32, 32)[0], Target::at(lit, 32, 32)[0] / 4);
  EXPECT_GT(Target::at(dark, 32, 32)[0], 0);
}

// The background is white because the mask is black: a dark centre shows that the quad was
// covered, a white corner that nothing else was.
TEST_F(ModelTest, GlowPassCoversWithTheMaskWhateverTheDrawMode) {
  QuadScene scene;
  Target target;
  for (bool arrays : {false, true}) {
    debugSwitches.drawArrays = arrays;
    target.clear(1.0f, 1.0f, 1.0f);
    scene.model->drawGlow(scene.camera, scene.projection, scene.lights);
    const std::vector<unsigned char> glow = target.picture();
    EXPECT_EQ(Target::at(glow, 32, 32)[0], 0) << arrays;
    EXPECT_EQ(Target::at(glow, 32, 32)[1], 0) << arrays;
    EXPECT_EQ(Target::at(glow, 2, 2)[0], 255) << arrays;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelTest, ChildWorldMatrixIsParentWorldTimesOwnTransform) {
  std::unique_ptr<Model> model(load(fixture("child.txt")));
  ASSERT_NE(model, nullptr);
  model->transform = Matrix4::translate(Matrix4(), Vector3{0.0f, 5.0f, 0.0f});
  Target target;
  // The sums checked below: the hand's scale takes x = 1 to 2, the arm's move makes it 3, and the
  // model's own transform lifts y to 5. In the other order x would come out as 4.
  model->draw(Matrix4(), Matrix4::perspective(60.0f, 1.0f, 1.0f, 100.0f), Lights{});
  // The hand is drawn last: its matrix is still in the program.
  Matrix4 world;
  // Uniform values stay in the program after the draw, so the last matrix set can be read back
  // here.
  glGetUniformfv(program(ShaderSlot::Std), glGetUniformLocation(program(ShaderSlot::Std), "model"), world.m);
  const Vector4 point = Matrix4::transform(world, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(point.x, 3.0f) << "scaled by 2 first, then moved by the arm";
  EXPECT_FLOAT_EQ(point.y, 5.0f);
  EXPECT_FLOAT_EQ(point.z, 0.0f);
  model->releaseGL();
}

TEST_F(ModelTest, MaterialUploadsItsValuesAndBindsItsMaps) {
  std::unique_ptr<Model> model(load(fixture("child.txt")));
  const GLuint std = program(ShaderSlot::Std);
  const Material& material = model->roots[0]->children[0]->material;
  // glUniform calls act on the program in use, so it must be current before apply runs.
  glUseProgram(std);
  material.apply(std);
  float diffuse[4], value = 0.0f;
  glGetUniformfv(std, glGetUniformLocation(std, "diffuseColor"), diffuse);
  EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(diffuse[2], 0.0f);
  EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
  glGetUniformfv(std, glGetUniformLocation(std, "emit"), &value);
  EXPECT_FLOAT_EQ(value, 0.5f);
  glGetUniformfv(std, glGetUniformLocation(std, "hard"), &value);
  EXPECT_FLOAT_EQ(value, 30.0f);
  GLint bound = 0;
  // Unit 1 holds the normal map and unit 0 the colour map. Binding queries answer for the active
  // unit, so it is chosen first.
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, material.normalTexture);
  // Without a colour map the surface samples white: the material colour shows as it is.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  unsigned char texel[4] = {0, 0, 0, 0};
  // The whole level is written, so these four bytes suffice only because the white texture is a
  // single texel.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  EXPECT_EQ(texel[0], 255);
  EXPECT_EQ(texel[3], 255);

  // A program without a normal map or emission leaves unit 1 alone.
  const GLuint plain = program(ShaderSlot::GlowMask);
  // A fresh texture put on unit 1 as a marker: if apply bound anything there, the query below
  // would return another name.
  GLuint marker = 0;
  glGenTextures(1, &marker);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, marker);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(plain);
  material.apply(plain);
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), marker);
  // Unit 1 is emptied and unit 0 made active again, so that later tests start from the usual
  // state.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  glDeleteTextures(1, &marker);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  model->releaseGL();
}

TEST_F(ModelTest, ReleaseDeletesEveryGLObjectDownTheTree) {
  std::unique_ptr<Model> model(load(fixture("child.txt")));
  SubObject& arm = *model->roots[0];
  SubObject& hand = *arm.children[0];
  // The names are copied before the release so that GL can still be asked about them whatever the
  // release does to the members.
  const GLuint buffers[] = {hand.indexBuffer,  hand.positionBuffer,     hand.normalBuffer,   hand.texCoordBuffer,
                            hand.tangentBuffer, hand.glowPositionBuffer, hand.glowIndexBuffer};
  const GLuint arrays[] = {hand.vertexArray, hand.glowVertexArray};
  const GLuint normalMap = static_cast<GLuint>(hand.material.normalTexture);
  model->releaseGL();
  EXPECT_TRUE(model->released);
  EXPECT_TRUE(arm.released);
  EXPECT_TRUE(hand.released);
  for (GLuint buffer : buffers) EXPECT_FALSE(glIsBuffer(buffer));
  for (GLuint array : arrays) EXPECT_FALSE(glIsVertexArray(array));
  EXPECT_FALSE(glIsTexture(normalMap));
  EXPECT_EQ(hand.material.normalTexture, -1);
  EXPECT_EQ(hand.material.colorTexture, -1);
  EXPECT_TRUE(hand.positions.empty() && hand.glowPositions.empty() && hand.indices.empty() &&
              hand.glowIndices.empty() && hand.normals.empty() && hand.tangents.empty() && hand.texCoords.empty());
  EXPECT_EQ(model->findSubObject("hand"), &hand) << "the records stay";

  // Drawing what is released does nothing, in either mode.
  Target target;
  // Black, so that any pixel a released model still drew at the centre would show.
  target.clear(0.0f, 0.0f, 0.0f);
  for (bool mode : {false, true}) {
    debugSwitches.drawArrays = mode;
    model->draw(Matrix4(), Matrix4(), Lights{});
    model->drawGlow(Matrix4(), Matrix4(), Lights{});
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The temporary picture lives until the end of this full expression, long enough for the pointer
  // that at returns.
  EXPECT_EQ(Target::at(target.picture(), 32, 32)[0], 0);
}

}  // namespace

// A model file is parsed once: the next load of it builds its own GL objects from the
// kept parse, with the same geometry; a file whose text changed (same size, as a quick
// rewrite would leave it) is parsed anew.
TEST_F(ModelTest, TheSameFileIsParsedOnceAndEachLoadOwnsItsBuffers) {
  std::ifstream source(fixture("split.txt"));
  const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  const std::string path = "data/parse_once.txt";
  std::ofstream(path) << text;
  // Earlier tests may have left parses behind, and the counts below are absolute, so the store has
  // to start out empty.
  forgetParsedModels();

  std::unique_ptr<Model> first(load(path));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(parsedModelCount(), 1u);
  std::unique_ptr<Model> second(load(path));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(parsedModelCount(), 1u);
  const SubObject& a = *first->roots[0];
  const SubObject& b = *second->roots[0];
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.normals, b.normals);
  EXPECT_EQ(a.tangents, b.tangents);
  EXPECT_EQ(a.texCoords, b.texCoords);
  EXPECT_NE(a.positionBuffer, b.positionBuffer);
  EXPECT_NE(a.vertexArray, b.vertexArray);
  // Releasing the first model must leave the second's buffers alone, although both came from one
  // parse.
  first->releaseGL();
  expectBufferHolds(GL_ARRAY_BUFFER, b.positionBuffer, b.positions.data(), bytes(b.positions));

  std::string moved = text;
  // The match begins at the line break, so the vertex's x is one character further on. Swapping
  // one digit keeps the file's length the same.
  const std::size_t vertexLine = moved.find("\n2 1 0 0 0 1");
  ASSERT_NE(vertexLine, std::string::npos);
  moved[vertexLine + 1] = '3';  // the last vertex moves from x = 2 to x = 3
  std::ofstream(path) << moved;
  std::unique_ptr<Model> third(load(path));
  ASSERT_NE(third, nullptr);
  const std::vector<float>& positions = third->roots[0]->positions;
  // The largest of all position values is looked for, so the check does not depend on where the
  // loader puts the moved vertex.
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 3.0f);
  // Still one: the new parse takes the place of the old one for this path.
  EXPECT_EQ(parsedModelCount(), 1u);

  second->releaseGL();
  third->releaseGL();
  // The suite's clean-up does not list this file, and its rmdir of data would fail if it stayed.
  std::remove(path.c_str());
  forgetParsedModels();
  EXPECT_EQ(parsedModelCount(), 0u);
}
