// The race's Bullet world and its four support objects: built first in every race
// setup, the world deleted first and the support objects last in the teardown.
#pragma once

class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

// The five process-wide references; all null while no race exists, each owning its
// object. The world pointer is mirrored into frame.physicsWorld for the lower folders.
struct PhysicsWorld {
  btDbvtBroadphase* broadphase = nullptr;
  btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btSequentialImpulseConstraintSolver* solver = nullptr;
  btDiscreteDynamicsWorld* physicsWorld = nullptr;
};

extern PhysicsWorld physics;

// Builds the world without gravity and installs the physics debug drawer with the
// line program. Called before any race object exists.
void buildPhysicsWorld();
// Deletes the world while its bodies still exist; their owners free them afterwards.
void deletePhysicsWorld();
// Deletes broadphase, configuration, dispatcher and solver, in this order; runs after
// every body, shape and motion state of the race is gone.
void deletePhysicsSupport();
