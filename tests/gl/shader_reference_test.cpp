// The cheaper shaders against the ones they replaced: the same object drawn with the
// game's program and with the earlier source (tests/fixtures/shaders_before) into a
// 32-bit float target must give the same picture, bit for bit or within the stated
// tolerance where only the order of floating-point operations changed.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.hpp"
#include "objects/shield.hpp"
#include "render/model.hpp"
#include "render/shader_library.hpp"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

std::string before(const std::string& name) { return std::string(SF_FIXTURES_DIR) + "/shaders_before/" + name; }

// A program from a vertex shader (the game's or an earlier one) and an earlier fragment
// shader, with the scene programs' two outputs.
GLuint referenceProgram(const std::string& vertex, const std::string& fragmentBefore) {
  auto record = std::make_unique<ShaderProgram>();
  testing::internal::CaptureStdout();
  record->vertexShader = compileShaderFile(vertex, GL_VERTEX_SHADER);
  record->fragmentShader =
      compileShaderFile(before(fragmentBefore), GL_FRAGMENT_SHADER);
  linkShaderProgram(*record, {"fragColor", "mbControll"});
  testing::internal::GetCapturedStdout();
  return record->program;
}

// A float colour target with depth, the size of the screen, both outputs attached.
class FloatTarget {
 public:
  FloatTarget() {
    glGenTextures(2, colour_);
    for (GLuint texture : colour_) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, WIDTH, HEIGHT, 0, GL_RGBA, GL_FLOAT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, WIDTH, HEIGHT);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_[0], 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, colour_[1], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ~FloatTarget() {
    glDeleteFramebuffers(1, &frameBuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(2, colour_);
  }
  bool complete() {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
  }
  void begin() {
    static const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glDrawBuffers(2, both);
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Both outputs, one after the other, row by row.
  std::vector<float> end() {
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    std::vector<float> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 8);
    for (int i = 0; i < 2; ++i) {
      glBindTexture(GL_TEXTURE_2D, colour_[i]);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data() + static_cast<std::size_t>(i) * WIDTH * HEIGHT * 4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
  }

 private:
  GLuint frameBuffer_ = 0;
  GLuint colour_[2] = {0, 0};
  GLuint depth_ = 0;
};

struct Difference {
  float largest = 0.0f;  // largest absolute difference of a channel
  int differing = 0;     // channels that differ at all
  int lit = 0;           // channels of the new picture above 0.01
};

Difference compare(const std::vector<float>& now, const std::vector<float>& before) {
  Difference d;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const float delta = std::fabs(now[i] - before[i]);
    if (!(delta == 0.0f)) ++d.differing;
    d.largest = std::max(d.largest, std::isnan(delta) ? 1e30f : delta);
    d.lit += now[i] > 0.01f;
  }
  return d;
}

class ShaderReference : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ShaderLibrary::loadAll();
  }
  static void TearDownTestSuite() { ShaderLibrary::releaseAll(); }

  static void expectSameAttributes(GLuint a, GLuint b) {
    for (const char* name : {"vertex", "normal", "tangent", "texCoord"}) {
      EXPECT_EQ(glGetAttribLocation(a, name), glGetAttribLocation(b, name)) << name;
    }
  }

  Matrix4 projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
};

