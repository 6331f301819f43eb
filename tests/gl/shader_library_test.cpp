// The fourteen programs built from the real shader sources: build order and log,
// slots, every always-present input of each program's interface, the two fragment
// outputs, release, and the failure path that ends the program.
#include "render/shader_library.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gl_context.hpp"

namespace {

// Shader paths are relative to the working directory: build from the sources.
class SourceDirectory {
 public:
  SourceDirectory() {
    char buffer[4096];
    // The old directory has to be read before the chdir below, because the destructor needs it to
    // go back.
    previous_ = getcwd(buffer, sizeof buffer) ? buffer : ".";
    EXPECT_EQ(chdir(SF_SOURCE_DIR), 0);
  }
  // Going back at the end of the scope keeps later tests' relative paths independent of this one.
  ~SourceDirectory() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  std::string previous_;
};

// The source directory object lives until the function returns, so all of loadAll runs inside the
// source tree. The captured log is dropped here; LogsEveryFileAndLinkInBuildOrder is the test that
// checks it.
void loadAllQuietly() {
  SourceDirectory source;
  testing::internal::CaptureStdout();
  ShaderLibrary::loadAll();
  testing::internal::GetCapturedStdout();
}

// Reads the file in one go. A file that cannot be opened gives an empty string, which the callers'
// prefix check then reports as a mismatch.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and closed
// before a shader compile reads the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The context is requested once per suite, before any test body makes a GL call. ShaderFailureTest
// inherits this and so has it run for its own suite too.
class ShaderLibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::glContext(); }
};

