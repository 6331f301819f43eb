// The pilot's trial flight: the course's tubes, bodies and ship built without GL, and the
// race step's rules (walls scrape the shield, health boxes mend it, obstacles and suns
// take it, gates switch the engine and the last one is the finish) applied to every step.
#include "race/pilot_trial.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "course/course_builder.hpp"
#include "foundation/frame_context.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/sun.hpp"
#include "pilot/race_pilot.hpp"
#include "race/best_run.hpp"
#include "race/hud.hpp"
#include "race/ship_start.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// Cast to single precision this is the same number as the fixed step 0.016666668f handed to
// stepSimulation, so with Bullet's default btScalar each pass of the flight loop runs exactly one
// physics substep.
constexpr double STEP = 1.0 / 60.0;
// The gates' distances from a tube's end, as the game builds them.
constexpr float GATE_NEAR = 2.0f;
// With these two, an outer end gate spans 0 to 2 and its inner partner -2 to -4, which leaves a
// gap of 2 units between the pair.
constexpr float GATE_FAR = 4.0f;

// A value as the level file holds it ("%.2f") and the loader reads it back.
float asWritten(float value) {
  // The largest float prints as 39 digits, a point and two decimals, so with a sign it still fits
  // into 64 characters. A value such as 12.3456 becomes "12.35" and is read back as the float
  // nearest to 12.35.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  float read = 0.0f;
  std::sscanf(text, "%f", &read);
  return read;
}

btVector3 asWritten(const Vector3& p) { return btVector3(asWritten(p.x), asWritten(p.y), asWritten(p.z)); }

// The world, the level and the ship of one trial. The tubes are marked built (the pilot
// reads only built tubes) though nothing was uploaded: the mark is taken back before they
// are deleted, so that no GL call is made for buffers that never existed.
struct TrialWorld {
  // Members are destroyed in reverse order: the world goes before the solver, dispatcher,
  // configuration and broadphase it points to, and the ship's body before its motion state and
  // shape. Keep this order when adding members.
  btDbvtBroadphase broadphase;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // Read before the constructor's body puts this trial's world into the slot, so that the
  // destructor can put back whatever was there.
  btDiscreteDynamicsWorld* outerWorld = frame.physicsWorld;
  Level level;
  Raumschiff ship;
  std::unique_ptr<btSphereShape> shipShape;
  std::unique_ptr<btDefaultMotionState> shipMotion;
  std::unique_ptr<btRigidBody> shipBody;

  TrialWorld() {
    world.setGravity(btVector3(0, 0, 0));
    frame.physicsWorld = &world;
  }
  // The body here runs while all members still live. The ship's body leaves the world first, and
  // the level is cleared while frame.physicsWorld still names this world; only then does the slot
  // get its earlier value.
  ~TrialWorld() {
    if (shipBody) world.removeRigidBody(shipBody.get());
    // The unique_ptrs own the body and the shape. The ship only borrowed them, so its pointers are
    // cleared before its own destructor runs.
    ship.rigidBody = nullptr;
    ship.collisionShape = nullptr;
    for (StreamTunnel* tunnel : level.tunnels) tunnel->loaded = false;
    level.clear();
    frame.physicsWorld = outerWorld;
  }
};

// Placed as the level places it: at the point, scaled by the radius.
template <class T>
T* placeSphere(float radius, const btVector3& at, bool sensor) {
  T* model = new T();
  model->transform = Matrix4::scale(Matrix4::translate(Matrix4::scalar(1.0f), Vector3{at.x(), at.y(), at.z()}),
                                    Vector3{radius, radius, radius});
  // The sphere carries the radius itself, so the body's transform stays unscaled; only the model's
  // matrix above has the scale.
  auto* shape = new btSphereShape(radius);
  auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at));
  model->collisionShape = shape;
  // Mass 0 makes the body static in Bullet: the ship bounces off it and it never moves.
  model->rigidBody = new btRigidBody(0.0f, motion, shape, btVector3(0, 0, 0));
  // Without contact response Bullet still reports the contact but pushes nothing apart.
  if (sensor) model->rigidBody->setCollisionFlags(model->rigidBody->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  frame.physicsWorld->addRigidBody(model->rigidBody);
  return model;
}

// A tube as the loader reads it, before its corners are cut.
void readTube(const CourseBuilder::Tube& laidOut, Level& level) {
  auto* tunnel = new StreamTunnel();
  level.tunnels.push_back(tunnel);
  tunnel->name = laidOut.header.name;
  tunnel->subdivisionPasses = laidOut.header.passes;
  // The points are already rounded as the file would hold them. They stay uncut until the
  // fingerprint has been taken from them.
  tunnel->refPoints = CourseBuilder::pointsAsWritten(laidOut);
  tunnel->refPointCount = static_cast<int>(tunnel->refPoints.size());
}

