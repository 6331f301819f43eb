// The shield: keeps the thirty latest wall contacts in the shell's own coordinates
// and draws the shell additively with them; the collapse flare fades it out for good.
#include "objects/shield.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "render/model.hpp"

Shield::Shield(Model& shell) : hits(HIT_COUNT), model(&shell), plainGlintPower(plainPower(shell)) {}

void Shield::addHit(const Vector4& worldPoint, double now) {
  const Vector4 q = Matrix4::transform(Matrix4::inverse(model->transform), worldPoint);
  hits.front() = ShieldHit{q.x, q.y, q.z, now};
  // Stable, so that hits of the same frame keep their order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const ShieldHit& a, const ShieldHit& b) { return a.time < b.time; });
}

void Shield::collapse(double now) {
  if (collapsing) return;
  collapsing = true;
  collapseStart = now;
}

void Shield::draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) {
  if (hidden) return;
  glDisable(GL_CULL_FACE);
  if (!debugSwitches.transparencyOff) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
  }
  shellPass(camera, projection, lights);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void Shield::drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) {
  if (!hidden) draw(camera, projection, lights);
}

Shield::HitUniforms Shield::hitUniforms(double now) const {
  HitUniforms u{};
  for (int i = 0; i < HIT_COUNT; ++i) {
    const ShieldHit& hit = hits[static_cast<std::size_t>(i)];
    u.points[static_cast<std::size_t>(i * 3)] = hit.x;
    u.points[static_cast<std::size_t>(i * 3 + 1)] = hit.y;
    u.points[static_cast<std::size_t>(i * 3 + 2)] = hit.z;
    u.intensities[static_cast<std::size_t>(i)] =
        hit.time > now - HIT_DURATION ? static_cast<float>((HIT_DURATION - (now - hit.time)) * 2.0) : -1.0f;
  }
  while (u.firstLive < HIT_COUNT && u.intensities[static_cast<std::size_t>(u.firstLive)] <= 0.0f) ++u.firstLive;
  return u;
}

void Shield::updateCollapse(double now) {
  if (!collapsing) return;
  const double emission = 1000.0 - (now - collapseStart) * 1000.0;
  if (!model->roots.empty()) model->roots.front()->material.emit = static_cast<float>(emission);
  if (emission < 0.0) hidden = true;
}

namespace {

// The hardness shared by `sub` and its children, or 0 when one of them has a normal
// map of its own, another hardness or one that is no whole number from 1 to 127.
int plainHardness(const SubObject& sub, int shared) {
  const float hard = sub.material.hard;
  if (sub.material.ownNormalMap || !(hard >= 1.0f && hard <= 127.0f) || hard != std::floor(hard)) return 0;
  const int power = static_cast<int>(hard);
  if (shared != -1 && shared != power) return 0;
  for (const auto& child : sub.children) {
    if (plainHardness(*child, power) == 0) return 0;
  }
  return power;
}

}  // namespace

int Shield::plainPower(const Model& shell) {
  int power = -1;
  for (const auto& root : shell.roots) {
    power = plainHardness(*root, power);
    if (power == 0) return 0;
  }
  return power > 0 ? power : 0;
}

void Shield::shellPass(const Matrix4& camera, const Matrix4& projection, const Lights& lights) {
  const HitUniforms u = hitUniforms(frame.now);
  updateCollapse(frame.now);
  // Without a live hit the contact loop adds nothing, and a program without it does the same.
  const bool live = u.firstLive < HIT_COUNT;
  GLuint drawing = !live && quietProgram != 0 ? quietProgram : program;
  const GLuint plain = live ? plainProgram : plainQuietProgram;
  if (plainGlintPower > 0 && plain != 0) drawing = plain;
  if (model->mainProgram != drawing) model->setLitProgram(drawing);
  glUseProgram(drawing);
  glUniform1i(glGetUniformLocation(drawing, "depthMask"), 0);
  if (drawing == plain) glUniform1i(glGetUniformLocation(drawing, "glintPower"), plainGlintPower);
  // A program without the loop has no contacts to receive.
  if (drawing != quietProgram && drawing != plainQuietProgram) {
    glUniform3fv(glGetUniformLocation(drawing, "collisionPoints"), HIT_COUNT, u.points.data());
    glUniform1fv(glGetUniformLocation(drawing, "collisionIntense"), HIT_COUNT, u.intensities.data());
    glUniform1i(glGetUniformLocation(drawing, "firstHit"), u.firstLive);
  }
  model->drawLit(camera, projection, lights);
  glUseProgram(0);
}
