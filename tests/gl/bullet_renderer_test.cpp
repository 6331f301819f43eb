// The physics debug drawer on a real GL context and a real Bullet world: lines
// always on top, nothing in mode 0, one console line and a red dot per contact.
#include "objects/bullet_renderer.hpp"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "gl_context.hpp"

namespace {

// A line program with exactly the game's line interface: "vertex", "lineColor", "camera", "persp".
GLuint lineProgram() {
  // Linked once and kept for the whole run, so every test shares one program object and later
  // calls return at the check below.
  static GLuint program = 0;
  if (program) return program;
  const char* vs =
      "#version 130\n"
      "in vec4 vertex; in vec4 lineColor; uniform mat4 camera; uniform mat4 persp; out vec4 c;\n"
      "void main() { c = lineColor; gl_Position = persp * camera * vertex; }\n";
  const char* fs =
      "#version 130\n"
      "in vec4 c; out vec4 fragColor;\n"
      "void main() { fragColor = c; }\n";
  GLuint v = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(v, 1, &vs, nullptr);
  glCompileShader(v);
  GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(f, 1, &fs, nullptr);
  glCompileShader(f);
  program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  // The output binding takes effect only at the next link, so it has to come before glLinkProgram.
  glBindFragDataLocation(program, 0, "fragColor");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  // Compile status is not queried: a shader that failed to compile makes the link fail too, so
  // this one check covers both.
  EXPECT_TRUE(linked);
  return program;
}

// World coordinates are clip coordinates here, moved by half a pixel so that world
// (0, 0) is the centre of pixel (512, 384).
class BulletRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::glContext();
    bulletRenderer.program = lineProgram();
    // Clip space is 2 units wide over 1024 pixels, so half a pixel is 1/1024 across and, over 768
    // rows, 1/768 up.
    bulletRenderer.debugCamera = Matrix4::translate(Matrix4(), Vector3{1.0f / 1024.0f, 1.0f / 768.0f, 0.0f});
    bulletRenderer.debugPersp = Matrix4();
    // bulletRenderer is shared by the tests, so the mode found here is put back in TearDown.
    savedMode = bulletRenderer.physicsDebugMode;
    // glUniformMatrix4fv writes to the program in use, so the program is bound before the matrices
    // are set.
    glUseProgram(bulletRenderer.program);
    glUniformMatrix4fv(glGetUniformLocation(bulletRenderer.program, "camera"), 1, GL_FALSE,
                       bulletRenderer.debugCamera.data());
    glUniformMatrix4fv(glGetUniformLocation(bulletRenderer.program, "persp"), 1, GL_FALSE,
                       bulletRenderer.debugPersp.data());
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
  }
  void TearDown() override {
    glUseProgram(0);
    bulletRenderer.physicsDebugMode = savedMode;
  }
  // Fills the depth buffer with the nearest depth, as a wall right before the camera would.
  void occludeEverything() {
    // With GL_LESS nothing can be nearer than depth 0, so afterwards only drawing that ignores the
    // depth test shows. The clear value then goes back to 1.0 for later clears.
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
  }
  static bool attributeEnabled(const char* name) {
    const GLint location = glGetAttribLocation(bulletRenderer.program, name);
    EXPECT_GE(location, 0);
    // Starts as enabled: if the query fails and writes nothing, the callers' EXPECT_FALSE fails
    // instead of passing unnoticed.
    GLint enabled = 1;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
  }
  int savedMode = 0;
};

