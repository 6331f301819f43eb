// The AL error reporter.
#include "sound/al_errors.hpp"

#include <AL/al.h>

#include "foundation/console_log.hpp"

// Maps an OpenAL error code to a console line, and the reporter feeds it the pending error and
// logs the result.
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
      break;
  }
  // A code outside the list still gives a line, just "openAL:" with no name.
  return std::string("openAL:") + name;
}

bool reportALError() {
  // Kept in a local because alGetError clears the error it returns.
  const ALenum code = alGetError();
  if (code == AL_NO_ERROR) return false;
  logLine(alErrorLine(code));
  return true;
}
