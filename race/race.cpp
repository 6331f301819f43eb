// Race setup (physics world, view frustum, post-processing buffers, level, ship, skybox,
// shield, engine particles, sound, fonts) and the teardown in its fixed order.
#include "race/race.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "foundation/console_log.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "objects/engine_particles.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/shield.hpp"
#include "pilot/race_pilot.hpp"
#include "race/auto_render_scale.hpp"
#include "race/ghost_ship.hpp"
#include "race/ship_start.hpp"
#include "render/glow_filter.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"
#include "render/pass_timer.hpp"
#include "render/screen_target.hpp"
#include "render/shader_library.hpp"
#include "render/view_frustum.hpp"
#include "save/author_run.hpp"
#include "save/player_settings.hpp"
#include "sound/sound_controller.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

std::unique_ptr<EngineParticles> makeParticles(float offsetX) {
  std::unique_ptr<EngineParticles> particles(new EngineParticles());
  particles->speedScale = 35.0f;
  particles->init(Vector4{offsetX, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
  return particles;
}

}  // namespace

// The order of the steps matters: bodies need the world, the fingerprint needs the level's points
// before the tubes are built, the ship's start needs the first tube's geometry, and the best run
// needs the fingerprint. A level without tubes gets no ship, and then neither best run nor rival
// is loaded.
Race::Race(const RaceSettings& settings, SoundController& sound) : sound_(sound) {
  PassTimer::mark("setup: physics world");
  physics.build();
  // The blur must not mix the picture from before this race into its first frame; restart() sets
  // the same mark after its jump.
  frame.blurHistoryStale = true;

  PassTimer::mark("setup: post buffers");
  viewFrustum.reset(new ViewFrustum());
  shapeFrustum();
  // Every full-size buffer of the picture's route at the size the race is drawn at. Auto
  // starts at full size and finds its scale in the countdown.
  const bool automatic = settings.renderScale == AUTO_RENDER_SCALE;
  if (automatic) autoScale = std::make_unique<AutoRenderScale>();
  // Auto is recognised before the clamp, which would turn its marker into an ordinary percentage.
  // Fixed scales are held to 50 to 100, so 30 becomes 50 and 120 becomes 100.
  const int scale = automatic ? AutoRenderScale::HIGHEST : std::clamp(settings.renderScale, 50, 100);
  renderScale_ = scale;
  const int width = scaledSize(frame.screen.width, scale);
  const int height = scaledSize(frame.screen.height, scale);
  // The extra target exists only while the picture is drawn at another size than the screen;
  // sizePicture() keeps the same rule.
  if (width != frame.screen.width || height != frame.screen.height) {
    screen = std::make_unique<ScreenTarget>(width, height);
  }
  hdr.reset(new HDRcontroller());
  hdr->init(width, height);
  glow.reset(new GlowFilter());
  glow->init();
  motionBlur.reset(new MotionBlur());
  motionBlur->init(width, height, ShaderLibrary::programName(ShaderSlot::FbCopy));
  motionBlur->program = ShaderLibrary::programName(ShaderSlot::MotionBlur);

  PassTimer::mark("setup: level file");
  level.reset(new Level());
  level->load(settings.levelPath);
  // Of the points as read: building the tubes cuts them.
  course = courseFingerprint(*level);
  PassTimer::mark("setup: tubes");
  for (StreamTunnel* tunnel : level->tunnels) {
    tunnel->LoadBO();
    tunnel->program = ShaderLibrary::programName(ShaderSlot::StreamShader);
    tunnel->depthProgram = ShaderLibrary::streamDepthProgram();
    // Borrowed pointers: the level owns the tubes, so this list is emptied before the level in the
    // teardown.
    tunnelDrawables.push_back(tunnel);
  }

  PassTimer::mark("setup: ship");
  if (!level->tunnels.empty()) buildShip();

  PassTimer::mark("setup: best run");
  // One entry per tube, which passTubeEnd relies on for its range test.
  splits.assign(level->tunnels.size(), NO_SPLIT);
  if (ship && settings.gameData) {
    best.load(*settings.gameData, settings.levelPath, course, builtCourseFingerprint(*level));
  }
  // The best run's ghost is preferred when chosen. If there is none, or another choice than None
  // was made, the author's run is tried. rival only points into best or authorRun, both held by
  // this race, and stays null when neither can be used.
  if (ship && settings.ghost == GhostChoice::Best && best.hasGhost()) rival = &best.ghost();
  if (ship && settings.ghost != GhostChoice::None && !rival) {
    std::string why;
    if (readAuthorRun(settings.levelPath, course, authorRun, why)) {
      rival = &authorRun;
    } else {
      // A missing or unfitting author run is no error for the race: it is logged and the race goes
      // on without a rival.
      logLine("Author run ", authorRunPath(settings.levelPath), " left out: ", why);
    }
  }
  if (rival) ghostShip = std::make_unique<GhostShip>();

  PassTimer::mark("setup: skybox, shield");
  skybox.reset(loadSkyModel("data\\skybox.txt", ShaderLibrary::programName(ShaderSlot::Skybox)));
  shieldModel.reset(loadModelFile("data\\schutzschild.txt", ShaderLibrary::programName(ShaderSlot::GlowMask),
                                  ShaderLibrary::programName(ShaderSlot::Shield)));
  // Has to be read before freshShield(), which writes this value back into the material each time
  // it makes a shield.
  if (shieldModel && !shieldModel->roots.empty()) shieldGlow_ = shieldModel->roots.front()->material.emit;
  freshShield();
  PassTimer::mark("setup: particles");
  freshExhaust();

  PassTimer::mark("setup: sound, music");
  sound.resetEngine();
  sound.speedScale = 35.0f;
  // Only the first of the level's music files is played, with the gain at the same index.
  if (!level->musicFiles.empty()) {
    sound.loadMusic(level->musicFiles.front(), level->musicGains.front());
    sound.musicLoaded = true;
    sound.playMusic();
  }
  sound.startEngine();

  PassTimer::mark("setup: fonts");
  const GLuint text = ShaderLibrary::programName(ShaderSlot::Text);
  fonts.energyFont.init(text, 64, "data\\font.ttf");
  fonts.timeFont.init(text, 40, "data\\font.ttf");
  fonts.messageFont.init(text, 16, "data\\EUR_E__B_sfm.ttf");
  fonts.countdownFont.init(text, 256, "data\\EUR_E__B_sfm.ttf");
}

void Race::buildShip() {
  ship.reset(loadShipModel());
  // Without a model ship stays null and no body is made; restart() then does nothing.
  if (!ship) return;
  auto* shape = new btSphereShape(0.75f);
  shipShape_.reset(shape);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  // Computed before the scaling on purpose: the inertia stays that of the unscaled sphere. Keep
  // this, the mass and the scale equal to the pilot trial's ship, or its times no longer tell how
  // a race would go.
  shape->calculateLocalInertia(10.0f, inertia);
  shape->setLocalScaling(btVector3(1.65205f, 0.497341f, 1.562f));
  auto* motion = new btDefaultMotionState(shipStart(level->tunnels.front()->geometry));
  shipMotion_.reset(motion);
  auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(10.0f, motion, shape, inertia));
  shipBody_.reset(body);
  // The ship gets plain pointers; shape, motion state and body belong to the race's own members.
  ship->collisionShape = shape;
  ship->mass = 10.0f;
  ship->rigidBody = body;
  ship->reset();
  physics.physicsWorld->addRigidBody(body);
  // The resting pose of the moving parts is kept for restart(). A model may lack some of them, so
  // null parts are skipped here and there.
  SubObject* parts[4] = {ship->leftEngine, ship->rightEngine, ship->leftAxis, ship->rightAxis};
  for (int i = 0; i < 4; ++i) {
    if (parts[i]) shipPartRest_[i] = parts[i]->transform;
  }
}

