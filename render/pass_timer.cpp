// Per-pass frame cost for the benchmark (see the header).
#include "render/pass_timer.hpp"

#include <chrono>
#include <cstring>

namespace {

PassTimer* installed = nullptr;

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PassTimer::~PassTimer() {
  // A timer destroyed while installed takes itself out, so later marks don't reach a dead object;
  // another installed timer stays.
  if (installed == this) installed = nullptr;
  if (query_ != 0) glDeleteQueries(1, &query_);
}

void PassTimer::mark(const char* name) {
  if (installed) installed->begin(name);
}

void PassTimer::install(PassTimer* timer) { installed = timer; }

void PassTimer::begin(const char* name) {
  // The previous pass must end first: its query has to be closed before the one shared query
  // object can begin again.
  finish();
  int index = -1;
  for (std::size_t i = 0; i < passes_.size(); ++i) {
    if (passes_[i].name == name) index = static_cast<int>(i);
  }
  if (index < 0) {
    passes_.push_back(Pass{name});
    index = static_cast<int>(passes_.size()) - 1;
  }
  if (query_ == 0) glGenQueries(1, &query_);
  glFinish();
  running_ = index;
  started_ = nowMs();
  glBeginQuery(GL_TIME_ELAPSED, query_);
}

void PassTimer::finish() {
  if (running_ < 0) return;
  glEndQuery(GL_TIME_ELAPSED);
  // Waits before reading the clock, so wallMs covers the GL's work and not just the issuing of
  // calls.
  glFinish();
  Pass& pass = passes_[static_cast<std::size_t>(running_)];
  pass.wallMs += nowMs() - started_;
  GLuint64 elapsed = 0;
  glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &elapsed);
  // The query counts nanoseconds: 2,500,000 add 2.5 ms.
  pass.glMs += static_cast<double>(elapsed) / 1e6;
  pass.count += 1;
  running_ = -1;
}
