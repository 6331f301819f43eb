// A built tunnel on a real GL context and physics world: drawn from inside with the
// game's stream shader through buffers and client arrays, the GL state it leaves,
// its texture filters, and its wall and gate bodies with their release.
#include "track/stream_tunnel.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "foundation/vector_math.hpp"
#include "gl_context.hpp"
#include "race/physics_world.hpp"
#include "render/shader_library.hpp"
#include "render/view_frustum.hpp"
#include "screenshot.hpp"

namespace {

// The physics world these tests build and delete themselves, outside a race.
PhysicsWorld physics;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

// A straight tube along -Z, meshed from z = -10 to z = -100 (a = 6, b = 4), seen from
// inside at z = -30 looking down its length.
std::unique_ptr<StreamTunnel> straightTunnel(int passes = 0) {
  auto tunnel = std::make_unique<StreamTunnel>();
  tunnel->name = "Test Tube";
  for (int i = 0; i < 12; ++i) tunnel->refPoints.push_back(RefPoint{0, 0, -10.0f * i, 6, 4});
  tunnel->refPointCount = static_cast<int>(tunnel->refPoints.size());
  tunnel->subdivisionPasses = passes;
  tunnel->setColor("00ff00", 1.0f);
  return tunnel;
}

GLuint redTexture() {
  static GLuint name = 0;
  if (name) return name;
  const std::vector<unsigned char> pixels(16 * 16 * 4, 0);
  std::vector<unsigned char> red = pixels;
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

struct Counts {
  int net = 0;      // green: only the net is green
  int surface = 0;  // red: only the surface texture is red
};

class StreamTunnelGL : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ShaderLibrary::loadAll();
  }
  static void TearDownTestSuite() { ShaderLibrary::releaseAll(); }

  void SetUp() override {
    saved = debugSwitches;
    physics.build();
    tunnel = straightTunnel();
    // A red surface texture, so net and surface can be told apart on screen.
    tunnel->texture = static_cast<int>(redTexture());
    testing::internal::CaptureStdout();
    tunnel->LoadBO();
    log = testing::internal::GetCapturedStdout();
    tunnel->program = ShaderLibrary::program(ShaderSlot::StreamShader)->program;
    tunnel->depthProgram = ShaderLibrary::streamDepthProgram();
  }

  void TearDown() override {
    tunnel->texture = -1;  // the shared test texture stays
    tunnel.reset();
    physics.deleteWorld();
    physics.deleteSupport();
    debugSwitches = saved;
  }

