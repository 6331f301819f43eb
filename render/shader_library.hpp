// The fourteen GLSL programs of the game, compiled once at start-up from the
// "shader" directory and fetched by slot. A shader that fails ends the program.
#pragma once

#include <GL/glew.h>

#include <string>
#include <utility>
#include <vector>

// Scoped, so that slot names such as Shield or Text never clash with the classes
// of the same name.
enum class ShaderSlot : int {
  Std = 0,
  Skybox = 1,
  Text = 2,
  StreamShader = 3,
  Line = 4,
  Shield = 5,
  Glow = 6,
  GlowMask = 7,
  MotionBlur = 8,
  FbCopy = 9,
  Partikel = 10,
  TextureMenu = 11,
  ToneMap = 12,
  AdaptLum = 13,
};

struct ShaderProgram {
  GLuint vertexShader = 0;    // from the first file of the pair
  GLuint fragmentShader = 0;  // from the second file
  GLuint program = 0;         // the linked program, what glUseProgram takes
};

class ShaderLibrary {
 public:
  static constexpr int SLOT_COUNT = 14;
  // Builds every program in its fixed order; ends the process on a failure.
  static void loadAll();
  // The program of a slot, or null when the slot is out of range.
  static ShaderProgram* program(int slot);
  static ShaderProgram* program(ShaderSlot slot) { return program(static_cast<int>(slot)); }
  // The linked program of a slot (what glUseProgram takes); 0 before loadAll.
  static GLuint programName(ShaderSlot slot) {
    const ShaderProgram* record = program(slot);
    return record ? record->program : 0;
  }
  // Deletes every program and its two shaders; the records are freed, the slots stay.
  static void releaseAll();
  // The tubes' depth-only program: the stream shader's own vertex shader with a fragment
  // shader that writes zero and samples nothing, built silently by loadAll. On a software
  // rasterizer both sides of a branch run, so the stream shader's "depthMask" path still
  // pays for its texture lookups; this one does not. 0 before loadAll or if it failed.
  static GLuint streamDepthProgram();
  // The tone mapping for the normal view alone: the ToneMap slot's sources built with
  // NORMAL_VIEW defined, without the debug view switches. Built silently by loadAll
  // beside the slots and released with them; 0 before loadAll or if it failed.
  static GLuint toneMapNormalView();
  // The shield for a shell without a live wall contact: the Shield slot's sources built
  // with NO_LIVE_HIT defined, without the contact loop, whose body a software rasterizer
  // runs once for every pixel even when it takes no turn. Same attribute places and
  // outputs as the slot's program; built and released with the others, 0 if it failed.
  static GLuint shieldWithoutHits();
  // The shield for a shell without a normal map of its own and with a whole-number
  // hardness from 1 to 127: the Shield slot's sources built with PLAIN_SHELL defined (and
  // NO_LIVE_HIT without live hits), which read the neutral normal once a corner and take
  // the glint's power by squaring ("glintPower"); 0 if it failed.
  static GLuint plainShield(bool liveHits);
};

// Compiles one source file ("shader\std.vert"); a missing file compiles as empty
// source. A compile failure prints the driver's log and ends the process.
GLuint compileShaderFile(const std::string& path, GLenum type);
// Attaches both shaders, binds the output names to colour numbers 0, 1, ... in
// order (and the named attributes to the given places) and links; stores the program
// into the record. A link failure ends the process.
bool linkShaderProgram(ShaderProgram& record, const std::vector<std::string>& outputs,
                       const std::vector<std::pair<GLuint, std::string>>& attributes = {});