// Takes the percentage as it is, without the constructor's clamp, and does nothing when it is
// unchanged or the buffers do not exist yet.
void Race::setRenderScale(int percent) {
  if (percent == renderScale_ || !hdr || !motionBlur) return;
  renderScale_ = percent;
  sizePicture();
}

// Refits frustum and buffers to the current frame.screen while the render scale stays the same.
void Race::fitScreen() {
  if (viewFrustum) shapeFrustum();
  if (hdr && motionBlur) sizePicture();
}

// A little wider than the camera's view, so that nothing at the edge of the screen is
// culled.
void Race::shapeFrustum() {
  viewFrustum->setShape(frame.screen.verticalFieldOfView(65.0f), frame.screen.aspect(), 2.0f, 200.0f);
}

void Race::sizePicture() {
  const int width = scaledSize(frame.screen.width, renderScale_);
  const int height = scaledSize(frame.screen.height, renderScale_);
  const bool smaller = width != frame.screen.width || height != frame.screen.height;
  // The last test catches buffers that already have the right size while the screen around them
  // has changed, so that the extra target is newly needed or no longer needed.
  if (width == hdr->width && height == hdr->height && smaller == (screen != nullptr)) return;
  // The old target is released before a new one is made, so the two never take up memory together.
  screen.reset();
  if (smaller) screen = std::make_unique<ScreenTarget>(width, height);
  hdr->resize(width, height);
  motionBlur->resize(width, height);
}