// The shield as the chase camera sees it, with sets of wall contacts: none, fresh ones
// among expired ones in any order, and all thirty live. Expired hits multiply by exactly
// one in the old loop, so skipping them changes nothing; without a live hit the game
// draws with the program that has no contact loop at all.
TEST_F(ShaderReference, ShieldDrawsTheSamePictureWithAndWithoutLiveHits) {
  std::unique_ptr<Model> shell(loadModelFile("data\\schutzschild.txt",
                                             ShaderLibrary::program(ShaderSlot::GlowMask)->program,
                                             ShaderLibrary::program(ShaderSlot::Shield)->program));
  ASSERT_TRUE(shell) << "the shell model is missing from the runtime directory";
  const GLuint game = ShaderLibrary::program(ShaderSlot::Shield)->program;
  const GLuint earlier = referenceProgram("shader\\shield.vert", "shield.frag");
  const GLuint quiet = ShaderLibrary::shieldWithoutHits();
  ASSERT_NE(quiet, 0u) << "the shield without the contact loop did not link";
  expectSameAttributes(game, earlier);
  expectSameAttributes(game, quiet);
  FloatTarget target;
  ASSERT_TRUE(target.complete());

  testsupport::glContext();
  frame.now = 300.0;
  const Matrix4 camera = Matrix4::translate(Matrix4(), Vector3{0.0f, 0.3f, -6.0f});
  Lights lights{};
  lights[0] = Vector3{0.0f, 40.0f, 10.0f};
  lights[1] = Vector3{-30.0f, -5.0f, -60.0f};

  struct Case {
    const char* name;
    std::vector<int> live;  // indices of hits 0.1 s to 0.4 s old; the others expired
  };
  const Case cases[] = {
      {"no live hit", {}},
      {"the newest hits live", {27, 28, 29}},
      {"live hits among expired ones", {3, 11, 12, 20, 29}},
      {"every hit live", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                          25, 26, 27, 28, 29}},
  };
  for (const Case& c : cases) {
    Shield shield(*shell);
    for (int i = 0; i < Shield::HIT_COUNT; ++i) {
      const float angle = 0.7f * static_cast<float>(i);
      shield.hits[static_cast<std::size_t>(i)] =
          ShieldHit{1.5f * std::cos(angle), 0.4f * std::sin(2.0f * angle), 1.4f * std::sin(angle), 100.0};
    }
    for (std::size_t k = 0; k < c.live.size(); ++k) {
      shield.hits[static_cast<std::size_t>(c.live[k])].time = 300.0 - 0.1 - 0.3 * static_cast<double>(k) / 30.0;
    }
    std::vector<float> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      const GLuint program = pass == 0 ? game : earlier;
      shell->setLitProgram(program);
      shield.program = program;
      shield.quietProgram = pass == 0 ? quiet : 0;
      target.begin();
      glEnable(GL_DEPTH_TEST);
      shield.draw(camera, projection, lights);
      pictures[pass] = target.end();
      if (pass == 0) {
        EXPECT_EQ(shell->mainProgram, c.live.empty() ? quiet : game) << c.name;
      }
    }
    const Difference d = compare(pictures[0], pictures[1]);
    EXPECT_EQ(d.differing, 0) << c.name << ": largest difference " << d.largest;
    EXPECT_GT(d.lit, 20000) << c.name << ": the shell is on screen";
  }
  shell->setLitProgram(game);
  shell->releaseGL();
  glDeleteProgram(earlier);
}

