// Builds the game's GLSL programs from their source files and keeps them for the
// whole run. Failures print the driver's log and end the program: nothing can draw without them.
#include "render/shader_library.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/console_log.hpp"
#include "foundation/host_path.hpp"

namespace {

// Records indexed by slot, owned here: one never released (a test that ends without
// shutting the game down) is freed at exit; its GL objects go with the context.
std::vector<std::unique_ptr<ShaderProgram>> programs;

struct ProgramSource {
  ShaderSlot slot;
  const char* vertexPath;
  const char* fragmentPath;
  bool sceneOutputs;  // "mbControll" as second output beside "fragColor"
};

// In build order; the slot order differs.
const ProgramSource BUILD_ORDER[ShaderLibrary::SLOT_COUNT] = {
    {ShaderSlot::Std, "shader\\std.vert", "shader\\std.frag", true},
    {ShaderSlot::Partikel, "shader\\partikelShader.vert", "shader\\partikelShader.frag", true},
    {ShaderSlot::Skybox, "shader\\skybox.vert", "shader\\skybox.frag", true},
    {ShaderSlot::Text, "shader\\text.vert", "shader\\text.frag", false},
    {ShaderSlot::StreamShader, "shader\\streamshader.vert", "shader\\streamshader.frag", false},
    {ShaderSlot::Line, "shader\\line.vert", "shader\\line.frag", false},
    {ShaderSlot::Shield, "shader\\shield.vert", "shader\\shield.frag", true},
    {ShaderSlot::Glow, "shader\\glow.vert", "shader\\glow.frag", false},
    {ShaderSlot::GlowMask, "shader\\glowmask.vert", "shader\\glowmask.frag", true},
    {ShaderSlot::MotionBlur, "shader\\motionBlur.vert", "shader\\motionBlur.frag", false},
    {ShaderSlot::TextureMenu, "shader\\textureMenuShader.vert", "shader\\textureMenuShader.frag", false},
    {ShaderSlot::FbCopy, "shader\\fbCopy.vert", "shader\\fbCopy.frag", false},
    {ShaderSlot::ToneMap, "shader\\fbCopy.vert", "shader\\toneMap.frag", false},
    {ShaderSlot::AdaptLum, "shader\\fbCopy.vert", "shader\\adaptLum.frag", false},
};

// Linked to the stream shader's vertex shader object, so every vertex lands where the
// full program puts it and the depth is the same to the bit.
const char* const STREAM_DEPTH_FRAGMENT =
    "#version 130\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(0.0); }\n";

GLuint streamDepthFragment = 0;
GLuint streamDepth = 0;

void buildStreamDepthProgram(const ShaderProgram& stream) {
  streamDepthFragment = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(streamDepthFragment, 1, &STREAM_DEPTH_FRAGMENT, nullptr);
  glCompileShader(streamDepthFragment);
  streamDepth = glCreateProgram();
  glAttachShader(streamDepth, stream.vertexShader);
  glAttachShader(streamDepth, streamDepthFragment);
  glBindFragDataLocation(streamDepth, 0, "fragColor");
  glLinkProgram(streamDepth);
  GLint linked = 0;
  glGetProgramiv(streamDepth, GL_LINK_STATUS, &linked);
  if (linked) return;
  // The tubes fall back on the full program, which writes the same depth.
  glDeleteProgram(streamDepth);
  glDeleteShader(streamDepthFragment);
  streamDepth = streamDepthFragment = 0;
}

std::string readWholeFile(const std::string& path) {
  std::string text;
  std::FILE* file = openGameFile(path, "rb");
  if (!file) return text;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return text;
}

// The tone mapping's normal view: the tone-mapping file compiled again with NORMAL_VIEW
// defined after its #version line, linked to the slot's vertex shader object.
GLuint toneMapNormalFragment = 0;
GLuint toneMapNormal = 0;

void buildToneMapNormalView(const ShaderProgram& toneMap) {
  const std::string source = readWholeFile("shader\\toneMap.frag");
  const std::size_t lineEnd = source.find('\n');
  if (lineEnd == std::string::npos) return;
  const std::string head = source.substr(0, lineEnd + 1) + "#define NORMAL_VIEW\n";
  const std::string rest = source.substr(lineEnd + 1);
  const GLchar* texts[2] = {head.c_str(), rest.c_str()};
  toneMapNormalFragment = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(toneMapNormalFragment, 2, texts, nullptr);
  glCompileShader(toneMapNormalFragment);
  toneMapNormal = glCreateProgram();
  glAttachShader(toneMapNormal, toneMap.vertexShader);
  glAttachShader(toneMapNormal, toneMapNormalFragment);
  glBindFragDataLocation(toneMapNormal, 0, "fragColor");
  glLinkProgram(toneMapNormal);
  GLint linked = 0;
  glGetProgramiv(toneMapNormal, GL_LINK_STATUS, &linked);
  if (linked) return;
  // The normal view falls back on the general program.
  glDeleteProgram(toneMapNormal);
  glDeleteShader(toneMapNormalFragment);
  toneMapNormal = toneMapNormalFragment = 0;
}

// The message must stay readable before the console closes, so a player at a
// terminal confirms it; without a terminal (a launcher, a test) nothing waits.
[[noreturn]] void pauseAndExit() {
  if (isatty(STDIN_FILENO)) {
    logText("Weiter mit der Eingabetaste . . .");
    int c;
    do {
      c = std::getchar();
    } while (c != '\n' && c != EOF);
  }
  std::exit(1);
}

}  // namespace