TEST_F(ShaderLibraryTest, LogsEveryFileAndLinkInBuildOrder) {
  // The order of the rows matters, since the whole log is compared as one string. fbCopy.vert
  // stands in three rows because its load is logged anew for each program that uses it.
  const char* pairs[14][2] = {
      {"std.vert", "std.frag"},
      {"partikelShader.vert", "partikelShader.frag"},
      {"skybox.vert", "skybox.frag"},
      {"text.vert", "text.frag"},
      {"streamshader.vert", "streamshader.frag"},
      {"line.vert", "line.frag"},
      {"shield.vert", "shield.frag"},
      {"glow.vert", "glow.frag"},
      {"glowmask.vert", "glowmask.frag"},
      {"motionBlur.vert", "motionBlur.frag"},
      {"textureMenuShader.vert", "textureMenuShader.frag"},
      {"fbCopy.vert", "fbCopy.frag"},
      {"fbCopy.vert", "toneMap.frag"},
      {"fbCopy.vert", "adaptLum.frag"},
  };
  std::string expected;
  for (const auto& pair : pairs) {
    // Each pair gives three lines: vertex file, fragment file, link. Fourteen pairs make 42 lines,
    // and a program's link line must come before the next program's first file.
    expected += std::string("Shader erfolgreich geladen : shader\\") + pair[0] + "\n";
    expected += std::string("Shader erfolgreich geladen : shader\\") + pair[1] + "\n";
    expected += "Shader erfolgreich gelinkt\n";
  }
  // loadAllQuietly would swallow the log, so this test does its steps itself and keeps the
  // captured text.
  SourceDirectory source;
  testing::internal::CaptureStdout();
  ShaderLibrary::loadAll();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST_F(ShaderLibraryTest, EverySlotIsFilledAndOthersAreNull) {
  loadAllQuietly();
  for (int slot = 0; slot < 14; ++slot) {
    const ShaderProgram* record = ShaderLibrary::program(slot);
    ASSERT_NE(record, nullptr) << slot;
    EXPECT_TRUE(glIsProgram(record->program)) << slot;
    // The shader objects must still exist after the link, as each record keeps their names until
    // releaseAll.
    EXPECT_TRUE(glIsShader(record->vertexShader)) << slot;
    EXPECT_TRUE(glIsShader(record->fragmentShader)) << slot;
  }
  // Valid slots are 0 to 13. The first index past the end, one far beyond it and a negative one
  // must all give null.
  EXPECT_EQ(ShaderLibrary::program(14), nullptr);
  EXPECT_EQ(ShaderLibrary::program(100), nullptr);
  EXPECT_EQ(ShaderLibrary::program(-1), nullptr);
  // Lookup by enum and by plain number must reach the same record; AdaptLum is the last slot, 13.
  EXPECT_EQ(ShaderLibrary::program(ShaderSlot::AdaptLum), ShaderLibrary::program(13));
  // The shared vertex file is compiled for each of its three programs.
  EXPECT_NE(ShaderLibrary::program(ShaderSlot::FbCopy)->vertexShader,
            ShaderLibrary::program(ShaderSlot::ToneMap)->vertexShader);
  EXPECT_NE(ShaderLibrary::program(ShaderSlot::ToneMap)->vertexShader,
            ShaderLibrary::program(ShaderSlot::AdaptLum)->vertexShader);
}

// What one program must offer. With sceneOutputs true, the fragment shader must also write
// mbControll at location 1 beside fragColor at 0; with false, mbControll must not be an output at
// all.
struct Interface {
  ShaderSlot slot;
  std::vector<const char*> attributes;
  std::vector<const char*> uniforms;
  bool sceneOutputs;
};

const std::vector<const char*> MODEL_ATTRIBUTES = {"vertex", "normal", "tangent", "texCoord"};
const std::vector<const char*> MODEL_UNIFORMS = {"model", "camera", "persp",  "diffuseColor", "specColor",
                                                 "ref",   "spec",   "hard",   "alpha",        "texture_color"};

// Takes the first list by value, so appending to it leaves the shared MODEL_UNIFORMS unchanged for
// the other rows.
std::vector<const char*> plus(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ShaderLibraryTest, EveryProgramHasItsWholeInterface) {
  loadAllQuietly();
  const Interface interfaces[] = {
      {ShaderSlot::Std, MODEL_ATTRIBUTES, MODEL_UNIFORMS, true},
      // The sky is lit per corner from its faces' normals, without relief: no tangent.
      {ShaderSlot::Skybox, {"vertex", "normal", "texCoord"}, MODEL_UNIFORMS, true},
      {ShaderSlot::Text, {"vertex", "texCoord"}, {"texture_color", "persp", "model", "color"}, false},
      {ShaderSlot::StreamShader,
       {"vertex", "texCoord", "lineColor", "tunnelLength"},
       {"camera", "persp", "pulsLigthPos", "pulsLightDistance", "glowLumOffset", "lumFactor", "wireFrameNet",
        "depthMask", "texture_color", "startRad"},
       false},
      {ShaderSlot::Line, {"vertex", "lineColor"}, {"camera", "persp"}, false},
      {ShaderSlot::Shield, MODEL_ATTRIBUTES,
       plus(MODEL_UNIFORMS, {"collisionPoints", "collisionIntense", "depthMask"}), true},
      {ShaderSlot::Glow, {"vertex", "texCoord"}, {"persp", "model", "texture", "direction", "ddSize"}, false},
      {ShaderSlot::GlowMask, {"vertex"}, {"model", "camera", "persp"}, true},
      {ShaderSlot::MotionBlur,
       {"vertex", "texCoord"},
       {"ortho", "viewProjectionInverse", "lastViewProjection", "blurSampleCount", "colorTexture", "depthTexture",
        "mbInfoTexture"},
       false},
      {ShaderSlot::FbCopy,
       {"vertex", "texCoord"},
       {"ortho", "merge2Tex", "copyColor", "copyColorByAlpha", "copyDepth", "colorTexture", "depthTexture"},
       false},
      {ShaderSlot::Partikel,
       {"curPos", "shipVelosity", "startPos", "shipRotate0", "shipRotate1", "shipRotate2", "startTime",
        "startTimeOffset", "lifeTime", "curParticleVelosity", "lastParticleVelosity", "color"},
       {"camera", "persp", "curTime", "frameTime", "maxStartRadius"},
       true},
      {ShaderSlot::TextureMenu, {"vertex", "uv"}, {"texture", "model", "persp"}, false},
      {ShaderSlot::ToneMap,
       {"vertex", "texCoord"},
       {"ortho", "middleGrey", "maxLuminance", "glowThreshold", "showAlpha", "showGlowAlpha", "showColor", "showGlow",
        "showToneMappedColor", "showToneMappedGlow", "texture", "glowTexture", "lumTexture"},
       false},
      {ShaderSlot::AdaptLum, {"vertex"}, {"ortho", "frameTime", "lastAdaptedLumTexture", "curLumTexture"}, false},
  };
  for (const Interface& expected : interfaces) {
    const int slot = static_cast<int>(expected.slot);
    const GLuint program = ShaderLibrary::program(slot)->program;
    for (const char* name : expected.attributes) {
      // GL gives -1 for a name that is not active, and a linker may drop an input that has no
      // effect on the result. Declaring the name in the source is therefore not enough: the shader
      // has to use it.
      EXPECT_NE(glGetAttribLocation(program, name), -1) << "slot " << slot << " attribute " << name;
    }
    for (const char* name : expected.uniforms) {
      EXPECT_NE(glGetUniformLocation(program, name), -1) << "slot " << slot << " uniform " << name;
    }
    EXPECT_EQ(glGetFragDataLocation(program, "fragColor"), 0) << "slot " << slot;
    // The lookup gives -1 for a name that is no output of the program, which is what the programs
    // without scene outputs must show.
    EXPECT_EQ(glGetFragDataLocation(program, "mbControll"), expected.sceneOutputs ? 1 : -1) << "slot " << slot;
  }
  // The optional model inputs are present in the lit program as well.
  const GLuint std = ShaderLibrary::program(ShaderSlot::Std)->program;
  for (const char* name : {"lightPosition", "emit", "texture_normal"}) {
    EXPECT_NE(glGetUniformLocation(std, name), -1) << name;
  }
  // A GL error stays recorded until it is read, so this also catches one raised while the programs
  // were loaded.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderLibraryTest, ReleaseDeletesProgramsAndShaders) {
  loadAllQuietly();
  std::vector<ShaderProgram> before;
  // The records are copied, because the GL names are still needed after releaseAll to ask whether
  // their objects are gone.
  for (int slot = 0; slot < 14; ++slot) before.push_back(*ShaderLibrary::program(slot));
  ShaderLibrary::releaseAll();
  glFinish();
  for (const ShaderProgram& record : before) {
    EXPECT_FALSE(glIsProgram(record.program));
    EXPECT_FALSE(glIsShader(record.vertexShader));
    EXPECT_FALSE(glIsShader(record.fragmentShader));
  }
  // Loading again after a release must fill the slots anew.
  loadAllQuietly();
  EXPECT_NE(ShaderLibrary::program(0), nullptr);
}

// The failure path ends the process; its console text goes to a file we read afterwards.
class ShaderFailureTest : public ShaderLibraryTest {
 protected:
  void SetUp() override {
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, so it creates a GL context of its own rather than inheriting the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs again in a new process: it finds the directory through the
    // environment it inherits. Each test gets a fresh one, so that tests running side
    // by side never share their files.
    if (const char* inherited = std::getenv(kDirVariable)) {
      // In the child the variable is already set, so it works in the parent's directory, and the
      // parent can read the output file written there.
      dir_ = inherited;
      return;
    }
    // mkdtemp replaces the six X characters in place, so afterwards the pattern itself holds the
    // name of the new directory.
    std::string pattern = testing::TempDir() + "sf_shader_failure_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv(kDirVariable, dir_.c_str(), 1);
  }
  void TearDown() override {
    // Without this the next test in the same process would take itself for a child and reuse the
    // directory removed below.
    unsetenv(kDirVariable);
    // rmdir only removes an empty directory, so the files go first. Each test writes just some of
    // them; removing an absent one fails without effect.
    for (const char* file : {"/bad.frag", "/good.vert", "/no_main.frag", "/out.txt"}) std::remove((dir_ + file).c_str());
    rmdir(dir_.c_str());
  }
  static constexpr const char* kDirVariable = "SF_SHADER_FAILURE_DIR";
  std::string dir_;
};

TEST_F(ShaderFailureTest, CompileErrorPrintsPathAndLogThenExitsWithOne) {
  const std::string path = dir_ + "/bad.frag";
  const std::string output = dir_ + "/out.txt";
  writeFile(path, "#version 130\nout vec4 fragColor;\nvoid main() { fragColor = undefinedThing; }\n");
  // EXPECT_EXIT matches only stderr, hence the empty pattern and the redirection of stdout to a
  // file. A failed redirection aborts, which ends by a signal and cannot be mistaken for exit code
  // 1.
  EXPECT_EXIT(
      {
        testsupport::glContext();
        if (!std::freopen(output.c_str(), "w", stdout)) std::abort();
        compileShaderFile(path, GL_FRAGMENT_SHADER);
      },
      testing::ExitedWithCode(1), "");
  const std::string text = readFile(output);
  const std::string head = "Shader Compile Fehler in Datei : " + path + "\n\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // The driver words its log as it likes, so only the unknown identifier is looked for, and only
  // behind the fixed head.
  EXPECT_NE(text.find("undefinedThing", head.size()), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("Shader erfolgreich"), std::string::npos);
}

TEST_F(ShaderFailureTest, LinkErrorPrintsFixedTextAndLogThenExitsWithOne) {
  const std::string vertex = dir_ + "/good.vert";
  const std::string fragment = dir_ + "/no_main.frag";
  const std::string output = dir_ + "/out.txt";
  writeFile(vertex, "#version 130\nin vec4 vertex;\nvoid main() { gl_Position = vertex; }\n");
  // Compiles on its own, but a program needs a main function in every stage.
  writeFile(fragment, "#version 130\nout vec4 fragColor;\nvec4 shade() { return vec4(1.0); }\n");
  // Both compiles have to succeed in the child for the link to be reached; the expected head below
  // proves it by listing their two success lines first.
  EXPECT_EXIT(
      {
        testsupport::glContext();
        if (!std::freopen(output.c_str(), "w", stdout)) std::abort();
        ShaderProgram record;
        record.vertexShader = compileShaderFile(vertex, GL_VERTEX_SHADER);
        record.fragmentShader = compileShaderFile(fragment, GL_FRAGMENT_SHADER);
        linkShaderProgram(record, {"fragColor"});
      },
      testing::ExitedWithCode(1), "");
  const std::string text = readFile(output);
  const std::string head = "Shader erfolgreich geladen : " + vertex + "\nShader erfolgreich geladen : " + fragment +
                           "\nShader Program Link Fehler\n\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // At least two characters must follow the head, so a lone closing newline does not pass for a
  // log.
  EXPECT_GT(text.size(), head.size() + 1) << "the driver's log follows";
  // The word occurs in the success line of a link, which must not appear after a failure.
  EXPECT_EQ(text.find("gelinkt"), std::string::npos);
}

}  // namespace