TEST_F(BulletRendererTest, LineIsDrawnThroughWallsOnlyWhenAModeIsSet) {
  struct Case {
    int mode;
    bool drawn;
  };
  // The modes are Bullet's flag bits: 8 is contact points, 9 adds wireframe (1) and 10 adds
  // bounding boxes (2). Lines must appear in each of them.
  for (const Case c : {Case{0, false}, Case{8, true}, Case{9, true}, Case{10, true}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    // Wipes the previous round's line, so each mode is judged only by what it drew itself.
    glClear(GL_COLOR_BUFFER_BIT);
    occludeEverything();
    bulletRenderer.physicsDebugMode = c.mode;
    // x from -0.5 to 0.5 covers pixels 256 to 768 on row 384, with the middle at 512.
    bulletRenderer.drawLine(btVector3(-0.5f, 0.0f, 0.0f), btVector3(0.5f, 0.0f, 0.0f), btVector3(0, 1, 0));
    glFinish();
    const testsupport::Pixel middle = testsupport::readPixel(512, 384);
    EXPECT_EQ(middle.g > 200, c.drawn);
    EXPECT_EQ(middle.r, 0);
    // The drawer must leave the depth test on and its attribute arrays off, or the drawing that
    // follows would inherit its state.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(attributeEnabled("vertex"));
    EXPECT_FALSE(attributeEnabled("lineColor"));
  }
  // The end points carry 5-pixel dots: two pixels off the line they are still lit.
  const testsupport::Pixel besideEnd = testsupport::readPixel(256, 386);
  // Read from the last round, mode 10. A 5-pixel dot reaches two pixels either side of its centre,
  // so row 386 is lit at the end but not at the line's middle.
  EXPECT_GT(besideEnd.g, 200);
  const testsupport::Pixel besideMiddle = testsupport::readPixel(512, 386);
  EXPECT_EQ(besideMiddle.g, 0);
}

TEST_F(BulletRendererTest, ContactPointPrintsItsPositionAndDrawsARedNormal) {
  bulletRenderer.physicsDebugMode = 8;
  testing::internal::CaptureStdout();
  bulletRenderer.drawContactPoint(btVector3(0.0f, 0.0f, 0.25f), btVector3(0.5f, 0.0f, 0.0f), 0.1f, 3,
                                  btVector3(0, 0, 1));
  // This contact lies outside the clip volume, so it adds a console line with negative and
  // fractional numbers but leaves the pixels below alone.
  bulletRenderer.drawContactPoint(btVector3(1.5f, -2.0f, 0.125f), btVector3(0, 1, 0), 0.0f, 0, btVector3(0, 0, 1));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DRAW : 0 0 0.25\nDRAW : 1.5 -2 0.125\n");
  glFinish();
  // The normal from (0,0) to (0.5,0) in red, the contact itself a 20-pixel dot.
  const testsupport::Pixel onNormal = testsupport::readPixel(640, 384);
  // Pixel 640 is world x 0.25, halfway along the normal. The line has the normal's own length;
  // scaled by the distance 0.1 it would end near pixel 537.
  EXPECT_GT(onNormal.r, 200);
  // The colour passed in was blue; the drawer uses red regardless.
  EXPECT_EQ(onNormal.b, 0);
  // Nine pixels left and nine up from the centre: inside a square 20-pixel dot, which reaches ten
  // each way, and on the side away from the normal.
  const testsupport::Pixel inDot = testsupport::readPixel(503, 393);
  EXPECT_GT(inDot.r, 200);
  const testsupport::Pixel outsideDot = testsupport::readPixel(500, 400);
  EXPECT_EQ(outsideDot.r, 0);
  EXPECT_FALSE(attributeEnabled("vertex"));
  EXPECT_FALSE(attributeEnabled("lineColor"));
}

// Two touching spheres in a real world: Bullet reports their contacts through the drawer.
struct TwoSpheres {
  // Declaration order matters: members are destroyed in reverse, so the world goes before the
  // solver, dispatcher and broadphase it points to, and the bodies before their shape and motion
  // states.
  btDbvtBroadphase broadphase;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btSphereShape shape{0.3f};
  std::unique_ptr<btDefaultMotionState> states[2];
  std::unique_ptr<btRigidBody> bodies[2];
  TwoSpheres() {
    world.setGravity(btVector3(0, 0, 0));
    world.setDebugDrawer(&bulletRenderer);
    for (int i = 0; i < 2; ++i) {
      btTransform t;
      t.setIdentity();
      // The centres are 0.5 apart and the radii add up to 0.6, so the spheres overlap by 0.1 from
      // the start.
      t.setOrigin(btVector3(i == 0 ? -0.25f : 0.25f, 0.0f, 0.0f));
      states[i] = std::make_unique<btDefaultMotionState>(t);
      // Mass 0 makes the first sphere static; only the second can be pushed away.
      bodies[i] = std::make_unique<btRigidBody>(i == 0 ? 0.0f : 1.0f, states[i].get(), &shape);
      world.addRigidBody(bodies[i].get());
    }
  }
  ~TwoSpheres() {
    // The bodies would be destroyed before the world, which still holds pointers to them, so they
    // are taken out first.
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  int contactCount() {
    int count = 0;
    // A manifold is a pair of bodies and can hold several contacts or none, so the contacts are
    // summed rather than the manifolds counted.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      count += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return count;
  }
};

TEST_F(BulletRendererTest, WorldDrawsOneConsoleLinePerContactInContactMode) {
  TwoSpheres scene;
  // Contacts exist only after collision detection has run, so the world is stepped once before
  // counting.
  scene.world.stepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
  const int contacts = scene.contactCount();
  // Without a contact, the comparison of printed lines below would prove nothing.
  ASSERT_GT(contacts, 0);

  bulletRenderer.physicsDebugMode = 0;
  testing::internal::CaptureStdout();
  scene.world.debugDrawWorld();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  glFinish();
  EXPECT_EQ(testsupport::readPixel(512, 384).r, 0);

  bulletRenderer.physicsDebugMode = 8;
  testing::internal::CaptureStdout();
  scene.world.debugDrawWorld();
  const std::string out = testing::internal::GetCapturedStdout();
  std::istringstream lines(out);
  std::string line;
  int printed = 0;
  float firstX = 9, firstY = 9;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.rfind("DRAW : ", 0), 0u) << line;
    std::istringstream numbers(line.substr(7));
    float x = 9, y = 9, z = 9;
    numbers >> x >> y >> z;
    // The sphere surfaces cross the x axis at -0.05 and 0.05, so a contact point on either lies
    // within 0.1.
    EXPECT_NEAR(x, 0.0f, 0.1f);  // the spheres touch around the origin
    EXPECT_NEAR(y, 0.0f, 0.01f);
    EXPECT_NEAR(z, 0.0f, 0.01f);
    if (printed++ == 0) {
      firstX = x;
      firstY = y;
    }
  }
  EXPECT_EQ(printed, contacts);
  glFinish();
  // A red dot where the first contact was printed.
  const testsupport::Pixel dot = testsupport::readPixel(512 + static_cast<int>(firstX * 512.0f),
                                                        384 + static_cast<int>(firstY * 384.0f));
  EXPECT_GT(dot.r, 200);
}