GLuint compileShaderFile(const std::string& path, GLenum type) {
  const std::string source = readWholeFile(path);
  const GLchar* text = source.c_str();
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != 0 && glIsShader(shader)) {
    logLine("Shader erfolgreich geladen : " + path);
    return shader;
  }
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, ' ');
  GLsizei written = 0;
  if (length > 0) glGetShaderInfoLog(shader, length, &written, &log[0]);
  log.resize(static_cast<std::size_t>(written));
  logLine("Shader Compile Fehler in Datei : " + path + "\n");
  logLine(log);
  pauseAndExit();
}

bool linkShaderProgram(ShaderProgram& record, const std::vector<std::string>& outputs,
                       const std::vector<std::pair<GLuint, std::string>>& attributes) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, record.vertexShader);
  glAttachShader(program, record.fragmentShader);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    glBindFragDataLocation(program, static_cast<GLuint>(i), outputs[i].c_str());
  }
  for (const auto& [place, name] : attributes) glBindAttribLocation(program, place, name.c_str());
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != 0 && glIsProgram(program)) {
    record.program = program;
    logLine("Shader erfolgreich gelinkt");
    return true;
  }
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, ' ');
  GLsizei written = 0;
  if (length > 0) glGetProgramInfoLog(program, length, &written, &log[0]);
  log.resize(static_cast<std::size_t>(written));
  logLine("Shader Program Link Fehler\n");
  logLine(log);
  pauseAndExit();
}

void ShaderLibrary::loadAll() {
  programs.resize(SLOT_COUNT);
  const std::vector<std::string> plainOutputs = {"fragColor"};
  const std::vector<std::string> sceneOutputs = {"fragColor", "mbControll"};
  for (const ProgramSource& source : BUILD_ORDER) {
    auto record = std::make_unique<ShaderProgram>();
    record->vertexShader = compileShaderFile(source.vertexPath, GL_VERTEX_SHADER);
    record->fragmentShader = compileShaderFile(source.fragmentPath, GL_FRAGMENT_SHADER);
    linkShaderProgram(*record, source.sceneOutputs ? sceneOutputs : plainOutputs);
    // A second build replaces the record; its GL objects were released before.
    programs[static_cast<std::size_t>(source.slot)] = std::move(record);
  }
  buildStreamDepthProgram(*programs[static_cast<std::size_t>(ShaderSlot::StreamShader)]);
  buildToneMapNormalView(*programs[static_cast<std::size_t>(ShaderSlot::ToneMap)]);
}

GLuint ShaderLibrary::toneMapNormalView() { return toneMapNormal; }

GLuint ShaderLibrary::streamDepthProgram() { return streamDepth; }

ShaderProgram* ShaderLibrary::program(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= programs.size()) return nullptr;
  return programs[static_cast<std::size_t>(slot)].get();
}

void ShaderLibrary::releaseAll() {
  glDeleteProgram(streamDepth);
  glDeleteShader(streamDepthFragment);
  streamDepth = streamDepthFragment = 0;
  glDeleteProgram(toneMapNormal);
  glDeleteShader(toneMapNormalFragment);
  toneMapNormal = toneMapNormalFragment = 0;
  for (std::unique_ptr<ShaderProgram>& record : programs) {
    if (!record) continue;
    glDeleteProgram(record->program);
    glDeleteShader(record->vertexShader);
    glDeleteShader(record->fragmentShader);
    record.reset();
  }
}
