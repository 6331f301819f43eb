// Race setup (view frustum, post-processing buffers, level, ship, skybox, shield,
// engine particles, sound, fonts) and the teardown in its fixed order.
#include "app/race_setup.hpp"

#include <btBulletDynamicsCommon.h>

#include "app/application.hpp"
#include "app/game_flow.hpp"
#include "app/hud.hpp"
#include "app/physics_world.hpp"
#include "foundation/frame_context.hpp"
#include "objects/engine_particles.hpp"
#include "objects/model_disposal.hpp"
#include "objects/raumschiff.hpp"
#include "objects/shield.hpp"
#include "render/glow_filter.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"
#include "render/pass_timer.hpp"
#include "render/shader_library.hpp"
#include "render/view_frustum.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

// Fills one shared set of race objects from the level at flow.levelIndex and empties it again. The
// physics world must be built first, because the ship's body is added to it through
// frame.physicsWorld. Shader programs are looked up while building, so they have to be ready by
// then. race.level doubles as the sign that a race exists. Teardown deletes the world first and
// its support objects last, with everything the race owns in between. A result has to be filed
// before teardown, since it needs the level's path.
RaceObjects race;
RaceFonts raceFonts;

namespace {

EngineParticles* makeParticles(float offsetX) {
  auto* particles = new EngineParticles();
  particles->speedScale = 35.0f;
  particles->init(Vector4{offsetX, 0.0f, 0.25f, 1.0f}, 30000.0f, 500000.0f, 0.06f, 0.1f, 0.05f, 1.0f);
  return particles;
}

// The ship 5 units before the first meshed point of the course, on its tangent,
// nose (-Z) along the course, at rest.
btTransform shipStart(const StreamTunnel& first) {
  // With a start at (0, 0, 10) and a direction of (0, 0, 1) this gives (0, 0, 5). The distance is
  // 5 units only if the direction has length 1.
  const Vector3 p{first.startPosition.x - 5.0f * first.startDirection.x,
                  first.startPosition.y - 5.0f * first.startDirection.y,
                  first.startPosition.z - 5.0f * first.startDirection.z};
  const Matrix4 placed = Matrix4::multiply(first.startFrame, Matrix4::translate(Matrix4::scalar(1.0f), p));
  // The half turn about Y swaps the directions of the Z axis, which brings the -Z nose round to
  // face down the course.
  const Matrix4 m = Matrix4::rotate(180.0f, placed, Vector3{0.0f, 1.0f, 0.0f});
  btTransform start;
  start.setFromOpenGLMatrix(m.m);
  return start;
}

void buildShip(const StreamTunnel& first) {
  race.ship = loadShipModel();
  // Without a model the race goes on with a null ship, and no body is created.
  if (!race.ship) return;
  auto* shape = new btSphereShape(0.75f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  // Taken before the scaling on purpose of order: Bullet works from the sphere's current radius,
  // so 0.4 * 10 * 0.75 * 0.75 gives 2.25 per axis. After the scaling the value would be larger and
  // the ship would turn more sluggishly.
  shape->calculateLocalInertia(10.0f, inertia);
  shape->setLocalScaling(btVector3(1.65205f, 0.497341f, 1.562f));
  auto* motion = new btDefaultMotionState(shipStart(first));
  auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(10.0f, motion, shape, inertia));
  race.ship->collisionShape = shape;
  race.ship->mass = 10.0f;
  race.ship->rigidBody = body;
  // Shape, mass and body are attached before the reset, and the body joins the world only after
  // it.
  race.ship->reset();
  frame.physicsWorld->addRigidBody(body);
}

// Takes the pointer by reference so that the caller's own copy becomes null; a null pointer passes
// through harmlessly.
template <class T>
void deleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

bool raceExists() { return race.level != nullptr; }

// Expects no race to exist: the pointers are overwritten without freeing what they held.
// flow.levelIndex must be below levelCount().
void buildRaceObjects() {
  PassTimer::mark("setup: post buffers");
  race.viewFrustum = new ViewFrustum();
  race.viewFrustum->setShape(65.0f, 1.3333334f, 2.0f, 200.0f);
  race.hdr = new HDRcontroller();
  race.hdr->init();
  race.glow = new GlowFilter();
  race.glow->init();
  race.motionBlur = new MotionBlur();
  race.motionBlur->init(1024, 768, ShaderLibrary::programName(ShaderSlot::FbCopy));
  race.motionBlur->program = ShaderLibrary::programName(ShaderSlot::MotionBlur);

  PassTimer::mark("setup: level file");
  race.level = new Level();
  race.level->load(app.gameData->levels[flow.levelIndex].path);
  PassTimer::mark("setup: tubes");
  for (StreamTunnel* tunnel : race.level->tunnels) {
    tunnel->LoadBO();
    tunnel->program = ShaderLibrary::programName(ShaderSlot::StreamShader);
    // Borrowed pointers: the tunnels stay with the level.
    race.tunnelDrawables.push_back(tunnel);
  }

  PassTimer::mark("setup: ship");
  // The start pose comes from the first tunnel, so a level without tunnels gets no ship.
  if (!race.level->tunnels.empty()) buildShip(*race.level->tunnels.front());

  PassTimer::mark("setup: skybox, shield");
  race.skybox = loadModelFile("data\\skybox.txt", ShaderLibrary::programName(ShaderSlot::Skybox),
                              ShaderLibrary::programName(ShaderSlot::Skybox));
  race.shieldModel = loadModelFile("data\\schutzschild.txt", ShaderLibrary::programName(ShaderSlot::GlowMask),
                                   ShaderLibrary::programName(ShaderSlot::Shield));
  if (race.shieldModel) {
    race.shield = new Shield(*race.shieldModel);
    race.shield->program = ShaderLibrary::programName(ShaderSlot::Shield);
  }
  PassTimer::mark("setup: particles");
  race.leftParticles = makeParticles(-0.0f);
  race.rightParticles = makeParticles(0.0f);

  PassTimer::mark("setup: sound, music");
  SoundController& sound = *app.sound;
  sound.resetEngine();
  sound.speedScale = 35.0f;
  // A level that lists no music starts none. One that does needs a gain at the same place in
  // musicGains.
  if (!race.level->musicFiles.empty()) {
    sound.loadMusic(race.level->musicFiles.front(), race.level->musicGains.front());
    sound.musicLoaded = true;
    sound.playMusic();
  }
  sound.startEngine();
}

// Needed again for each race, because tearDownRace releases the font textures.
void initRaceFonts() {
  PassTimer::mark("setup: fonts");
  const GLuint text = ShaderLibrary::programName(ShaderSlot::Text);
  raceFonts.energyFont.init(text, 64, "data\\font.ttf");
  raceFonts.timeFont.init(text, 40, "data\\font.ttf");
  raceFonts.messageFont.init(text, 16, "data\\EUR_E__B_sfm.ttf");
  raceFonts.countdownFont.init(text, 256, "data\\EUR_E__B_sfm.ttf");
}

void tearDownRace() {
  if (!raceExists()) return;
  // Bullet's world destructor still visits its bodies and uses the broadphase and dispatcher, so
  // all of these must outlive it.
  deletePhysicsWorld();
  if (race.hdr) race.hdr->release();
  deleteAndClear(race.hdr);
  if (race.glow) race.glow->release();
  deleteAndClear(race.glow);
  if (race.motionBlur) race.motionBlur->release();
  deleteAndClear(race.motionBlur);
  destroyModel(race.skybox);
  race.skybox = nullptr;
  destroyModel(race.ship);
  race.ship = nullptr;
  // Emptied before the level goes, so that no pointer to a freed tunnel is left behind.
  race.tunnelDrawables.clear();
  race.level->clear();
  deleteAndClear(race.level);
  // The shield was built on shieldModel, so it goes before the model.
  deleteAndClear(race.shield);
  destroyModel(race.shieldModel);
  race.shieldModel = nullptr;
  for (EngineParticles** particles : {&race.leftParticles, &race.rightParticles}) {
    if (*particles) (*particles)->release();
    deleteAndClear(*particles);
  }
  app.sound->resetEngine();
  app.sound->releaseMusic();
  deleteAndClear(race.viewFrustum);
  raceFonts.energyFont.releaseTextures();
  raceFonts.timeFont.releaseTextures();
  raceFonts.messageFont.releaseTextures();
  raceFonts.countdownFont.releaseTextures();
  deletePhysicsSupport();
}

// Gives 0 while the game data is not loaded.
int levelCount() { return app.gameData ? static_cast<int>(app.gameData->levels.size()) : 0; }

void fileRaceResult() {
  // Without a level there is no path to file the time under, so nothing is written.
  if (!race.level) return;
  const std::string name = app.finishMenu->nameBox.text();
  app.gameData->fileResult(HighscoreEntry(race.level->path, name, raceMilliseconds(flow.raceTime)));
  // On disk at once: a session that ends any other way than through the quit keys
  // (a crash, a kill, a power cut) keeps its times.
  app.gameData->save();
}
