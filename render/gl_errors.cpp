// The GL error reporter.
#include "render/gl_errors.hpp"

#include <GL/glew.h>

#include "foundation/console_log.hpp"

std::string glErrorLine(unsigned int code) {
  // reportGLError takes an empty string to mean that no error was pending, so a case added for an
  // error needs a text.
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

void reportGLError() {
  // glGetError also clears the flag it returns; if several are pending, the others wait for later
  // calls.
  const std::string line = glErrorLine(glGetError());
  if (!line.empty()) logLine(line);
}
