// The scene pass: lights from the nearest suns, ship, culled objects, skybox,
// tunnel animation, the game-over test, shield, exhaust, the tunnels after every
// opaque object, and the picture's route through motion blur, glow and tone mapping.
#include "race/scene_pass.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/debug_switches.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/messages.hpp"
#include "objects/bullet_renderer.hpp"
#include "objects/engine_particles.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/shield.hpp"
#include "objects/sun.hpp"
#include "platform/window.hpp"
#include "race/ghost_ship.hpp"
#include "race/race.hpp"
#include "render/glow_filter.hpp"
#include "render/hdr_controller.hpp"
#include "render/motion_blur.hpp"
#include "render/pass_timer.hpp"
#include "render/screen_target.hpp"
#include "render/shader_library.hpp"
#include "render/view_frustum.hpp"
#include "sound/sound_controller.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

Lights nearestLights(const Vector3& ship, const std::vector<Vector3>& suns) {
  Lights lights{};
  if (suns.empty()) return lights;
  std::vector<float> distances;
  distances.reserve(suns.size());
  auto distance = [&ship](const Vector3& p) {
    const float dx = p.x - ship.x, dy = p.y - ship.y, dz = p.z - ship.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  for (const Vector3& p : suns) distances.push_back(distance(p));
  std::vector<float> sorted = distances;
  std::sort(sorted.begin(), sorted.end());
  const float threshold = sorted.size() > lights.size() ? sorted[lights.size() - 1] : sorted.back();
  std::size_t taken = 0;
  for (std::size_t i = 0; i < suns.size() && taken < lights.size(); ++i) {
    if (distances[i] <= threshold) lights[taken++] = suns[i];
  }
  return lights;
}

namespace {

struct CullCount {
  unsigned total = 0;
  unsigned culled = 0;
};

bool visible(const Race& race, const btRigidBody* body, CullCount& count) {
  ++count.total;
  if (!body) return true;
  btVector3 min, max;
  body->getAabb(min, max);
  if (race.viewFrustum->isBoxVisible(min.x(), min.y(), min.z(), max.x(), max.y(), max.z())) return true;
  ++count.culled;
  return false;
}

template <class T>
void drawCulled(const Race& race, const std::vector<T*>& models, const Lights& lights, CullCount& count) {
  for (T* model : models) {
    if (model->released) continue;  // a health box that was taken
    if (visible(race, model->rigidBody, count)) model->draw(frame.view, frame.projection, lights);
  }
}

void clearTarget(OsFrameBuffer& target) {
  target.bind();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  target.unbind();
}

bool destroyed(Race& race) {
  if (static_cast<int>(race.ship->energy) > 0) return false;
  if (race.shield) race.shield->collapse(frame.now);
  return true;
}

void drawExhaust(const Race& race, EngineParticles* particles, SubObject* axis, SubObject* engine) {
  if (!particles || !axis || !engine) return;
  const Matrix4 mount = Matrix4::multiply(axis->transform, race.ship->transform);
  const Matrix4 emitter = Matrix4::multiply(engine->transform, mount);
  particles->draw(emitter, static_cast<float>(frame.frameDelta), frame.now);
}

// The exhaust's points are faint discs that only add up to a glow: drawn any other way
// they are dark rims over the sky and the tubes, so transparency off leaves them as they
// are, and they hide nothing (no depth). Each point takes its pixel out of the blur control
// (the second output) by as much as it lights it: the dense plume stays sharp, and the sky
// and tubes seen through its faint edges streak as they would without it.
void drawExhausts(const Race& race) {
  const Raumschiff& ship = *race.ship;
  glEnable(GL_BLEND);
  glBlendFunci(0, GL_ONE, GL_ONE);
  glBlendFunci(1, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawExhaust(race, race.leftParticles.get(), ship.leftAxis, ship.leftEngine);
  drawExhaust(race, race.rightParticles.get(), ship.rightAxis, ship.rightEngine);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Only the runs of a tunnel's rings that the view frustum (a little wider than the
// camera's, with the same near and far planes) may see are drawn, and a tunnel with none
// in view not at all: the rest could not put a pixel on the screen. The picture is the
// same; most of a long course is left out.
std::vector<StreamTunnel*> tunnelsOnScreen(const Race& race, const std::vector<StreamTunnel*>& tunnels) {
  std::vector<StreamTunnel*> onScreen;
  for (StreamTunnel* tunnel : tunnels) {
    if (tunnel->cull(*race.viewFrustum)) onScreen.push_back(tunnel);
  }
  return onScreen;
}

// Where the scene is drawn. A float target that is only copied on costs a full-screen pass
// and adds nothing, so the scene goes straight where its picture ends unless the motion blur
// reads it: into the HDR target for the tone map, or into the back buffer (buffer null).
struct SceneTarget {
  MotionBlur* blur = nullptr;         // set when the scene is the motion blur's target
  OsFrameBufferDT* buffer = nullptr;  // the buffer drawn into; null: the window (or its stand-in)

  // Every output the target keeps (the blur control too, for the motion blur), then clear.
  void begin() const {
    if (blur) {
      blur->beginScene();
    } else if (buffer) {
      buffer->bind();
    } else {
      bindScreen();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Colour attachment 0 only.
  void bind() const {
    if (buffer) buffer->bind();
  }
  void unbind() const {
    if (buffer) buffer->unbind();
  }
};

SceneTarget sceneTarget(Race& race, PictureRoute route) {
  if (!debugSwitches.motionBlurOff || route == PictureRoute::Copied) {
    return {race.motionBlur.get(), race.motionBlur.get()};
  }
  return {nullptr, debugSwitches.hdrOff ? nullptr : race.hdr.get()};
}

// The tunnels write their depth for the motion blur (and add their colour again).
void tunnelDepthPass(Race& race, const std::vector<StreamTunnel*>& tunnels) {
  race.motionBlur->bind();
  for (StreamTunnel* tunnel : tunnels) tunnel->drawDepth(frame.view, frame.projection);
  race.motionBlur->unbind();
}

bool drawScene(Race& race, RaceTime time, PictureRoute route) {
  Raumschiff& ship = *race.ship;
  Level& level = *race.level;
  MotionBlur& blur = *race.motionBlur;
  HDRcontroller& hdr = *race.hdr;
  GlowFilter& glow = *race.glow;
  const bool copied = route == PictureRoute::Copied;
  const SceneTarget scene = sceneTarget(race, route);
  // The resolve's target: the HDR target, or with HDR off the back buffer.
  OsFrameBuffer* const resolveTarget = debugSwitches.hdrOff && !copied ? nullptr : &hdr;

  PassTimer::mark("scene clear");
  race.sound().update(frame.now);
  glow.glowObjects.clear();
  // The motion blur's resolve fills its target by itself; the copy of a scene is depth-tested
  // against a cleared one.
  if (debugSwitches.motionBlurOff && copied) clearTarget(hdr);
  scene.begin();

  const Vector4 shipPosition = Matrix4::transform(ship.transform, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
  const Lights lights = nearestLights(Vector3{shipPosition.x, shipPosition.y, shipPosition.z}, level.sunPositions);

  race.viewFrustum->update(frame.view);
  PassTimer::mark("ship");
  ship.draw(frame.view, frame.projection, lights);

  PassTimer::mark("suns, obstacles, boxes");
  CullCount count;
  drawCulled(race, level.suns, lights, count);
  drawCulled(race, level.obstacles, lights, count);
  drawCulled(race, level.healthBoxes, lights, count);
  // The sky lies behind everything, at the far end of the depth range: drawn after the
  // opaque objects, it shades only the pixels they leave open, and before anything
  // see-through, which shows it.
  PassTimer::mark("skybox");
  if (race.skybox) race.skybox->draw(frame.view, frame.projection, lights);
  for (StreamTunnel* tunnel : level.tunnels) {
    if (!visible(race, tunnel->wall.rigidBody(), count)) continue;
    tunnel->update();
    if (debugSwitches.splineLines) tunnel->lineList.draw(ShaderLibrary::programName(ShaderSlot::Line));
  }

  const std::vector<StreamTunnel*> onScreen = tunnelsOnScreen(race, level.tunnels);
  std::vector<DrawableObject*> glowingTunnels(onScreen.begin(), onScreen.end());

  const bool shipDestroyed = destroyed(race);
  if (shipDestroyed) time.running = false;

  if (race.ghostShip && race.rival) {
    PassTimer::mark("ghost");
    race.ghostShip->draw(ship, race.rival->poseAt(time.secondsAt(frame.now)), *race.viewFrustum, lights);
  }

  PassTimer::mark("shield");
  if (race.shield) {
    race.shieldModel->transform = ship.transform;
    race.shield->draw(frame.view, frame.projection, lights);
  }
  // With transparency off the tubes are opaque and write their depth: the see-through
  // exhaust is drawn over them once they are in the picture.
  PassTimer::mark("particles");
  if (!debugSwitches.transparencyOff) drawExhausts(race);
  scene.unbind();

  if (!debugSwitches.hdrOff) {
    PassTimer::mark("glow: scene copy");
    clearTarget(*glow.sourceB);
    scene.buffer->copyTo(glow.sourceB, true);
    glow.render(lights, glowingTunnels);
  }

  PassTimer::mark("tubes");
  scene.bind();
  for (StreamTunnel* tunnel : onScreen) tunnel->draw(frame.view, frame.projection, lights);
  scene.unbind();

  if (debugSwitches.transparencyOff && debugSwitches.motionBlurOff) {
    PassTimer::mark("particles");
    scene.bind();
    drawExhausts(race);
    scene.unbind();
  }

  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (debugSwitches.motionBlurOff) {
    frame.blurHistoryStale = true;
    if (copied) {
      PassTimer::mark("scene copy");
      blur.copyTo(debugSwitches.hdrOff ? nullptr : &hdr, true);
    }
  } else {
    PassTimer::mark("tube depth");
    tunnelDepthPass(race, onScreen);
    if (debugSwitches.transparencyOff) {
      PassTimer::mark("particles");
      blur.beginScene();
      drawExhausts(race);
      blur.unbind();
    }
    PassTimer::mark("motion blur");
    frame.viewProjectionInverse =
        Matrix4::multiply(Matrix4::inverse(frame.projection), Matrix4::inverse(frame.view));
    const Matrix4 viewProjection = Matrix4::multiply(frame.view, frame.projection);
    if (frame.blurHistoryStale) {
      frame.lastViewProjection = viewProjection;
      frame.blurHistoryStale = false;
    }
    blur.resolve(resolveTarget, MotionBlur::Into::Overwrite);
    frame.lastViewProjection = viewProjection;
  }
  if (!debugSwitches.hdrOff) {
    hdr.toneMap(glow.result->colorTexture, static_cast<float>(frame.frameDelta));
  } else if (!debugSwitches.motionBlurOff && copied) {
    PassTimer::mark("HDR copy");
    hdr.copyTo(nullptr, true);
  }
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

  char text[40];
  std::snprintf(text, sizeof text, "ViewFrustrumCulling %3u / %3u", count.total - count.culled, count.total);
  pushMessage(text, platform::getTime(), 0.0);
  return shipDestroyed;
}

}  // namespace

bool scenePass(Race& race, RaceTime time, PictureRoute route) {
  // A race drawn smaller than the window: every pass draws as at full size, into the
  // smaller buffer, and only the finished picture is enlarged.
  ScreenTarget* const screen = race.screen.get();
  const float share = screen ? static_cast<float>(screen->width) / static_cast<float>(frame.screen.width) : 1.0f;
  frame.renderScale = share * frame.screen.designScale();
  if (screen) screen->begin();
  const bool shipDestroyed = drawScene(race, time, route);
  if (screen) {
    PassTimer::mark("enlarge");
    screen->present(frame.screen.width, frame.screen.height);
  }
  return shipDestroyed;
}

void physicsDebugDraw() {
  if (!frame.physicsWorld) return;
  const GLuint program = ShaderLibrary::programName(ShaderSlot::Line);
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "camera"), 1, GL_FALSE, bulletRenderer.debugCamera.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, bulletRenderer.debugPersp.data());
  frame.physicsWorld->debugDrawWorld();
  glUseProgram(0);
}
