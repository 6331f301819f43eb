// Builds and deletes the race's physics world in the fixed order the race setup and
// teardown rely on.
#include "race/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/frame_context.hpp"
#include "objects/bullet_renderer.hpp"
#include "render/shader_library.hpp"

void PhysicsWorld::build() {
  broadphase = new btDbvtBroadphase();
  collisionConfiguration = new btDefaultCollisionConfiguration();
  dispatcher = new btCollisionDispatcher(collisionConfiguration);
  solver = new btSequentialImpulseConstraintSolver();
  physicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
  // Free space: all motion comes from the ship's own forces.
  physicsWorld->setGravity(btVector3(0, 0, 0));
  frame.physicsWorld = physicsWorld;

  // The debug drawer outlives the races; only its program is set again for each world.
  if (const ShaderProgram* line = ShaderLibrary::program(ShaderSlot::Line)) bulletRenderer.program = line->program;
  physicsWorld->setDebugDrawer(&bulletRenderer);
}

void PhysicsWorld::deleteWorld() {
  delete physicsWorld;
  physicsWorld = nullptr;
  frame.physicsWorld = nullptr;
}

void PhysicsWorld::deleteSupport() {
  delete broadphase;
  broadphase = nullptr;
  delete collisionConfiguration;
  collisionConfiguration = nullptr;
  delete dispatcher;
  dispatcher = nullptr;
  delete solver;
  solver = nullptr;
}