// The shield's own shell has no normal map and a hardness of 80: the game draws it with
// the plain programs, which read the neutral normal once a corner and raise the glint to
// its power by squaring. Against the earlier program, with and without live hits and
// with suns on either side, where the glints show: the squaring rounds differently from
// a power taken through logarithms, by far less than a step of the screen.
TEST_F(ShaderReference, PlainShellDrawsTheShellsPictureWithItsGlints) {
  std::unique_ptr<Model> shell(loadModelFile("data\\schutzschild.txt",
                                             ShaderLibrary::program(ShaderSlot::GlowMask)->program,
                                             ShaderLibrary::program(ShaderSlot::Shield)->program));
  ASSERT_TRUE(shell) << "the shell model is missing from the runtime directory";
  ASSERT_EQ(Shield::plainPower(*shell), 80) << "the shell is plain";
  const GLuint plain[2] = {ShaderLibrary::plainShield(false), ShaderLibrary::plainShield(true)};
  ASSERT_NE(plain[0], 0u);
  ASSERT_NE(plain[1], 0u);
  const GLuint earlier = referenceProgram("shader\\shield.vert", "shield.frag");
  expectSameAttributes(ShaderLibrary::program(ShaderSlot::Shield)->program, plain[0]);
  expectSameAttributes(ShaderLibrary::program(ShaderSlot::Shield)->program, plain[1]);
  FloatTarget target;
  ASSERT_TRUE(target.complete());

  frame.now = 300.0;
  struct Case {
    const char* name;
    bool live;
    Matrix4 camera;
    Lights lights;
  };
  Lights twoSuns{};
  twoSuns[0] = Vector3{0.0f, 40.0f, 10.0f};
  twoSuns[1] = Vector3{-30.0f, -5.0f, -60.0f};
  Lights fiveSuns{};
  fiveSuns[0] = Vector3{8.0f, 3.0f, 30.0f};
  fiveSuns[1] = Vector3{-20.0f, 12.0f, 25.0f};
  fiveSuns[2] = Vector3{3.0f, -40.0f, 5.0f};
  fiveSuns[3] = Vector3{200.0f, 90.0f, -150.0f};
  fiveSuns[4] = Vector3{-6.0f, 1.0f, 18.0f};
  const Matrix4 behind = Matrix4::translate(Matrix4(), Vector3{0.0f, 0.3f, -6.0f});
  const Matrix4 turned =
      Matrix4::multiply(Matrix4::rotate(40.0f, Matrix4(), Vector3{0.2f, 1.0f, 0.0f}), behind);
  const Case cases[] = {
      {"no live hit, two suns", false, behind, twoSuns},
      {"live hits, two suns", true, behind, twoSuns},
      {"no live hit, five suns in front, turned", false, turned, fiveSuns},
      {"live hits, five suns in front", true, behind, fiveSuns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shield shield(*shell);
    for (int i = 0; i < Shield::HIT_COUNT; ++i) {
      const float angle = 0.7f * static_cast<float>(i);
      shield.hits[static_cast<std::size_t>(i)] =
          ShieldHit{1.5f * std::cos(angle), 0.4f * std::sin(2.0f * angle), 1.4f * std::sin(angle), 100.0};
    }
    if (c.live) {
      for (int i = 25; i < Shield::HIT_COUNT; ++i) shield.hits[static_cast<std::size_t>(i)].time = 299.8;
    }
    // The plain programs, the earlier one, and the plain ones without a sun: the glints
    // are what the first two show beyond the third.
    std::vector<float> pictures[3];
    for (int pass = 0; pass < 3; ++pass) {
      shield.program = pass != 1 ? ShaderLibrary::program(ShaderSlot::Shield)->program : earlier;
      shield.quietProgram = pass != 1 ? ShaderLibrary::shieldWithoutHits() : 0;
      shield.plainProgram = pass != 1 ? plain[1] : 0;
      shield.plainQuietProgram = pass != 1 ? plain[0] : 0;
      shell->setLitProgram(shield.program);
      target.begin();
      glEnable(GL_DEPTH_TEST);
      shield.draw(c.camera, projection, pass != 2 ? c.lights : Lights{});
      pictures[pass] = target.end();
      if (pass == 0) {
        EXPECT_EQ(shell->mainProgram, plain[c.live ? 1 : 0]);
      }
    }
    const Difference d = compare(pictures[0], pictures[1]);
    double sum = 0.0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) sum += std::fabs(pictures[0][i] - pictures[1][i]);
    const double mean = sum / static_cast<double>(pictures[0].size());
    const float glints = compare(pictures[1], pictures[2]).largest;
    EXPECT_LE(d.largest, 1e-4f) << d.differing << " channels differ";
    EXPECT_LE(mean, 1e-7);
    EXPECT_GT(d.lit, 20000) << "the shell is on screen";
    EXPECT_GT(glints, 0.1f) << "the suns' glints are on screen";
    std::printf("%s: largest %.6f, mean %.9f, %d channels differ, brightest glint %.3f\n", c.name, d.largest, mean,
                d.differing, glints);
  }
  shell->setLitProgram(ShaderLibrary::program(ShaderSlot::Shield)->program);
  shell->releaseGL();
  glDeleteProgram(earlier);
}