void buildTube(StreamTunnel* tunnel) {
  // A tube with too few points, or one whose geometry fails below, keeps loaded false and has no
  // wall or gate bodies. The flight goes on without it unless it is the first tube, which gives
  // the ship its start.
  if (tunnel->refPointCount < StreamTunnel::MIN_REF_POINTS) return;
  for (int pass = 0; pass < tunnel->subdivisionPasses; ++pass) tunnel->subdivide();
  std::string problem;
  if (!buildTunnelGeometry(tunnel->refPoints, {1, 1, 1, 1}, tunnel->geometry, nullptr, problem)) return;
  tunnel->loaded = true;
  const TunnelGeometry& g = tunnel->geometry;
  if (!g.wallTriangles.empty()) tunnel->wall.build(g.wallTriangles.data(), g.wallTriangles.size(), TunnelBody::Kind::Solid);
  const struct {
    TunnelGate& gate;
    const Vector3 &position, &direction, &halfAxisX, &halfAxisY;
    float near, far;
  } gates[] = {
      {tunnel->endOuterGate, g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, 0.0f, GATE_NEAR},
      {tunnel->endInnerGate, g.endPosition, g.endDirection, g.endHalfAxisX, g.endHalfAxisY, -GATE_NEAR, -GATE_FAR},
      {tunnel->startInnerGate, g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, 0.0f, GATE_NEAR},
      {tunnel->startOuterGate, g.startPosition, g.startDirection, g.startHalfAxisX, g.startHalfAxisY, -GATE_NEAR, -GATE_FAR},
  };
  // Sensors let the ship fly through while their contacts are still reported to contacts().
  for (const auto& gate : gates) {
    const std::array<float, 36> triangles =
        gateTriangles(gate.position, gate.direction, gate.halfAxisX, gate.halfAxisY, gate.near, gate.far);
    gate.gate.build(triangles.data(), triangles.size(), TunnelBody::Kind::Sensor);
  }
}

// Needs a first tube with built geometry, which the caller checks beforehand, because the start
// pose is computed from it.
void buildShip(TrialWorld& t) {
  t.shipShape = std::make_unique<btSphereShape>(0.75f);
  btVector3 inertia(0, 0, 0);
  // The inertia is taken before the scaling, so it is that of a plain sphere of radius 0.75: 0.4 *
  // 10 * 0.75² = 2.25 per axis. After the scaling Bullet would use the radius 0.75 * 1.65205 =
  // 1.239 and give about 6.14, and the ship would turn more sluggishly. Race::buildShip uses the
  // same numbers and order, so a trial and a race fly the same body.
  t.shipShape->calculateLocalInertia(10.0f, inertia);
  t.shipShape->setLocalScaling(btVector3(1.65205f, 0.497341f, 1.562f));
  t.shipMotion = std::make_unique<btDefaultMotionState>(shipStart(t.level.tunnels.front()->geometry));
  t.shipBody = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(10.0f, t.shipMotion.get(), t.shipShape.get(), inertia));
  t.ship.collisionShape = t.shipShape.get();
  t.ship.mass = 10.0f;
  t.ship.rigidBody = t.shipBody.get();
  t.world.addRigidBody(t.shipBody.get());
}

bool touches(const btPersistentManifold& m, const btCollisionObject* body) {
  // The null test matters for tubes that were not built: their walls and gates have no body and so
  // match no contact.
  return body && (m.getBody0() == body || m.getBody1() == body);
}