  std::vector<unsigned char> render(bool glow) {
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (glow) {
      tunnel->drawGlow(camera, projection, lights);
    } else {
      tunnel->draw(camera, projection, lights);
    }
    glFinish();
    std::vector<unsigned char> pixels(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  // The scene pass's depth pass (depth test on) after the main pass: the colour and the
  // depth it leaves.
  void depthPass(std::vector<unsigned char>& colour, std::vector<float>& depth) {
    render(false);
    glEnable(GL_DEPTH_TEST);
    tunnel->drawDepth(camera, projection);
    glDisable(GL_DEPTH_TEST);
    glFinish();
    colour.assign(WIDTH * HEIGHT * 4, 0);
    depth.assign(WIDTH * HEIGHT, 0.0f);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  }

  // Replaces the fixture's tube by one built on these points, with the same programs.
  void useTube(const std::vector<RefPoint>& points) {
    auto other = std::make_unique<StreamTunnel>();
    other->name = "Other Tube";
    other->refPoints = points;
    other->refPointCount = static_cast<int>(points.size());
    other->setColor("30e0ff", 1.0f);
    other->texture = static_cast<int>(redTexture());
    testing::internal::CaptureStdout();
    other->LoadBO();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(other->loaded);
    other->program = tunnel->program;
    other->depthProgram = tunnel->depthProgram;
    tunnel->texture = -1;
    tunnel = std::move(other);
  }

  static Counts count(const std::vector<unsigned char>& pixels) {
    Counts c;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      c.surface += pixels[i] > 10;
      c.net += pixels[i + 1] > 10;
    }
    return c;
  }

  DebugSwitches saved;
  std::unique_ptr<StreamTunnel> tunnel;
  std::string log;
  Matrix4 camera = Matrix4::translate(Matrix4(), Vector3{0, 0, 30});
  Matrix4 projection = Matrix4::perspective(60.0f, 1.3333334f, 2.0f, 200.0f);
  Lights lights{};
};

TEST_F(StreamTunnelGL, NetAndSurfaceAreDrawnThroughBuffersAndClientArraysAlike) {
  ASSERT_TRUE(tunnel->loaded);
  EXPECT_EQ(log, "");
  debugSwitches.drawArrays = false;
  const std::vector<unsigned char> buffers = render(false);
  const Counts c = count(buffers);
  EXPECT_GT(c.net, 5000) << "net lines";
  EXPECT_GT(c.surface, WIDTH * HEIGHT * 9 / 10) << "the surface fills the view from inside";

  debugSwitches.drawArrays = true;
  const std::vector<unsigned char> arrays = render(false);
  EXPECT_TRUE(arrays == buffers) << "the client arrays hold the same data";

  const Counts glow = count(render(true));
  EXPECT_GT(glow.net, 5000);
  EXPECT_GT(glow.surface, WIDTH * HEIGHT * 9 / 10);
}

TEST_F(StreamTunnelGL, LeavesNoProgramBufferOrTextureAndRestoresCullingAndDepthWrites) {
  for (bool glow : {false, true}) {
    glDisable(GL_CULL_FACE);
    render(glow);
    GLint program = -1, buffer = -1, texture = -1;
    GLboolean depthWrites = GL_FALSE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(program, 0) << glow;
    EXPECT_EQ(buffer, 0) << glow;
    EXPECT_EQ(texture, 0) << glow;
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << glow;
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << glow;
    EXPECT_TRUE(depthWrites) << glow;
  }
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StreamTunnelGL, MainPassAddsTheSurfaceWithoutDepthUnlessTransparencyIsOff) {
  // Every fragment passes, so only the depth mask decides whether depth is written.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  const Counts additive = count(render(false));
  float depth = 0.0f;
  glReadPixels(WIDTH / 2 + 200, HEIGHT / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f) << "no depth written";

  debugSwitches.transparencyOff = true;
  const Counts opaque = count(render(false));
  glReadPixels(WIDTH / 2 + 200, HEIGHT / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_LT(depth, 1.0f) << "depth written";
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Added, the red surface keeps the green net visible; replacing, it covers it.
  EXPECT_GT(additive.net, 5000);
  EXPECT_LT(opaque.net, additive.net / 20);
  EXPECT_GT(opaque.surface, WIDTH * HEIGHT * 9 / 10);
}

TEST_F(StreamTunnelGL, TextureFiltersFollowTheDebugModes) {
  const struct {
    int textureMode, mipmapMode;
    GLint mag, min;
  } cases[] = {{0, 0, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},   {0, 1, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
               {0, 2, GL_LINEAR, GL_LINEAR},                 {1, 0, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
               {1, 2, GL_NEAREST, GL_NEAREST},               {2, 1, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST}};
  for (const auto& c : cases) {
    debugSwitches.textureMode = c.textureMode;
    debugSwitches.mipmapMode = c.mipmapMode;
    render(false);
    GLint mag = 0, min = 0;
    glBindTexture(GL_TEXTURE_2D, redTexture());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(mag, c.mag) << c.textureMode << " " << c.mipmapMode;
    EXPECT_EQ(min, c.min) << c.textureMode << " " << c.mipmapMode;
  }
  glDisable(GL_CULL_FACE);
}

TEST_F(StreamTunnelGL, WallAndGatesAreStaticBodiesInTheWorld) {
  btDiscreteDynamicsWorld* world = physics.physicsWorld;
  EXPECT_EQ(world->getNumCollisionObjects(), 5);
  const btRigidBody* wall = tunnel->wall.rigidBody();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->getFriction(), 0.0f);
  EXPECT_FALSE(wall->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_EQ(wall->getCollisionShape(), tunnel->wall.shape());
  EXPECT_EQ(tunnel->wall.shape()->getMeshInterface(), tunnel->wall.mesh());
  const struct {
    btRigidBody* body;
    float nearZ, farZ;
  } gates[] = {{tunnel->endOuterGate.rigidBody(), -100, -102},
               {tunnel->endInnerGate.rigidBody(), -98, -96},
               {tunnel->startInnerGate.rigidBody(), -10, -12},
               {tunnel->startOuterGate.rigidBody(), -8, -6}};
  for (const auto& gate : gates) {
    ASSERT_NE(gate.body, nullptr);
    EXPECT_TRUE(gate.body->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_TRUE(gate.body->isStaticObject());
    EXPECT_TRUE(gate.body->isInWorld());
    btVector3 low, high;
    gate.body->getAabb(low, high);
    const float margin = 0.1f;
    EXPECT_NEAR(low.z(), std::min(gate.nearZ, gate.farZ), margin);
    EXPECT_NEAR(high.z(), std::max(gate.nearZ, gate.farZ), margin);
    EXPECT_NEAR(low.x(), -6, margin);
    EXPECT_NEAR(high.y(), 4, margin);
  }
  // The wall starts at ring 1 and ends at the last odd ring (ring 9 of 10).
  btVector3 low, high;
  wall->getAabb(low, high);
  EXPECT_NEAR(high.z(), -10, 0.1);
  EXPECT_NEAR(low.z(), -90, 0.1);
}

TEST_F(StreamTunnelGL, ShipPassesThroughAGateButTheContactIsReported) {
  btSphereShape shape(1.2f);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -101)));
  btRigidBody ship(10.0f, &motion, &shape, btVector3(1, 1, 1));
  ship.setLinearVelocity(btVector3(0, 0, -5));
  physics.physicsWorld->addRigidBody(&ship);
  physics.physicsWorld->stepSimulation(1.0f / 60.0f, 0);
  bool touched = false;
  for (int i = 0; i < physics.dispatcher->getNumManifolds(); ++i) {
    const btPersistentManifold* m = physics.dispatcher->getManifoldByIndexInternal(i);
    const btRigidBody* gate = tunnel->endOuterGate.rigidBody();
    const bool withGate = m->getBody0() == gate || m->getBody1() == gate;
    touched = touched || (withGate && m->getNumContacts() > 0);
  }
  EXPECT_TRUE(touched);
  EXPECT_FLOAT_EQ(ship.getLinearVelocity().z(), -5.0f) << "no contact response";
  physics.physicsWorld->removeRigidBody(&ship);
}

TEST_F(StreamTunnelGL, RebuildDuringARaceReplacesTheBodiesInTheLiveWorld) {
  tunnel->subdivisionPasses = 1;
  const std::size_t lines = tunnel->lineList.positions.size();
  testing::internal::CaptureStdout();
  tunnel->LoadBO();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(physics.physicsWorld->getNumCollisionObjects(), 5);
  EXPECT_EQ(tunnel->refPointCount, 22);
  EXPECT_EQ(tunnel->lineList.positions.size(), lines + 14 + 10 * 20) << "a second set of debug lines";
  tunnel->releasePhysics();
  EXPECT_EQ(physics.physicsWorld->getNumCollisionObjects(), 0);
  EXPECT_EQ(tunnel->wall.rigidBody(), nullptr);
  EXPECT_EQ(tunnel->startOuterGate.mesh(), nullptr);
}

TEST_F(StreamTunnelGL, ReleaseAfterTheWorldIsGoneOnlyDeletes) {
  physics.deleteWorld();
  tunnel->releasePhysics();
  EXPECT_EQ(tunnel->endInnerGate.rigidBody(), nullptr);
  tunnel->releaseBuffers();
  EXPECT_FALSE(tunnel->loaded);
  EXPECT_TRUE(tunnel->geometry.surfaceVertices.empty());
  EXPECT_FALSE(glIsBuffer(tunnel->netVerticesBuffer));
  // A released tunnel draws nothing.
  EXPECT_EQ(count(render(false)).surface, 0);
  EXPECT_EQ(count(render(true)).net, 0);
  glDisable(GL_CULL_FACE);
  physics.deleteSupport();
  physics.build();  // TearDown deletes it again
}

TEST_F(StreamTunnelGL, DefaultTextureIsLoadedOnceWhenTheHeaderNamesNone) {
  auto own = straightTunnel();
  own->loadTexture();
  const int first = own->texture;
  EXPECT_NE(first, -1) << "data/tunnel_2.png";
  own->loadTexture();
  EXPECT_EQ(own->texture, first);
  const GLuint name = static_cast<GLuint>(first);
  own.reset();
  EXPECT_FALSE(glIsTexture(name)) << "the tunnel deletes its texture with itself";
}

}  // namespace

// The scene pass's depth pass (depth test on): additive, face culling off.
// Its shader adds a colour of zero, so the colour must stay exactly as the main pass left
// it, and the depth must be what the same draw lays down with transparency off.
TEST_F(StreamTunnelGL, DepthPassLeavesTheColourAndWritesTheTubesDepth) {
  const std::vector<unsigned char> mainPass = render(false);
  std::vector<unsigned char> colour;
  std::vector<float> depth;
  depthPass(colour, depth);
  GLboolean writes[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  glGetBooleanv(GL_COLOR_WRITEMASK, writes);
  EXPECT_TRUE(writes[0] && writes[1] && writes[2] && writes[3]) << "colour writes are on again";
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

  debugSwitches.transparencyOff = true;
  std::vector<unsigned char> opaqueColour;
  std::vector<float> opaqueDepth;
  depthPass(opaqueColour, opaqueDepth);
  glDisable(GL_CULL_FACE);

  EXPECT_TRUE(colour == mainPass) << "the depth pass added something";
  EXPECT_TRUE(depth == opaqueDepth) << "the depth differs from the depth the tubes lay down";
  EXPECT_LT(*std::min_element(depth.begin(), depth.end()), 1.0f);
  EXPECT_LT(std::count(depth.begin(), depth.end(), 1.0f), WIDTH * HEIGHT / 10) << "the tube covers the view";
  // Without blending the depth pass's zeros replace the tubes' colour, as they always did.
  EXPECT_LT(count(opaqueColour).surface, WIDTH * HEIGHT / 100);
}

// The depth pass runs a program that shades nothing: it must leave the colour and the
// depth exactly as the stream shader's own depth path does, with and without blending.
// The camera looks along a bent tube, so surface and net lie over each other.
TEST_F(StreamTunnelGL, DepthOnlyProgramLeavesWhatTheStreamShaderLeaves) {
  ASSERT_NE(ShaderLibrary::streamDepthProgram(), 0u);
  std::vector<RefPoint> bent;
  for (int i = 0; i < 16; ++i) {
    const float t = 0.15f * static_cast<float>(i);
    bent.push_back(RefPoint{40.0f * std::sin(t), 3.0f * t, -40.0f * std::sin(t) - 10.0f * i, 6, 4});
  }
  useTube(bent);
  camera = Matrix4::translate(Matrix4(), Vector3{-10, -1, 40});

  for (bool transparencyOff : {false, true}) {
    SCOPED_TRACE(transparencyOff ? "transparency off" : "additive");
    debugSwitches.transparencyOff = transparencyOff;
    std::vector<unsigned char> colour[2];
    std::vector<float> depth[2];
    for (int way = 0; way < 2; ++way) {
      tunnel->depthProgram = way == 0 ? 0 : ShaderLibrary::streamDepthProgram();
      depthPass(colour[way], depth[way]);
    }
    EXPECT_LT(std::count(depth[0].begin(), depth[0].end(), 1.0f), WIDTH * HEIGHT / 2) << "the tube is in view";
    EXPECT_TRUE(colour[0] == colour[1]) << "colour";
    EXPECT_TRUE(depth[0] == depth[1]) << "depth";
  }
  glDisable(GL_CULL_FACE);
}

// Looking down a long straight tube, its far end gathers the net lines and the surface of
// hundreds of units into a few pixels: it must not add up to a bright blob, but stay no
// brighter than the walls near the camera. The picture is kept as tube_far_end.png.
TEST_F(StreamTunnelGL, FarEndOfALongTubeIsNoBrighterThanItsNearWalls) {
  auto longTube = std::make_unique<StreamTunnel>();
  longTube->name = "Long Tube";
  for (int i = 0; i < 60; ++i) longTube->refPoints.push_back(RefPoint{0, 0, -10.0f * i, 6, 4});
  longTube->refPointCount = static_cast<int>(longTube->refPoints.size());
  longTube->setColor("30e0ff", 1.0f);
  longTube->texture = static_cast<int>(redTexture());
  testing::internal::CaptureStdout();
  longTube->LoadBO();
  testing::internal::GetCapturedStdout();
  longTube->program = ShaderLibrary::program(ShaderSlot::StreamShader)->program;
  tunnel.swap(longTube);
  camera = Matrix4::translate(Matrix4(), Vector3{0, 0, 60});  // inside, near the start

  const std::vector<unsigned char> pixels = render(false);
  std::vector<unsigned char> opaque = pixels;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  testsupport::savePicture(testing::TempDir() + "tube_far_end.png", opaque);
  auto mean = [&](int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(y * WIDTH + x) * 4];
        sum += p[0] + p[1] + p[2];
      }
    return sum / (w * h);
  };
  const double farEnd = mean(WIDTH / 2 - 20, HEIGHT / 2 - 20, 40, 40);
  const double nearWalls = (mean(40, HEIGHT / 2 - 20, 40, 40) + mean(WIDTH - 80, HEIGHT / 2 - 20, 40, 40)) / 2;
  EXPECT_GT(nearWalls, 20.0) << "the walls are drawn";
  EXPECT_LE(farEnd, nearWalls) << "a bright blob at the far end";
  tunnel.swap(longTube);
  longTube->texture = -1;
}