// A shell is plain only when every part has the neutral normal map and all share one
// whole-number hardness from 1 to 127: the plain programs know no other.
TEST_F(ShaderReference, OnlyAPlainShellTakesThePlainPrograms) {
  struct Part {
    float hard;
    bool ownNormalMap;
  };
  struct Case {
    const char* name;
    std::vector<Part> parts;  // the first is the root, the others its children
    int power;
  };
  const Case cases[] = {
      {"one plain part", {{80.0f, false}}, 80},
      {"the lowest power, shared with a child", {{1.0f, false}, {1.0f, false}}, 1},
      {"127", {{127.0f, false}}, 127},
      {"a normal map of its own", {{80.0f, true}}, 0},
      {"a child with a normal map of its own", {{80.0f, false}, {80.0f, true}}, 0},
      {"a child with another hardness", {{80.0f, false}, {40.0f, false}}, 0},
      {"a fraction", {{80.5f, false}}, 0},
      {"below 1", {{0.5f, false}}, 0},
      {"above 127", {{128.0f, false}}, 0},
      {"not a number", {{std::nanf(""), false}}, 0},
  };
  for (const Case& c : cases) {
    Model shell;
    auto root = std::make_unique<SubObject>();
    root->material.hard = c.parts[0].hard;
    root->material.ownNormalMap = c.parts[0].ownNormalMap;
    for (std::size_t i = 1; i < c.parts.size(); ++i) {
      auto child = std::make_unique<SubObject>();
      child->material.hard = c.parts[i].hard;
      child->material.ownNormalMap = c.parts[i].ownNormalMap;
      root->children.push_back(std::move(child));
    }
    shell.roots.push_back(std::move(root));
    EXPECT_EQ(Shield::plainPower(shell), c.power) << c.name;
  }
}

// The sky lit once a corner of its finely cut faces against the sky lit once a pixel:
// the camera turned and moved, five suns, one slot empty, and views towards a sun's
// glare, across the faces' edges and at each face. The light changes smoothly across the
// sky, so the corners' interpolation stays within 8/255 of a channel anywhere and 1/255 on
// average; a face left out of view where it shows would leave a hole far beyond that.
TEST_F(ShaderReference, SkyLitPerCornerDrawsThePictureLitPerPixel) {
  const GLuint game = ShaderLibrary::program(ShaderSlot::Skybox)->program;
  std::unique_ptr<SkyModel> sky(loadSkyModel("data\\skybox.txt", game));
  const GLuint earlier = referenceProgram(before("skybox.vert"), "skybox.frag");
  std::unique_ptr<Model> skyBefore(loadModelFile("data\\skybox.txt", earlier, earlier));
  ASSERT_TRUE(sky && skyBefore) << "the skybox model is missing from the runtime directory";
  FloatTarget target;
  ASSERT_TRUE(target.complete());

  Lights lights{};
  lights[0] = Vector3{120.0f, 40.0f, 150.0f};
  lights[1] = Vector3{-18.8f, 120.9f, 970.3f};
  lights[3] = Vector3{-459.3f, 157.5f, 2020.2f};
  lights[4] = Vector3{-568.3f, 262.9f, -3100.7f};
  struct View {
    const char* name;
    float degrees;
    Vector3 axis;
    Vector3 at;
  } views[] = {
      {"turned and moved", 35.0f, {0.3f, 1.0f, 0.1f}, {40.0f, -12.0f, 300.0f}},
      // Next to the first sun, which stands in the middle of the view: its glare fills it.
      {"into a sun's glare", 0.0f, {0.0f, 1.0f, 0.0f}, {-120.0f, -40.0f, -200.0f}},
      {"along the faces' corner", 45.0f, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      // Straight at each face: the faces out of view are left out, none in view.
      {"ahead", 0.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"behind", 180.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"left", 90.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"right", -90.0f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"up", 90.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"down, rolled", -90.0f, {1.0f, 0.0f, 0.3f}, {5.0f, 0.0f, 0.0f}},
  };
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    Matrix4 camera = Matrix4::rotate(view.degrees, Matrix4(), view.axis);
    camera = Matrix4::multiply(camera, Matrix4::translate(Matrix4(), view.at));
    std::vector<float> pictures[2];
    Model* models[2] = {sky.get(), skyBefore.get()};
    for (int pass = 0; pass < 2; ++pass) {
      target.begin();
      glEnable(GL_DEPTH_TEST);
      models[pass]->draw(camera, projection, lights);
      pictures[pass] = target.end();
    }
    const Difference d = compare(pictures[0], pictures[1]);
    double sum = 0.0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) sum += std::fabs(pictures[0][i] - pictures[1][i]);
    const double mean = sum / static_cast<double>(pictures[0].size());
    EXPECT_LE(d.largest, 8.0f / 255.0f) << d.differing << " channels differ";
    EXPECT_LE(mean, 1.0 / 255.0);
    EXPECT_GT(d.lit, WIDTH * HEIGHT) << "the sky fills the view";
    std::printf("%s: largest %.5f, mean %.6f\n", view.name, d.largest, mean);
  }
  sky->releaseGL();
  skyBefore->releaseGL();
  glDeleteProgram(earlier);
}