// A gate point deeper than the ship's reach is one Bullet kept from before (see the race step).
bool touchesNow(const btPersistentManifold& manifold, const btRigidBody& ship) {
  btVector3 centre;
  btScalar reach = 0;
  ship.getCollisionShape()->getBoundingSphere(centre, reach);
  // For a sphere the bounding sphere is half the diagonal of its box, larger than the radius by a
  // factor of about 1.73. The ship's own radius is the tighter limit: 1.239 plus 0.05 lets a
  // contact at distance -1.0 count and drops one at -1.5.
  if (ship.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    reach = static_cast<const btSphereShape*>(ship.getCollisionShape())->getRadius();
  for (int k = 0; k < manifold.getNumContacts(); ++k) {
    if (manifold.getContactPoint(k).getDistance() >= -(reach + 0.05f)) return true;
  }
  return false;
}

// The contact rules of one step; true when the finish was touched.
bool contacts(TrialWorld& t) {
  const std::vector<StreamTunnel*>& tunnels = t.level.tunnels;
  // Each manifold is sorted by the first rule that fits: wall, health box, gate, finish, and
  // whatever remains. The order is part of the rules, since the last case takes 100 energy from
  // anything not recognised before it.
  for (int i = 0; i < t.dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& m = *t.dispatcher.getManifoldByIndexInternal(i);
    if (m.getNumContacts() <= 0 || !touches(m, t.shipBody.get())) continue;
    bool known = false;
    for (StreamTunnel* tunnel : tunnels) known = known || touches(m, tunnel->wall.rigidBody());
    if (known) {
      // 20 energy per second of scraping, so a third of a point per step. The charge is per
      // manifold: touching the walls of two tubes in one step costs twice that.
      t.ship.energy = std::max(0.0f, t.ship.energy - static_cast<float>(STEP * 20.0));
      continue;
    }
    auto box = std::find_if(t.level.healthBoxes.begin(), t.level.healthBoxes.end(),
                            [&](LiveBox* b) { return b->rigidBody && touches(m, b->rigidBody); });
    if (box != t.level.healthBoxes.end()) {
      // Out of the world the body makes no further contacts, so a box mends the shield once. An
      // energy of 90 rises to 100, not 110.
      t.world.removeCollisionObject((*box)->rigidBody);
      t.ship.energy = std::min(100.0f, t.ship.energy + 20.0f);
      continue;
    }
    const bool live = touchesNow(m, *t.shipBody);
    bool gate = false;
    for (std::size_t k = 0; k < tunnels.size(); ++k) {
      StreamTunnel& tunnel = *tunnels[k];
      std::vector<TunnelGate*> gates{&tunnel.startInnerGate, &tunnel.startOuterGate};
      // The last tube's end gates are left out here because touching them is the finish, tested
      // below.
      if (k + 1 < tunnels.size()) gates.insert(gates.end(), {&tunnel.endOuterGate, &tunnel.endInnerGate});
      for (TunnelGate* g : gates) {
        if (!touches(m, g->rigidBody())) continue;
        gate = true;
        // A contact that is no longer live still counts as a gate, which keeps it from falling
        // through to the 100 energy loss, but it does not mark the gate as touched. A mark already
        // set in this step stays.
        g->touched = g->touched || live;
      }
    }
    if (gate) continue;
    if (!tunnels.empty() &&
        (touches(m, tunnels.back()->endOuterGate.rigidBody()) || touches(m, tunnels.back()->endInnerGate.rigidBody())))
      return true;
    // Obstacles and suns end up here. Boxes fill the shield to 100 at most, so even a shield they
    // have filled is empty after one touch.
    t.ship.energy = std::max(0.0f, t.ship.energy - 100.0f);
  }
  return false;
}

// The ship went from near to far: near has an earlier touch on record and now only far is touched.
// While the ship still reaches into both gates this is false, so the crossing counts when near is
// left behind.
bool crossed(const TunnelGate& near, const TunnelGate& far) { return near.touchedBefore && far.touched && !near.touched; }

// Runs after contacts() in each step, as it reads the marks set there. Passing out of a tube at
// either end switches the engine off, passing in switches it on. The splits need one entry per
// tube.
void gates(TrialWorld& t, std::vector<int>& splits, int milliseconds) {
  for (std::size_t i = 0; i < t.level.tunnels.size(); ++i) {
    StreamTunnel* tunnel = t.level.tunnels[i];
    if (crossed(tunnel->endInnerGate, tunnel->endOuterGate)) {
      t.ship.engineOn = false;
      // Only the first exit through a tube's end is timed; flying back in and out again leaves the
      // split as it was.
      if (splits[i] == NO_SPLIT) splits[i] = milliseconds;
    }
    if (crossed(tunnel->endOuterGate, tunnel->endInnerGate)) t.ship.engineOn = true;
    if (crossed(tunnel->startOuterGate, tunnel->startInnerGate)) t.ship.engineOn = true;
    if (crossed(tunnel->startInnerGate, tunnel->startOuterGate)) t.ship.engineOn = false;
    // All four crossing tests have to read the marks before any gate closes its step.
    for (TunnelGate* g : {&tunnel->endOuterGate, &tunnel->endInnerGate, &tunnel->startInnerGate, &tunnel->startOuterGate})
      g->endStep();
  }
}

// A placed object's body (a health box's flat box sits 0.1 behind its point, a sun's
// sphere too) and what the course's fingerprint reads of it.
void placeObject(const PlacedObject& o, TrialWorld& t) {
  const btVector3 at = asWritten(o.p);
  if (o.kind == 'O') t.level.obstacles.push_back(placeSphere<Model>(asWritten(o.r), at, false));
  if (o.kind == 'L') {
    t.level.sunPositions.push_back(Vector3{at.x(), at.y(), at.z()});
    Sun* sun = placeSphere<Sun>(asWritten(o.r), at - btVector3(0, 0, 0.1f), false);
    // The picture's matrix stays at the point itself; only the sun's body is moved back by 0.1.
    sun->transform = Matrix4::scale(Matrix4::translate(Matrix4::scalar(1.0f), Vector3{at.x(), at.y(), at.z()}),
                                    Vector3{asWritten(o.r), asWritten(o.r), asWritten(o.r)});
    t.level.suns.push_back(sun);
  }
  if (o.kind == 'H') {
    LiveBox* box = new LiveBox();
    box->transform = Matrix4::translate(Matrix4::scalar(1.0f), Vector3{at.x(), at.y(), at.z()});
    // Half extents: the box is 2 by 2 wide and 0.2 deep.
    box->collisionShape = new btBoxShape(btVector3(1.0f, 1.0f, 0.1f));
    auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at - btVector3(0, 0, 0.1f)));
    box->rigidBody = new btRigidBody(0.0f, motion, box->collisionShape, btVector3(0, 0, 0));
    box->rigidBody->setCollisionFlags(box->rigidBody->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    t.world.addRigidBody(box->rigidBody);
    t.level.healthBoxes.push_back(box);
  }
}