namespace {

// A winding tube of 410 units (more than the view reaches) and camera placements in and
// around it, each an eye and a point it looks at.
std::vector<RefPoint> windingCourse() {
  std::vector<RefPoint> points;
  for (int i = 0; i < 42; ++i) {
    points.push_back(RefPoint{25.0f * std::sin(0.12f * static_cast<float>(i)), 0, -10.0f * i, 6, 4});
  }
  return points;
}

Vector3 coursePoint(const std::vector<RefPoint>& points, float at) {
  const auto i = static_cast<std::size_t>(at);
  const float f = at - static_cast<float>(i);
  const RefPoint &a = points[i], &b = points[i + 1];
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

Vector3 unit(const Vector3& v) { return v * (1.0f / length(v)); }

Matrix4 lookAt(const Vector3& eye, const Vector3& target) {
  const Vector3 f = unit(target - eye);
  const Vector3 right = unit(cross(f, Vector3{0, 1, 0}));
  const Vector3 up = cross(right, f);
  return Matrix4::fromColumns(Vector4{right.x, up.x, -f.x, 0}, Vector4{right.y, up.y, -f.y, 0},
                              Vector4{right.z, up.z, -f.z, 0},
                              Vector4{-dot(right, eye), -dot(up, eye), dot(f, eye), 1});
}

struct Placement {
  const char* name;
  Vector3 eye, target;
};

std::vector<Placement> placements(const std::vector<RefPoint>& c) {
  return {
      {"inside a curve, looking along it", coursePoint(c, 6.0f), coursePoint(c, 9.0f)},
      // Between the last ring of one chunk and the first of the next: the segment around
      // the eye belongs to the chunk ahead, whose own rings are all behind the camera.
      {"inside, looking back across a chunk's first segment", coursePoint(c, 8.5f), coursePoint(c, 4.0f)},
      {"outside, looking across the tube", Vector3{70, 5, -150}, Vector3{0, 0, -150}},
      {"near the end, looking back", coursePoint(c, 38.0f), coursePoint(c, 30.0f)},
  };
}

}  // namespace

// Each pass drawn chunk by chunk, with only the chunks the frustum may see, against the
// same pass drawn as one draw of the whole tube: the very same pixels and depth.
TEST_F(StreamTunnelGL, ChunksInViewDrawEveryPassAsTheWholeTubeDid) {
  const std::vector<RefPoint> course = windingCourse();
  useTube(course);
  TunnelChunk whole = tunnel->geometry.chunks.front();
  whole.surfaceCount = tunnel->geometry.surfaceVertexCount;
  whole.netCount = tunnel->geometry.netVertexCount;
  const std::vector<TunnelChunk> chunks = tunnel->geometry.chunks;
  ASSERT_GT(chunks.size(), 8u);

  ViewFrustum frustum;
  frustum.setShape(65.0f, 1.3333334f, 2.0f, 200.0f);
  for (const Placement& placement : placements(course)) {
    SCOPED_TRACE(placement.name);
    camera = lookAt(placement.eye, placement.target);
    frustum.update(camera);
    ASSERT_TRUE(tunnel->cull(frustum));
    const std::vector<bool> inView = tunnel->chunkDrawn;
    EXPECT_LT(std::count(inView.begin(), inView.end(), true), static_cast<long>(chunks.size())) << "some culled";

    struct Pictures {
      std::vector<unsigned char> glow, main, depthColour;
      std::vector<float> depth;
    } pictures[2];
    for (int way = 0; way < 2; ++way) {
      if (way == 0) {
        tunnel->geometry.chunks = {whole};
        tunnel->chunkDrawn = {true};
      } else {
        tunnel->geometry.chunks = chunks;
        tunnel->chunkDrawn = inView;
      }
      Pictures& p = pictures[way];
      // The glow pass at the glow image's size, with the depth test it has there.
      glViewport(0, 0, 128, 128);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      tunnel->drawGlow(camera, projection, lights);
      glDisable(GL_DEPTH_TEST);
      p.glow.assign(128 * 128 * 4, 0);
      glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, p.glow.data());
      p.main = render(false);
      depthPass(p.depthColour, p.depth);
    }
    EXPECT_GT(count(pictures[0].main).net, 2000) << "the tube is in view";
    EXPECT_TRUE(pictures[0].glow == pictures[1].glow) << "glow pass";
    EXPECT_TRUE(pictures[0].main == pictures[1].main) << "main pass";
    EXPECT_TRUE(pictures[0].depthColour == pictures[1].depthColour) << "depth pass colour";
    EXPECT_TRUE(pictures[0].depth == pictures[1].depth) << "depth pass depth";
  }
  glDisable(GL_CULL_FACE);
}

