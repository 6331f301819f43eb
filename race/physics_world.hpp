// The race's Bullet world and its four support objects: built first in every race
// setup, the world deleted first and the support objects last in the teardown.
#pragma once

class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

// Five owning references, all null until build and after the two deletions. The world
// pointer is mirrored into frame.physicsWorld for the lower folders.
struct PhysicsWorld {
  btDbvtBroadphase* broadphase = nullptr;
  btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btSequentialImpulseConstraintSolver* solver = nullptr;
  btDiscreteDynamicsWorld* physicsWorld = nullptr;

  // Builds the world without gravity and installs the physics debug drawer with the
  // line program. Called before any race object exists.
  void build();
  // Deletes the world while its bodies still exist; their owners free them afterwards.
  void deleteWorld();
  // Deletes broadphase, configuration, dispatcher and solver, in this order; runs after
  // every body, shape and motion state of the race is gone.
  void deleteSupport();
};