// Puts the running race back to its start without loading the level again. World, tubes, best run
// and rival stay; ship, gates, boxes, shield, exhaust, engine sound and the run's records are
// reset.
void Race::restart() {
  if (!ship || !ship->rigidBody) return;
  frame.blurHistoryStale = true;
  btRigidBody& body = *ship->rigidBody;
  btDiscreteDynamicsWorld& world = *physics.physicsWorld;
  const btTransform start = shipStart(level->tunnels.front()->geometry);
  body.setWorldTransform(start);
  body.getMotionState()->setWorldTransform(start);
  // Bullet fills the motion state from the interpolation transform. Left at the old place, it
  // could show the ship there again after the jump.
  body.setInterpolationWorldTransform(start);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  // A body at rest may have been put to sleep, and a sleeping body is not simulated.
  body.activate(true);
  // Contacts found where the ship was must not be read as contacts at the start.
  world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                                        world.getDispatcher());
  // The broadphase still holds the box of the old place; the new one lets the next step find pairs
  // at the start.
  world.updateSingleAabb(&body);
  // The picture's matrix is set here as well, so the ship is right even before the next physics
  // step.
  start.getOpenGLMatrix(ship->transform.m);
  ship->reset();
  ship->engineOn = false;
  ship->braking = false;
  SubObject* parts[4] = {ship->leftEngine, ship->rightEngine, ship->leftAxis, ship->rightAxis};
  for (int i = 0; i < 4; ++i) {
    if (parts[i]) parts[i]->transform = shipPartRest_[i];
  }

  // A touch remembered from before the restart could otherwise pair with a new one and be read as
  // a crossing.
  for (StreamTunnel* t : level->tunnels) {
    for (TunnelGate* gate : {&t->endOuterGate, &t->endInnerGate, &t->startInnerGate, &t->startOuterGate}) {
      gate->touched = gate->touchedBefore = false;
    }
  }
  // A box taken gave back its GL objects and left the world: it comes back from the
  // parsed model file, which is not read again.
  for (LiveBox* box : level->healthBoxes) {
    if (!box->released) continue;
    // If the model cannot be loaded the box stays released and out of the world, so no invisible
    // box can be collected. The body itself was kept and only needs adding again.
    if (!loadModelInto(*box, LIVE_BOX_FILE, box->glowProgram, box->mainProgram)) continue;
    box->released = false;
    world.addRigidBody(box->rigidBody);
  }

  freshShield();
  freshExhaust();

  sound_.resetEngine();
  sound_.startEngine();

  recorder.clear();
  splits.assign(level->tunnels.size(), NO_SPLIT);
  // Clears the split text too, which would otherwise go on showing a time of the abandoned run.
  lastSplit = SplitFlash();
}

// A whole shield with the shell's glow from before any collapse.
void Race::freshShield() {
  if (!shieldModel) return;
  // Restored before the shield is built from the model, as the material is shared by every shield
  // made from it.
  if (!shieldModel->roots.empty()) shieldModel->roots.front()->material.emit = shieldGlow_;
  shield.reset(new Shield(*shieldModel));
  shield->program = ShaderLibrary::programName(ShaderSlot::Shield);
  shield->quietProgram = ShaderLibrary::shieldWithoutHits();
  shield->plainProgram = ShaderLibrary::plainShield(true);
  shield->plainQuietProgram = ShaderLibrary::plainShield(false);
}

void Race::freshExhaust() {
  leftParticles = makeParticles(-0.0f);
  rightParticles = makeParticles(0.0f);
}

// Files the first pass of a tube's end only: after 12000 ms a second pass at 15000 ms changes
// neither the split nor the text on the HUD. A tube index out of range is ignored.
void Race::passTubeEnd(std::size_t tube, int milliseconds, double now) {
  if (tube >= splits.size() || splits[tube] != NO_SPLIT) return;
  splits[tube] = milliseconds;
  lastSplit = SplitFlash{static_cast<int>(tube), milliseconds, now};
}

// Compares with the ghost being flown against, or with the best run when there is none. A rival
// with fewer splits than tubes gives NO_SPLIT for the rest.
int Race::rivalSplitAt(std::size_t tube) const {
  if (!rival) return best.splitAt(tube);
  return tube < rival->splits.size() ? rival->splits[tube] : NO_SPLIT;
}

// Copies splits and samples as they stand, so it belongs after the last split is filed and before
// restart() clears them.
GhostRun Race::finishedRun(int milliseconds) const {
  GhostRun run;
  run.course = course;
  run.finishMilliseconds = milliseconds;
  run.splits = splits;
  run.samples = recorder.samples();
  return run;
}

Race::~Race() {
  // Not the members' order: the world goes first and its support objects last, the
  // sound stops between the particles and the frustum.
  ghostShip.reset();
  // Also clears frame.physicsWorld, so level and ship free their bodies below with no world set.
  physics.deleteWorld();
  hdr.reset();
  glow.reset();
  motionBlur.reset();
  screen.reset();
  skybox.reset();
  ship.reset();
  shipMotion_.reset();
  shipBody_.reset();
  shipShape_.reset();
  // Emptied before the level deletes the tubes it points to.
  tunnelDrawables.clear();
  level.reset();
  // The shield was built from a reference to the model, so it has to go first.
  shield.reset();
  shieldModel.reset();
  leftParticles.reset();
  rightParticles.reset();
  sound_.resetEngine();
  sound_.releaseMusic();
  viewFrustum.reset();
  fonts.energyFont.releaseTextures();
  fonts.timeFont.releaseTextures();
  fonts.messageFont.releaseTextures();
  fonts.countdownFont.releaseTextures();
  // Last, since the bodies and shapes of the ship and the level are gone only by now.
  physics.deleteSupport();
}
