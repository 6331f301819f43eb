// GL and AL error reporters.
#include "foundation/gl_al_errors.hpp"

#include <AL/al.h>
#include <GL/glew.h>

#include "foundation/console_log.hpp"

// Turns a pending OpenGL or OpenAL error code into one log line. Each reporter reads its library's
// code, has the matching line function put it into words and logs the result. The GL reporter
// takes an empty line as no error; the AL one tests the code itself, since it must also tell its
// caller.
std::string glErrorLine(unsigned int code) {
  switch (code) {
    case GL_NO_ERROR:
      return "";
    case GL_INVALID_ENUM:
      return "GL: enum argument out of range.";
    case GL_INVALID_VALUE:
      return "GL: Numeric argument out of range.";
    case GL_INVALID_OPERATION:
      return "GL: Operation illegal in current state.";
    case GL_OUT_OF_MEMORY:
      return "GL: Not enough memory left to execute command.";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL: Framebuffer object is not complete.";
    default:  // the stack errors included
      return "GL: Unknown error.";
  }
}

std::string alErrorLine(int code) {
  if (code == AL_NO_ERROR) return "";
  const char* name = "";
  switch (code) {
    case AL_INVALID_NAME:
      name = "AL_INVALID_NAME";
      break;
    case AL_INVALID_ENUM:
      name = "AL_INVALID_ENUM";
      break;
    case AL_INVALID_VALUE:
      name = "AL_INVALID_VALUE";
      break;
    case AL_INVALID_OPERATION:
      name = "AL_INVALID_OPERATION";
      break;
    case AL_OUT_OF_MEMORY:
      name = "AL_OUT_OF_MEMORY";
      break;
    default:
      // A code not listed keeps the empty name, so its line is just "openAL:".
      break;
  }
  return std::string("openAL:") + name;
}

void reportGLError() {
  const std::string line = glErrorLine(glGetError());
  if (!line.empty()) logLine(line);
}

bool reportALError() {
  // Reading clears the library's flag, so the code is kept for both the test and the line.
  const ALenum code = alGetError();
  if (code == AL_NO_ERROR) return false;
  logLine(alErrorLine(code));
  return true;
}