// The sky drawn after the opaque objects instead of before them: the depth test keeps
// the nearer of the two at every pixel in either order, so both outputs stay as they
// were. The ship and a rock near the camera, and a sun so far off that part of it lies
// behind the sky's depth and is hidden in both orders.
TEST_F(ShaderReference, SkyDrawnAfterTheOpaqueObjectsGivesTheSamePicture) {
  const GLuint skyProgram = ShaderLibrary::program(ShaderSlot::Skybox)->program;
  const GLuint glow = ShaderLibrary::program(ShaderSlot::GlowMask)->program;
  const GLuint lit = ShaderLibrary::program(ShaderSlot::Std)->program;
  std::unique_ptr<Model> sky(loadModelFile("data\\skybox.txt", skyProgram, skyProgram));
  std::unique_ptr<Model> ship(loadModelFile("data\\starship_out.txt", glow, lit));
  std::unique_ptr<Model> rock(loadModelFile("data\\asteroid.txt", glow, lit));
  std::unique_ptr<Model> sun(loadModelFile("data\\sonne.txt", glow, lit));
  ASSERT_TRUE(sky && ship && rock && sun) << "a model is missing from the runtime directory";
  rock->transform = Matrix4::scale(Matrix4::translate(Matrix4(), Vector3{-4.0f, 1.5f, -12.0f}), Vector3{2.0f, 2.0f, 2.0f});
  // Centred beyond the far plane, big enough to reach in front of the sky's depth (199
  // units from the camera with the game's near and far planes): a ring of it lies behind.
  sun->transform =
      Matrix4::scale(Matrix4::translate(Matrix4(), Vector3{25.0f, 15.0f, -201.5f}), Vector3{15.0f, 15.0f, 15.0f});
  FloatTarget target;
  ASSERT_TRUE(target.complete());

  const Matrix4 camera = Matrix4::translate(Matrix4(), Vector3{0.0f, -0.75f, -3.5f});
  Lights lights{};
  lights[0] = Vector3{120.0f, 40.0f, 150.0f};
  lights[1] = Vector3{25.0f, 15.0f, -201.5f};
  lights[2] = Vector3{-459.3f, 157.5f, 2020.2f};

  Model* const opaque[] = {ship.get(), sun.get(), rock.get()};
  std::vector<float> pictures[3];
  for (int pass = 0; pass < 3; ++pass) {
    target.begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (pass == 0) sky->draw(camera, projection, lights);
    if (pass != 2) {
      for (Model* model : opaque) model->draw(camera, projection, lights);
    }
    if (pass != 0) sky->draw(camera, projection, lights);
    pictures[pass] = target.end();
  }
  const Difference d = compare(pictures[1], pictures[0]);
  EXPECT_EQ(d.differing, 0) << "largest difference " << d.largest;
  EXPECT_GT(compare(pictures[1], pictures[2]).differing, WIDTH * HEIGHT / 20) << "the objects are on screen";
  for (Model* model : {sky.get(), ship.get(), rock.get(), sun.get()}) model->releaseGL();
}

}  // namespace