GhostPose poseOf(const btRigidBody& body, bool thrust) {
  btTransform transform;
  // Bullet writes the moved pose into the motion state at the end of stepSimulation, so this has
  // to be called after the step.
  body.getMotionState()->getWorldTransform(transform);
  const btQuaternion q = transform.getRotation();
  GhostPose pose;
  pose.position = Vector3{transform.getOrigin().x(), transform.getOrigin().y(), transform.getOrigin().z()};
  pose.orientation = Quaternion{q.x(), q.y(), q.z(), q.w()};
  pose.thrust = thrust;
  return pose;
}

}  // namespace

PilotTrialResult flyPilotTrial(const CourseBuilder& course, double maxSeconds,
                               const std::function<void(float share)>& progress) {
  PilotTrialResult result;
  TrialWorld t;
  for (const CourseBuilder::Tube& tube : course.tubes()) readTube(tube, t.level);
  // The level file's order: suns first, then tubes, obstacles and health boxes.
  for (char kind : {'L', 'O', 'H'}) {
    for (const PlacedObject& o : course.objects()) {
      if (o.kind == kind) placeObject(o, t);
    }
  }
  // Taken before buildTube, whose subdivision changes the points the fingerprint is made from.
  result.run.course = courseFingerprint(t.level);
  for (StreamTunnel* tunnel : t.level.tunnels) buildTube(tunnel);
  if (t.level.tunnels.empty() || !t.level.tunnels.front()->loaded) {
    result.ending = "no course";
    return result;
  }
  buildShip(t);
  RacePilot pilot(t.level, t.ship);
  result.courseLength = pilot.autopilot().courseLength();
  result.run.splits.assign(t.level.tunnels.size(), NO_SPLIT);
  GhostRecorder recorder;
  long steps = 0;
  // now is the time at the start of a step, while results are filed for its end: the first step
  // counts as 1/60 s, which is 17 ms after rounding.
  for (double now = 0.0; now < maxSeconds; now += STEP, ++steps) {
    pilot.steer(t.ship, now);
    t.ship.update();
    // Steering and the ship's update come before the step, so that their effect is part of this
    // step's motion.
    t.world.stepSimulation(static_cast<btScalar>(STEP), 10, 0.016666668f);
    const bool finish = contacts(t);
    const int milliseconds = raceMilliseconds(now + STEP);
    gates(t, result.run.splits, milliseconds);
    recorder.add(static_cast<float>(now + STEP), poseOf(*t.shipBody, t.ship.engineOn));
    result.seconds = now + STEP;
    result.flown = pilot.autopilot().progress();
    result.lowestEnergy = std::min(result.lowestEnergy, t.ship.energy);
    // The finish is tested before the shield, so a ship that reaches it in the same step as its
    // energy runs out has still finished.
    if (finish) {
      result.finished = true;
      result.ending = "finished";
      result.run.finishMilliseconds = milliseconds;
      // The last tube's end gates are never marked by contacts(), so gates() cannot time them; the
      // finish time fills that split. The samples are copied on this path only, and the other
      // endings leave them empty.
      result.run.splits.back() = milliseconds;
      result.run.samples = recorder.samples();
      return result;
    }
    // Fractions are cut off: an energy of 0.9 already ends the flight.
    if (static_cast<int>(t.ship.energy) <= 0) {
      result.ending = "shield gave out";
      return result;
    }
    if (pilot.stuck(now)) {
      result.ending = "stuck";
      return result;
    }
    // Reports at the first step and then every 600 steps, which is 10 s of race time. The length
    // test prevents a division by zero.
    if (progress && steps % 600 == 0 && result.courseLength > 0) progress(result.flown / result.courseLength);
  }
  // Reached when the time limit runs out, and at once for a limit of 0 or less.
  result.ending = "too slow";
  return result;
}