TEST_F(BulletRendererTest, WireframeModeDrawsTheShapesOverTheScene) {
  TwoSpheres scene;
  occludeEverything();
  bulletRenderer.physicsDebugMode = 9;
  // Mode 9 includes the contact bit, so the contacts are printed as well; the capture keeps them
  // out of the test output.
  testing::internal::CaptureStdout();
  scene.world.debugDrawWorld();
  testing::internal::GetCapturedStdout();
  glFinish();
  // Sphere wire frames around x = -0.25 and 0.25: some pixels along the row y = 0 are lit.
  int lit = 0;
  for (int x = 300; x < 724; ++x) {
    const testsupport::Pixel p = testsupport::readPixel(x, 384);
    if (p.r + p.g + p.b > 0) ++lit;
  }
  EXPECT_GT(lit, 0);
}

TEST(BulletRendererModes, ModeIsStoredAndReturnedThroughBulletsInterface) {
  BulletRenderer renderer;
  EXPECT_EQ(renderer.getDebugMode(), 0);
  // Calls go through the base class, as the Bullet world makes them, so the overrides are what is
  // tested.
  btIDebugDraw& drawer = renderer;
  drawer.setDebugMode(btIDebugDraw::DBG_DrawContactPoints | btIDebugDraw::DBG_DrawAabb);
  EXPECT_EQ(renderer.physicsDebugMode, 10);
  // Written to the field directly and read back through the interface: both must refer to the same
  // value.
  renderer.physicsDebugMode = 9;
  EXPECT_EQ(drawer.getDebugMode(), 9);
}

}  // namespace