// Every chunk the culling leaves out, drawn on its own, puts no fragment anywhere: not in
// the depth pass at full size, not in the glow pass at 128 x 128 with its nets.
TEST_F(StreamTunnelGL, ChunksLeftOutPutNoFragmentOnTheScreen) {
  const std::vector<RefPoint> course = windingCourse();
  useTube(course);
  ViewFrustum frustum;
  frustum.setShape(65.0f, 1.3333334f, 2.0f, 200.0f);
  auto fragments = [&](int size, bool glow) {
    glViewport(0, 0, size, size * 3 / 4);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    if (glow) {
      tunnel->drawGlow(camera, projection, lights);
    } else {
      tunnel->drawDepth(camera, projection);
    }
    glDisable(GL_DEPTH_TEST);
    std::vector<float> depth(static_cast<std::size_t>(size * size * 3 / 4));
    glReadPixels(0, 0, size, size * 3 / 4, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth.size() - static_cast<std::size_t>(std::count(depth.begin(), depth.end(), 1.0f));
  };
  for (const Placement& placement : placements(course)) {
    SCOPED_TRACE(placement.name);
    camera = lookAt(placement.eye, placement.target);
    frustum.update(camera);
    tunnel->cull(frustum);
    const std::vector<bool> inView = tunnel->chunkDrawn;
    EXPECT_GT(fragments(WIDTH, false), 1000u) << "the chunks in view are seen";
    for (std::size_t i = 0; i < inView.size(); ++i) {
      if (inView[i]) continue;
      tunnel->chunkDrawn.assign(inView.size(), false);
      tunnel->chunkDrawn[i] = true;
      EXPECT_EQ(fragments(WIDTH, false), 0u) << "chunk " << i;
      EXPECT_EQ(fragments(128, true), 0u) << "chunk " << i << " in the glow";
    }
  }
  glViewport(0, 0, WIDTH, HEIGHT);
  glDisable(GL_CULL_FACE);
}
