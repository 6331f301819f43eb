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

// A program beside the slots: a slot's compiled vertex shader object (or its vertex file
// built again with a define), so every vertex lands where the slot's program puts it,
// with a fragment source of its own. Its inputs
// take the slot program's attribute places, so the vertex arrays set up for the slot
// serve it too. Built silently; a program that does not link is 0, and its callers use
// the slot's program.
struct Variant {
  GLuint vertex = 0;  // a vertex shader of its own, or 0: the slot's
  GLuint fragment = 0;
  GLuint program = 0;
};

Variant streamDepth;    // the tubes' depth pass: shades nothing, the depth the same to the bit
Variant toneMapNormal;  // the tone mapping's normal view, without the debug switches
Variant shieldQuiet;    // the shield without the wall-contact loop, for frames without a live hit
Variant shieldPlain;    // the shield for a shell without a normal map of its own (PLAIN_SHELL)
Variant shieldPlainQuiet;  // the same without the wall-contact loop

void releaseVariant(Variant& variant) {
  glDeleteProgram(variant.program);
  glDeleteShader(variant.vertex);
  glDeleteShader(variant.fragment);
  variant = Variant();
}

GLuint compileTexts(GLenum kind, const std::vector<const GLchar*>& texts) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), nullptr);
  glCompileShader(shader);
  return shader;
}

// With vertexTexts empty the variant shares the slot's compiled vertex shader.
Variant buildVariant(ShaderSlot slot, const std::vector<const GLchar*>& fragmentTexts,
                     const std::vector<const char*>& outputs, const std::vector<const GLchar*>& vertexTexts = {}) {
  const ShaderProgram& base = *programs[static_cast<std::size_t>(slot)];
  Variant variant;
  if (!vertexTexts.empty()) variant.vertex = compileTexts(GL_VERTEX_SHADER, vertexTexts);
  variant.fragment = compileTexts(GL_FRAGMENT_SHADER, fragmentTexts);
  variant.program = glCreateProgram();
  glAttachShader(variant.program, variant.vertex != 0 ? variant.vertex : base.vertexShader);
  glAttachShader(variant.program, variant.fragment);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    glBindFragDataLocation(variant.program, static_cast<GLuint>(i), outputs[i]);
  }
  GLint attributes = 0;
  glGetProgramiv(base.program, GL_ACTIVE_ATTRIBUTES, &attributes);
  for (GLint a = 0; a < attributes; ++a) {
    GLchar name[64];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(base.program, static_cast<GLuint>(a), sizeof name, nullptr, &size, &type, name);
    const GLint place = glGetAttribLocation(base.program, name);
    if (place >= 0) glBindAttribLocation(variant.program, static_cast<GLuint>(place), name);
  }
  glLinkProgram(variant.program);
  GLint linked = 0;
  glGetProgramiv(variant.program, GL_LINK_STATUS, &linked);
  if (!linked) releaseVariant(variant);
  return variant;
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

// A shader file's text with `defines` defined after its #version line, as two texts;
// none when the file is missing.
std::vector<std::string> withDefines(const char* path, const std::vector<const char*>& defines) {
  const std::string source = readWholeFile(path);
  const std::size_t lineEnd = source.find('\n');
  if (lineEnd == std::string::npos) return {};
  std::string head = source.substr(0, lineEnd + 1);
  for (const char* define : defines) head += std::string("#define ") + define + "\n";
  return {head, source.substr(lineEnd + 1)};
}

// A slot's fragment file compiled again with `defines` defined after its #version line,
// and its vertex file too when vertexPath is given.
Variant buildWithDefines(ShaderSlot slot, const char* path, const std::vector<const char*>& defines,
                         const std::vector<const char*>& outputs, const char* vertexPath = nullptr) {
  const std::vector<std::string> fragment = withDefines(path, defines);
  if (fragment.empty()) return Variant();
  std::vector<std::string> vertex;
  if (vertexPath) {
    vertex = withDefines(vertexPath, defines);
    if (vertex.empty()) return Variant();
  }
  std::vector<const GLchar*> vertexTexts;
  for (const std::string& text : vertex) vertexTexts.push_back(text.c_str());
  return buildVariant(slot, {fragment[0].c_str(), fragment[1].c_str()}, outputs, vertexTexts);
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
  static const GLchar* const SHADE_NOTHING =
      "#version 130\n"
      "out vec4 fragColor;\n"
      "void main() { fragColor = vec4(0.0); }\n";
  streamDepth = buildVariant(ShaderSlot::StreamShader, {SHADE_NOTHING}, {"fragColor"});
  toneMapNormal = buildWithDefines(ShaderSlot::ToneMap, "shader\\toneMap.frag", {"NORMAL_VIEW"}, {"fragColor"},
                                   "shader\\fbCopy.vert");
  shieldQuiet = buildWithDefines(ShaderSlot::Shield, "shader\\shield.frag", {"NO_LIVE_HIT"}, {"fragColor", "mbControll"});
  shieldPlain = buildWithDefines(ShaderSlot::Shield, "shader\\shield.frag", {"PLAIN_SHELL"},
                                 {"fragColor", "mbControll"}, "shader\\shield.vert");
  shieldPlainQuiet = buildWithDefines(ShaderSlot::Shield, "shader\\shield.frag", {"PLAIN_SHELL", "NO_LIVE_HIT"},
                                      {"fragColor", "mbControll"}, "shader\\shield.vert");
}

GLuint ShaderLibrary::toneMapNormalView() { return toneMapNormal.program; }

GLuint ShaderLibrary::streamDepthProgram() { return streamDepth.program; }

GLuint ShaderLibrary::shieldWithoutHits() { return shieldQuiet.program; }

GLuint ShaderLibrary::plainShield(bool liveHits) {
  return liveHits ? shieldPlain.program : shieldPlainQuiet.program;
}

ShaderProgram* ShaderLibrary::program(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= programs.size()) return nullptr;
  return programs[static_cast<std::size_t>(slot)].get();
}

void ShaderLibrary::releaseAll() {
  releaseVariant(streamDepth);
  releaseVariant(toneMapNormal);
  releaseVariant(shieldQuiet);
  releaseVariant(shieldPlain);
  releaseVariant(shieldPlainQuiet);
  for (std::unique_ptr<ShaderProgram>& record : programs) {
    if (!record) continue;
    glDeleteProgram(record->program);
    glDeleteShader(record->vertexShader);
    glDeleteShader(record->fragmentShader);
    record.reset();
  }
}
