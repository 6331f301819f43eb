// The race step: physics, the contact rules (walls, health boxes, gates, finish,
// obstacles and suns), the gate pass, the sound listener, the ship's transform and
// the chase camera's distance; and the chase camera itself.
#include "race/race_step.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "foundation/frame_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/shield.hpp"
#include "platform/window.hpp"
#include "race/hud.hpp"
#include "race/race.hpp"
#include "sound/sound_controller.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// The step's view of the race clock: it stands at the finish from the moment the
// finish is crossed, as it will for the rest of the race.
struct StepClock {
  RaceTime time;
  RaceStepResult result;
  double secondsAt(double now) const {
    return result.finished ? time.clock->runningSeconds(result.finishedAt) : time.secondsAt(now);
  }
};

Vector3 toVector3(const btVector3& v) { return Vector3{v.x(), v.y(), v.z()}; }

bool touches(const btCollisionObject* a, const btCollisionObject* b, const btCollisionObject* body) {
  return body && (a == body || b == body);
}

// The ghost and splits are kept as the finish is crossed (its frame recorded): whatever
// ends the name entry, a faster run is not lost. Offered through a copy: the finish screen
// still compares this run with the best run it raced against.
void keepFinishedRun(const Race& race, const StepClock& clock) {
  BestRun kept = race.best;
  kept.offer(race.finishedRun(raceMilliseconds(clock.secondsAt(clock.result.finishedAt))));
}

void crossFinish(Race& race, StepClock& clock) {
  const double now = platform::getTime();
  clock.result.finished = true;
  clock.result.finishedAt = now;
  race.passTubeEnd(race.splits.size() - 1, raceMilliseconds(clock.secondsAt(now)), now);
}

void scrapeWall(Race& race, Raumschiff& ship, const btPersistentManifold& manifold) {
  ship.energy = std::max(0.0f, ship.energy - static_cast<float>(frame.frameDelta * 20.0));
  const bool shipIsA = manifold.getBody0() == ship.rigidBody;
  btVector3 last(0, 0, 0);
  for (int k = 0; k < manifold.getNumContacts(); ++k) {
    const btManifoldPoint& point = manifold.getContactPoint(k);
    last = shipIsA ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
    if (race.shield) race.shield->addHit(Vector4{last.x(), last.y(), last.z(), 1.0f}, frame.now);
  }
  race.sound().playHit(toVector3(last));
}

// Bullet keeps a point of a thin, response-free gate while the ship stays inside the
// gate's bounding box, its depth growing as the ship flies on: on a tilted gate, far
// behind it. The ship's sphere cannot reach deeper through a gate's flat rectangle than
// its radius while it still overlaps it, so a deeper point is stale.
bool touchesNow(const btPersistentManifold& manifold, const Raumschiff& ship) {
  const btCollisionShape* shape = ship.rigidBody->getCollisionShape();
  btScalar reach = 0;
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    reach = static_cast<const btSphereShape*>(shape)->getRadius();
  } else {
    btVector3 centre;
    shape->getBoundingSphere(centre, reach);
  }
  for (int k = 0; k < manifold.getNumContacts(); ++k) {
    if (manifold.getContactPoint(k).getDistance() >= -(reach + 0.05f)) return true;
  }
  return false;
}

// What a contact of the ship with this manifold's other body means.
// Returns false when the race was finished: the remaining manifolds are not looked at.
bool applyContact(Race& race, Raumschiff& ship, const btPersistentManifold& manifold, StepClock& clock) {
  const btCollisionObject* a = manifold.getBody0();
  const btCollisionObject* b = manifold.getBody1();
  const std::vector<StreamTunnel*>& tunnels = race.level->tunnels;

  for (StreamTunnel* tunnel : tunnels) {
    if (touches(a, b, tunnel->wall.rigidBody())) {
      scrapeWall(race, ship, manifold);
      return true;
    }
  }
  for (LiveBox* box : race.level->healthBoxes) {
    if (!touches(a, b, box->rigidBody)) continue;
    frame.physicsWorld->removeCollisionObject(box->rigidBody);
    ship.energy = std::min(100.0f, ship.energy + 20.0f);
    box->releaseGL();
    return true;
  }
  // A gate whose manifold holds only stale points is not touched, but is still a gate.
  const bool live = touchesNow(manifold, ship);
  bool gate = false;
  auto mark = [&](TunnelGate& touchedGate) {
    if (!touches(a, b, touchedGate.rigidBody())) return;
    gate = true;
    touchedGate.touched = touchedGate.touched || live;
  };
  for (StreamTunnel* tunnel : tunnels) {
    mark(tunnel->startInnerGate);
    mark(tunnel->startOuterGate);
  }
  if (gate) return true;
  for (std::size_t i = 0; i + 1 < tunnels.size(); ++i) {
    mark(tunnels[i]->endOuterGate);
    mark(tunnels[i]->endInnerGate);
  }
  if (gate) return true;
  if (!tunnels.empty() && (touches(a, b, tunnels.back()->endOuterGate.rigidBody()) ||
                           touches(a, b, tunnels.back()->endInnerGate.rigidBody()))) {
    crossFinish(race, clock);
    return false;
  }
  ship.energy = std::max(0.0f, ship.energy - 100.0f);
  return true;
}

