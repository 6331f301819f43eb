// The race's physics world: built complete and weightless, deleted in two steps
// that leave every reference null, and rebuilt empty for the next race.
#include "race/physics_world.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "foundation/frame_context.hpp"
#include "objects/bullet_renderer.hpp"

namespace {

// The physics world these tests build and delete themselves, outside a race.
PhysicsWorld physics;

// A rigid body keeps plain pointers to its shape and motion state, so one object holds all three
// and has to outlive any stepping of a world the body was added to.
struct Ball {
  btSphereShape shape{1.0f};
  btDefaultMotionState* motion;
  btRigidBody* body;

  Ball(float mass, const btVector3& at) {
    motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at));
    btVector3 inertia(0, 0, 0);
    // Bullet treats mass 0 as a static body, which needs no inertia, so the zero vector is passed
    // on unchanged.
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    body = new btRigidBody(mass, motion, &shape, inertia);
  }
  // The body goes first because it points at the motion state; the shape, being a member, is
  // destroyed after both.
  ~Ball() {
    delete body;
    delete motion;
  }
};

bool allNull() {
  return !physics.broadphase && !physics.collisionConfiguration && !physics.dispatcher && !physics.solver &&
         !physics.physicsWorld && !frame.physicsWorld;
}

TEST(PhysicsWorld, BuildsAWeightlessWorldWithTheDebugDrawer) {
  ASSERT_TRUE(allNull());
  physics.build();
  ASSERT_NE(physics.physicsWorld, nullptr);
  EXPECT_NE(physics.broadphase, nullptr);
  EXPECT_NE(physics.collisionConfiguration, nullptr);
  EXPECT_NE(physics.dispatcher, nullptr);
  EXPECT_NE(physics.solver, nullptr);
  EXPECT_EQ(frame.physicsWorld, physics.physicsWorld);
  EXPECT_EQ(physics.physicsWorld->getGravity(), btVector3(0, 0, 0));
  EXPECT_EQ(physics.physicsWorld->getDebugDrawer(), &bulletRenderer);
  EXPECT_EQ(physics.physicsWorld->getDispatcher(), physics.dispatcher);
  EXPECT_EQ(physics.physicsWorld->getBroadphase(), physics.broadphase);
  // The world goes before its support objects because its destructor still uses the broadphase and
  // dispatcher to release the proxies of bodies left in it.
  physics.deleteWorld();
  physics.deleteSupport();
}

TEST(PhysicsWorld, AShipAtRestStaysAtRest) {
  physics.build();
  Ball ship(10.0f, btVector3(3, 4, 5));
  physics.physicsWorld->addRigidBody(ship.body);
  // These 120 steps make two simulated seconds, long enough for any gravity to show. With no force
  // acting, the position can be compared exactly.
  for (int i = 0; i < 120; ++i) physics.physicsWorld->stepSimulation(1.0f / 60.0f);
  EXPECT_EQ(ship.body->getCenterOfMassPosition(), btVector3(3, 4, 5));
  EXPECT_EQ(ship.body->getLinearVelocity(), btVector3(0, 0, 0));
  physics.deleteWorld();
  physics.deleteSupport();
}

TEST(PhysicsWorld, TeardownInTwoStepsClearsEveryReferenceAndTheNextWorldIsEmpty) {
  physics.build();
  {
    // The bodies outlive the world, as in the race teardown, and are freed afterwards.
    Ball obstacle(0.0f, btVector3(0, 0, 0));
    // Two spheres of radius 1 with centres 1.5 apart overlap by 0.5, so a single step gives the
    // dispatcher a contact manifold and the teardown starts with contacts alive.
    Ball ship(10.0f, btVector3(0, 0, 1.5f));
    physics.physicsWorld->addRigidBody(obstacle.body);
    physics.physicsWorld->addRigidBody(ship.body);
    physics.physicsWorld->stepSimulation(1.0f / 60.0f);
    EXPECT_GT(physics.dispatcher->getNumManifolds(), 0);

    physics.deleteWorld();
    EXPECT_EQ(physics.physicsWorld, nullptr);
    EXPECT_EQ(frame.physicsWorld, nullptr);
    EXPECT_NE(physics.broadphase, nullptr) << "support objects go in the last teardown step";
  }
  physics.deleteSupport();
  EXPECT_TRUE(allNull());

  physics.build();
  EXPECT_EQ(physics.physicsWorld->getNumCollisionObjects(), 0);
  physics.deleteWorld();
  physics.deleteSupport();
  EXPECT_TRUE(allNull());
}

}  // namespace
