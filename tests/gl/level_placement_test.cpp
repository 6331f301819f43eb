// Placed level objects on a real GL context and physics world: models and bodies
// exactly where the lines say, in the world at once, and freed with the level.
#include "track/level.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "gl_context.hpp"
#include "objects/live_box.hpp"
#include "objects/sun.hpp"
#include "race/physics_world.hpp"

namespace {

// The physics world these tests build and delete themselves, outside a race.
PhysicsWorld physics;

// Runs in the fixture folder, whose data\ holds small health box, sun and rock models.
class LevelPlacement : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::glContext();
    ASSERT_NE(getcwd(previousDirectory, sizeof previousDirectory), nullptr);
    ASSERT_EQ(chdir(SF_FIXTURES_DIR "/levels"), 0);
    physics.build();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    level.load("placement.txt");
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    // The race teardown's order: world first, then the level, then the support objects.
    physics.deleteWorld();
    level.clear();
    physics.deleteSupport();
    ASSERT_EQ(chdir(previousDirectory), 0);
  }

  static btVector3 origin(const Model& model) {
    btTransform transform;
    model.rigidBody->getMotionState()->getWorldTransform(transform);
    return transform.getOrigin();
  }

  char previousDirectory[4096];
  Level level;
  std::string out, err;
};

TEST_F(LevelPlacement, ObstacleIsScaledAndItsSphereSitsAtThePoint) {
  ASSERT_EQ(level.obstacles.size(), 1u) << "the obstacle whose model is missing is left out";
  const Model& rock = *level.obstacles[0];
  EXPECT_EQ(origin(rock), btVector3(1, 2, 3));
  ASSERT_EQ(rock.collisionShape->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
  EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(rock.collisionShape)->getRadius(), 4.0f);
  EXPECT_EQ(rock.rigidBody->getCollisionShape(), rock.collisionShape);
  EXPECT_EQ(rock.mass, 0.0f);
  EXPECT_TRUE(rock.rigidBody->isStaticObject());
  EXPECT_FALSE(rock.rigidBody->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Scaled by 4 about its origin, then moved to the point.
  const Vector4 corner = Matrix4::transform(rock.transform, Vector4{1, 1, 0, 1});
  EXPECT_FLOAT_EQ(corner.x, 5.0f);
  EXPECT_FLOAT_EQ(corner.y, 6.0f);
  EXPECT_FLOAT_EQ(corner.z, 3.0f);
  EXPECT_NE(err.find("data\\missing_model.txt"), std::string::npos) << "the model loader names the file";
}

TEST_F(LevelPlacement, HealthBoxBodyIsATenthLowerAndLetsTheShipThrough) {
  ASSERT_EQ(level.healthBoxes.size(), 2u);
  const LiveBox& box = *level.healthBoxes[0];
  EXPECT_FLOAT_EQ(box.transform[14], 5.0f);
  EXPECT_FLOAT_EQ(box.transform[0], 1.0f) << "no scale";
  const btVector3 at = origin(box);
  EXPECT_FLOAT_EQ(at.x(), 0.0f);
  EXPECT_FLOAT_EQ(at.z(), 4.9f);
  ASSERT_EQ(box.collisionShape->getShapeType(), BOX_SHAPE_PROXYTYPE);
  const btVector3 half = static_cast<const btBoxShape*>(box.collisionShape)->getHalfExtentsWithMargin();
  EXPECT_FLOAT_EQ(half.x(), 1.0f);
  EXPECT_FLOAT_EQ(half.y(), 1.0f);
  EXPECT_FLOAT_EQ(half.z(), 0.1f);
  EXPECT_TRUE(box.rigidBody->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_FLOAT_EQ(origin(*level.healthBoxes[1]).z(), 8.9f);
}

TEST_F(LevelPlacement, SunKeepsItsPositionAndItsBodyIsATenthLower) {
  ASSERT_EQ(level.suns.size(), 1u);
  ASSERT_EQ(level.sunPositions.size(), 1u);
  EXPECT_EQ(level.sunPositions[0].x, -10.0f);
  EXPECT_EQ(level.sunPositions[0].y, 20.0f);
  EXPECT_EQ(level.sunPositions[0].z, 30.0f);
  const Sun& sun = *level.suns[0];
  const btVector3 at = origin(sun);
  EXPECT_FLOAT_EQ(at.z(), 29.9f);
  EXPECT_FLOAT_EQ(at.y(), 20.0f);
  EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(sun.collisionShape)->getRadius(), 2.5f);
  EXPECT_FLOAT_EQ(sun.transform[0], 2.5f);
  EXPECT_FLOAT_EQ(sun.transform[12], -10.0f);

  // Among the model loader's lines, one names the position record of the sun.
  std::ostringstream expected;
  expected << "ObjectPos Address: " << static_cast<const void*>(&level.sunPositions[0]) << "\n";
  const std::size_t addressLine = out.find("ObjectPos Address: ");
  ASSERT_NE(addressLine, std::string::npos);
  EXPECT_EQ(out.substr(addressLine, expected.str().size()), expected.str());
  EXPECT_EQ(out.find("ObjectPos Address: ", addressLine + 1), std::string::npos);
}

TEST_F(LevelPlacement, BodiesAreInTheWorldAndCollideAtOnce) {
  EXPECT_EQ(physics.physicsWorld->getNumCollisionObjects(), 4);
  btSphereShape shipShape(0.75f);
  btDefaultMotionState shipMotion(btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3 + 4.5f)));
  btRigidBody ship(10.0f, &shipMotion, &shipShape, btVector3(1, 1, 1));
  physics.physicsWorld->addRigidBody(&ship);
  physics.physicsWorld->stepSimulation(1.0f / 60.0f);
  bool touchesRock = false;
  for (int i = 0; i < physics.dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = physics.dispatcher->getManifoldByIndexInternal(i);
    const bool pair = (manifold->getBody0() == &ship && manifold->getBody1() == level.obstacles[0]->rigidBody) ||
                      (manifold->getBody1() == &ship && manifold->getBody0() == level.obstacles[0]->rigidBody);
    touchesRock = touchesRock || (pair && manifold->getNumContacts() > 0);
  }
  EXPECT_TRUE(touchesRock);
  physics.physicsWorld->removeRigidBody(&ship);
}

TEST_F(LevelPlacement, ClearWhileTheWorldLivesTakesTheBodiesOutFirst) {
  // A box taken during the race: out of the world and released, still in the list.
  LiveBox& taken = *level.healthBoxes[0];
  physics.physicsWorld->removeCollisionObject(taken.rigidBody);
  taken.releaseGL();
  level.clear();
  EXPECT_EQ(physics.physicsWorld->getNumCollisionObjects(), 0);
  EXPECT_TRUE(level.obstacles.empty());
  EXPECT_TRUE(level.healthBoxes.empty());
  EXPECT_TRUE(level.suns.empty());
  EXPECT_TRUE(level.sunPositions.empty());
}

}  // namespace
