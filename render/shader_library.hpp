// The fourteen GLSL programs of the game, compiled once at start-up from the
// "shader" directory and fetched by slot. A shader that fails ends the program.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

enum ShaderSlot : int {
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
  GLuint vertexShader = 0;
  GLuint fragmentShader = 0;
  GLuint program = 0;
};

class ShaderLibrary {
 public:
  static constexpr int SLOT_COUNT = 14;
  // Builds every program in its fixed order; ends the process on a failure.
  static void loadAll();
  // The program of a slot, or null when the slot is out of range.
  static ShaderProgram* program(int slot);
  static void releaseAll();
};

GLuint compileShaderFile(const std::string& path, GLenum type);
bool linkShaderProgram(ShaderProgram& record, const std::vector<std::string>& outputs);