void contactPass(Race& race, Raumschiff& ship, StepClock& clock) {
  btCollisionDispatcher* dispatcher = race.physics.dispatcher;
  // The count is asked again after every manifold: taking a health box removes some.
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() <= 0) continue;
    if (manifold->getBody0() != ship.rigidBody && manifold->getBody1() != ship.rigidBody) continue;
    if (!applyContact(race, ship, *manifold, clock)) return;
  }
}

// The ship has crossed a gate pair from its near gate to its far one when it touched the
// near gate (alone or with the far one) in the previous step and now touches only the
// far one. Where the ship's sphere touches both gates is barely half a unit long: a
// frame of a slow machine jumps it, so touching the near gate alone before counts too.
bool crossed(const TunnelGate& near, const TunnelGate& far) {
  return near.touchedBefore && far.touched && !near.touched;
}

void gatePass(Race& race, Raumschiff& ship, const StepClock& clock) {
  const std::vector<StreamTunnel*>& tunnels = race.level->tunnels;
  for (std::size_t i = 0; i < tunnels.size(); ++i) {
    StreamTunnel* t = tunnels[i];
    if (crossed(t->endInnerGate, t->endOuterGate)) {
      ship.engineOn = false;  // left through the end
      const double now = platform::getTime();
      race.passTubeEnd(i, raceMilliseconds(clock.secondsAt(now)), now);
    }
    if (crossed(t->endOuterGate, t->endInnerGate)) {
      ship.engineOn = true;  // came back in
    }
    if (crossed(t->startOuterGate, t->startInnerGate)) {
      ship.engineOn = true;  // entered
    }
    if (crossed(t->startInnerGate, t->startOuterGate)) {
      ship.engineOn = false;  // backed out
    }
    for (TunnelGate* gate : {&t->endOuterGate, &t->endInnerGate, &t->startInnerGate, &t->startOuterGate}) {
      gate->endStep();
    }
  }
}

void moveListener(SoundController& sound, const btRigidBody& body) {
  const Matrix4 camera = Matrix4::inverse(frame.view);
  const Vector4 eye = Matrix4::transform(camera, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
  const Vector3 at{camera[8], camera[9], camera[10]};
  const Vector3 up{-camera[4], -camera[5], -camera[6]};
  sound.setListener(Vector3{eye.x, eye.y, eye.z}, toVector3(body.getLinearVelocity()), at, up);
}

GhostPose shipPose(const btTransform& transform, bool thrust) {
  const btQuaternion q = transform.getRotation();
  GhostPose pose;
  pose.position = toVector3(transform.getOrigin());
  pose.orientation = Quaternion{q.x(), q.y(), q.z(), q.w()};
  pose.thrust = thrust;
  return pose;
}

}  // namespace

void updateShip(Race& race) {
  if (race.ship) race.ship->update();
}

RaceStepResult raceStep(Race& race, RaceTime time, bool keepRun) {
  StepClock clock{time, RaceStepResult()};
  if (!race.ship || !race.ship->rigidBody || !frame.physicsWorld) return clock.result;
  Raumschiff& ship = *race.ship;
  btRigidBody& body = *ship.rigidBody;

  bulletRenderer.debugCamera = frame.view;
  bulletRenderer.debugPersp = frame.projection;
  frame.physicsWorld->stepSimulation(static_cast<float>(frame.frameDelta), 10, 0.016666668f);

  const bool racing = time.running;
  if (racing) {
    contactPass(race, ship, clock);
    gatePass(race, ship, clock);
  }

  moveListener(race.sound(), body);
  btTransform transform;
  body.getMotionState()->getWorldTransform(transform);
  race.sound().setEngineMotion(toVector3(body.getLinearVelocity()), toVector3(transform.getOrigin()));
  transform.getOpenGLMatrix(ship.transform.m);
  // The ghost of this run: from the end of the countdown to the finish, its frame included.
  if (racing) race.recorder.add(clock.secondsAt(platform::getTime()), shipPose(transform, ship.engineOn));
  if (clock.result.finished && keepRun) keepFinishedRun(race, clock);

  const float speed = body.getLinearVelocity().length();
  frame.cameraOffset = Matrix4::translate(Matrix4::scalar(1.0f), Vector3{0.0f, -0.75f, -3.5f - 0.02f * speed});

  const float spin = static_cast<float>(frame.frameDelta * 30.0);
  for (Model* obstacle : race.level->obstacles) {
    obstacle->transform = Matrix4::rotate(spin, obstacle->transform, Vector3{0.0f, 1.0f, 0.0f});
  }
  return clock.result;
}

void chaseCamera(const Race& race) {
  if (!race.ship) return;
  frame.view = Matrix4::multiply(Matrix4::inverse(race.ship->transform),
                                 Matrix4::multiply(frame.cameraOrbit, frame.cameraOffset));
}
