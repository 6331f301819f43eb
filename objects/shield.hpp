// The shield: a transparent shell around the ship that lights up where the ship
// scrapes a wall, and flares up and fades out when the energy is gone.
#pragma once

#include <GL/glew.h>

#include <array>
#include <limits>
#include <vector>

#include "foundation/matrix4.hpp"
#include "render/drawable_object.hpp"

class Model;

// One wall contact in the shell model's own coordinates, with its time.
struct ShieldHit {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  double time = std::numeric_limits<double>::min();  // long ago
};

class Shield final : public DrawableObject {
 public:
  static constexpr int HIT_COUNT = 30;
  // Seconds a hit stays lit, and seconds the collapse flare takes to fade.
  static constexpr double HIT_DURATION = 0.5;

  std::vector<ShieldHit> hits;  // exactly HIT_COUNT, sorted by time, oldest first
  Model* model;                 // the shell, not owned; carries the ship's transform when drawn
  bool collapsing = false;
  bool hidden = false;  // the flare has ended: nothing is drawn any more
  double collapseStart = 0.0;
  GLuint program = 0;  // the shield program, also the shell model's lit program
  // The shield program without the contact loop, drawn while no hit is live; 0: none.
  GLuint quietProgram = 0;
  // The programs for a plain shell (every part without a normal map of its own, one
  // whole-number hardness from 1 to 127), with and without the contact loop; 0: none,
  // the programs above draw it.
  GLuint plainProgram = 0;
  GLuint plainQuietProgram = 0;

  explicit Shield(Model& shell);

  // A contact point in world coordinates (w = 1), hit at time `now`, replaces the oldest hit.
  void addHit(const Vector4& worldPoint, double now);
  // Starts the flare at time `now`; only the first call has an effect.
  void collapse(double now);

  // Both draw at the frame's time (FrameContext::now).

  void draw(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;
  void drawGlow(const Matrix4& camera, const Matrix4& projection, const Lights& lights) override;

  // The uniform values of the shell pass at a given time: the 30 points and, per
  // point, 1 falling to 0 over half a second after the hit, -1 for older hits; and
  // the first point with an intensity above 0 (HIT_COUNT when there is none).
  struct HitUniforms {
    std::array<float, HIT_COUNT * 3> points;
    std::array<float, HIT_COUNT> intensities;
    int firstLive = 0;
  };
  HitUniforms hitUniforms(double now) const;
  // While collapsing: the shell's emission at a given time (1000 falling to 0 in one
  // second), stored into the shell's material; sets hidden once it is below zero.
  void updateCollapse(double now);
  // The hardness of a plain shell, the glint's power; 0 when the shell is not plain.
  static int plainPower(const Model& shell);

 private:
  void shellPass(const Matrix4& camera, const Matrix4& projection, const Lights& lights);

  // plainPower of the shell, worked out once: its hardness and maps never change.
  const int plainGlintPower;
};
