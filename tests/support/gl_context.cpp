#include "gl_context.hpp"

#include <GL/glew.h>
#include <IL/il.h>

#include <cstdlib>
#include <cstdio>

namespace testsupport {

platform::TestBackend& glContext() {
  static platform::TestBackend* backend = nullptr;
  if (!backend) {
    backend = &platform::installTestBackend(true);
    platform::WindowSpec spec;
    if (!platform::init() || !platform::openWindow(spec)) {
      std::fprintf(stderr, "no GL context: is a display running?\n");
      std::abort();
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
      std::fprintf(stderr, "glewInit failed\n");
      std::abort();
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    ilInit();
    glViewport(0, 0, 1024, 768);
  }
  return *backend;
}

Pixel readPixel(int x, int y) {
  Pixel p{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
  return p;
}

}  // namespace testsupport
