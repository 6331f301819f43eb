/*
 * Gives GL tests one shared context and a few probes into its state. The first call to glContext
 * opens the window, loads the GL entry points, starts DevIL and sets the viewport; later calls
 * just return the same backend. The other functions make GL calls of their own, so glContext has
 * to come before them.
 */
#include "gl_context.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <IL/il.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

platform::TestBackend& glContext() {
  static platform::TestBackend* backend = nullptr;
  if (!backend) {
    backend = &platform::installTestBackend(true);
    glfwSetErrorCallback([](int code, const char* text) {
      std::fprintf(stderr, "GLFW error 0x%x: %s\n", code, text);
    });
    // A display shared by parallel test programs can refuse a connection or a
    // context for a moment: try again before calling the run failed.
    platform::WindowSpec spec;
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
      // A failed attempt may leave the platform half started, so it is ended before the next. Ten
      // attempts sleep at most 9 x 300 ms = 2.7 s.
      if (attempt > 0) {
        platform::terminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      opened = platform::init() && platform::openWindow(spec);
    }
    if (!opened) {
      std::fprintf(stderr, "no GL context: is a display running?\n");
      std::abort();
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
      std::fprintf(stderr, "glewInit failed\n");
      std::abort();
    }
    // glewInit can itself leave a GL error pending; drained here, it is not blamed on the first
    // test.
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

void skipPixelFilling(bool skip) {
  if (skip) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

std::array<int, GL_OBJECT_KINDS> glObjectCounts() {
  std::array<int, GL_OBJECT_KINDS> count{};
  // A name that was generated but never bound is not yet an object, so it is not counted.
  for (GLuint name = 1; name < 4000; ++name) {
    count[GL_BUFFERS] += glIsBuffer(name) ? 1 : 0;
    count[GL_TEXTURES] += glIsTexture(name) ? 1 : 0;
    count[GL_PROGRAMS] += glIsProgram(name) ? 1 : 0;
    count[GL_FRAME_BUFFERS] += glIsFramebuffer(name) ? 1 : 0;
    count[GL_RENDER_BUFFERS] += glIsRenderbuffer(name) ? 1 : 0;
    count[GL_VERTEX_ARRAYS] += glIsVertexArray(name) ? 1 : 0;
  }
  return count;
}

std::size_t heapInUse() {
  glFinish();
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace testsupport
