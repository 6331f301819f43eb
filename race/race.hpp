// A running race: everything built for one race on one level, from the physics world to
// the HUD's fonts. Built in the race setup order, torn down in the teardown order; nothing
// of it outlives the race.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "race/best_run.hpp"
#include "race/physics_world.hpp"
#include "render/text_renderer.hpp"
#include "save/ghost_run.hpp"

class DrawableObject;
class GameDataStore;
class EngineParticles;
class GhostShip;
class GlowFilter;
class HDRcontroller;
class Level;
class Model;
class MotionBlur;
class RacePilot;
class Raumschiff;
class ScreenTarget;
class AutoRenderScale;
class btCollisionShape;
class btMotionState;
class btRigidBody;
class Shield;
class SoundController;
class ViewFrustum;

// The HUD's four fonts.
struct RaceFonts {
  TextRenderer energyFont;     // "data\font.ttf", 64 pixels
  TextRenderer timeFont;       // "data\font.ttf", 40
  TextRenderer messageFont;    // "data\EUR_E__B_sfm.ttf", 16
  TextRenderer countdownFont;  // "data\EUR_E__B_sfm.ttf", 256
};

// The split of the tube passed last, shown by the HUD for a while.
struct SplitFlash {
  static constexpr double SECONDS = 2.0;
  int tube = -1;  // none yet
  int milliseconds = 0;
  double shownAt = 0.0;
};

// Which ghost flies beside the ship.
enum class GhostChoice {
  None,
  Best,    // the player's best run on the level; until there is one, the level's author run
  Author,  // the level's author run
};

// What a race is built from; it reads nothing else of the game around it.
struct RaceSettings {
  std::string levelPath;  // the level file as the game data file lists it; the level keeps it
  GhostChoice ghost = GhostChoice::None;
  // Percent of the screen's width and height the race is drawn at (50 - 100), or
  // AUTO_RENDER_SCALE: full size at first, then what the frame times allow.
  int renderScale = 100;
  // The game data file, beside which the level's best run is kept; null: none is read.
  const GameDataStore* gameData = nullptr;
};

class Race {
 public:
  // Builds the physics world, the race objects on the settings' level file, the engine
  // sound and the level's music on `sound`, and the fonts.
  // Needs the GL context and the shader programs. A level without a tunnel, or a missing
  // ship model, gives a race without a ship, which cannot be raced.
  Race(const RaceSettings& settings, SoundController& sound);
  // The teardown, in a fixed order: the world first, while its bodies still exist, its
  // support objects last; the engine sound and the music stop. Needs the GL context.
  ~Race();
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // The parts, owned by the race and freed by its destructor in the teardown order;
  // null where a file was missing.
  PhysicsWorld physics;
  std::unique_ptr<ViewFrustum> viewFrustum;
  std::unique_ptr<HDRcontroller> hdr;
  std::unique_ptr<GlowFilter> glow;
  std::unique_ptr<MotionBlur> motionBlur;
  // The picture's size when the race is drawn smaller than the screen; null at full size.
  std::unique_ptr<ScreenTarget> screen;
  // The render scale "Auto" at work; null for a fixed scale.
  std::unique_ptr<AutoRenderScale> autoScale;
  std::unique_ptr<Level> level;
  std::unique_ptr<Raumschiff> ship;
  std::unique_ptr<Model> skybox;
  std::unique_ptr<Model> shieldModel;
  std::unique_ptr<Shield> shield;
  std::unique_ptr<EngineParticles> leftParticles;
  std::unique_ptr<EngineParticles> rightParticles;
  std::vector<DrawableObject*> tunnelDrawables;  // the level's tunnels, for the glow pass
  RaceFonts fonts;
  std::unique_ptr<RacePilot> pilot;  // at the controls instead of the player; null when the player flies

  // The level's best run as read at setup: its ghost is shown and its splits are what
  // this run's are compared with.
  BestRun best;
  std::uint32_t course = 0;      // the level's course fingerprint
  GhostRecorder recorder;        // this run's poses, from the end of the countdown
  std::vector<int> splits;       // this run's time at each tube's far end, or NO_SPLIT
  SplitFlash lastSplit;
  std::unique_ptr<GhostShip> ghostShip;  // null when no ghost is shown
  // The level's author run, read at setup when a ghost is wanted and it is of this course.
  GhostRun authorRun;
  // The run the ghost ship flies (the best run's ghost or the author run), null when none
  // flies. This run's splits are compared with its splits.
  const GhostRun* rival = nullptr;
  // The split this run's is compared with at the far end of a tube: the flying ghost's,
  // else the best run's; NO_SPLIT when there is none.
  int rivalSplitAt(std::size_t tube) const;

  // The ship has left tube `tube` through its far end at `milliseconds` of race time:
  // the first time counts, and the HUD shows it from `now` on.
  void passTubeEnd(std::size_t tube, int milliseconds, double now);
  // This run as a ghost run, finished in `milliseconds`.
  GhostRun finishedRun(int milliseconds) const;

  // Puts the race back to its start without reading the level again: the ship at rest at
  // its start with full start energy, fresh gate flags, shield and exhaust, the health boxes
  // back, the engine sound started anew, this run's splits and poses forgotten.
  void restart();

  // Draws the race at `percent` % of the screen's width and height from the next frame on:
  // the smaller screen and the buffers of the picture's route are built anew at that size.
  void setRenderScale(int percent);
  // The screen (frame.screen) changed its size: the picture's buffers follow it at the
  // same render scale, and the culling takes the screen's proportions.
  void fitScreen();
  int renderScale() const { return renderScale_; }
  // The sound the race plays its engine, hits and music on.
  SoundController& sound() const { return sound_; }

 private:
  int renderScale_ = 100;
  // The ship's body, built with the ship; the model only points at it.
  std::unique_ptr<btCollisionShape> shipShape_;
  std::unique_ptr<btMotionState> shipMotion_;
  std::unique_ptr<btRigidBody> shipBody_;
  void shapeFrustum();
  void sizePicture();  // the buffers at the render scale of frame.screen's size
  void freshShield();
  void freshExhaust();
  void buildShip();
  Matrix4 shipPartRest_[4];  // the engine and axis parts before any tilt
  float shieldGlow_ = 0.0f;  // the shell's emission before any collapse
  SoundController& sound_;
};
