// A running race: everything built for one race on one level, from the physics world to
// the HUD's fonts. Built in the race setup order, torn down in the teardown order; nothing
// of it outlives the race.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/physics_world.hpp"
#include "render/text_renderer.hpp"

class DrawableObject;
class EngineParticles;
class GlowFilter;
class HDRcontroller;
class Level;
class Model;
class MotionBlur;
class RacePilot;
class Raumschiff;
class Shield;
class SoundController;
class ViewFrustum;

// Frees a race part the way it must go: its GL objects (a model also its physics
// body) given back first. Lets the race own its parts without a hand-written delete.
struct RacePartDeleter {
  void operator()(ViewFrustum* frustum) const;
  void operator()(HDRcontroller* hdr) const;
  void operator()(GlowFilter* glow) const;
  void operator()(MotionBlur* blur) const;
  void operator()(Level* level) const;
  void operator()(Model* model) const;
  void operator()(Raumschiff* ship) const;
  void operator()(Shield* shield) const;
  void operator()(EngineParticles* particles) const;
};
template <class T>
using RacePart = std::unique_ptr<T, RacePartDeleter>;

// The HUD's four fonts.
struct RaceFonts {
  TextRenderer energyFont;     // "data\font.ttf", 64 pixels
  TextRenderer timeFont;       // "data\font.ttf", 40
  TextRenderer messageFont;    // "data\EUR_E__B_sfm.ttf", 16
  TextRenderer countdownFont;  // "data\EUR_E__B_sfm.ttf", 256
};

class Race {
 public:
  // Builds the physics world, the race objects on the level file at levelPath (the level
  // keeps the path), the engine sound and the level's music on `sound`, and the fonts.
  // Needs the GL context and the shader programs. A level without a tunnel, or a missing
  // ship model, gives a race without a ship, which cannot be raced.
  Race(const std::string& levelPath, SoundController& sound);
  // The teardown, in a fixed order: the world first, while its bodies still exist, its
  // support objects last; the engine sound and the music stop. Needs the GL context.
  ~Race();
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // The parts, owned by the race and freed by its destructor in the teardown order;
  // null where a file was missing.
  PhysicsWorld physics;
  RacePart<ViewFrustum> viewFrustum;
  RacePart<HDRcontroller> hdr;
  RacePart<GlowFilter> glow;
  RacePart<MotionBlur> motionBlur;
  RacePart<Level> level;
  RacePart<Raumschiff> ship;
  RacePart<Model> skybox;
  RacePart<Model> shieldModel;
  RacePart<Shield> shield;
  RacePart<EngineParticles> leftParticles;
  RacePart<EngineParticles> rightParticles;
  std::vector<DrawableObject*> tunnelDrawables;  // the level's tunnels, for the glow pass
  RaceFonts fonts;
  std::unique_ptr<RacePilot> pilot;  // at the controls instead of the player; null when the player flies

 private:
  void buildShip();
  SoundController& sound_;
};
