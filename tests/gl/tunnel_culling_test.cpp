// The scene pass skips the drawing of tunnels that lie wholly outside the view: the
// race frame must be the very picture it is with every tunnel drawn.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/debug_switches.hpp"
#include "race/scene_pass.hpp"
#include "race_on_test_platform.hpp"
#include "render/view_frustum.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

std::vector<unsigned char> screen() {
  std::vector<unsigned char> rgba(1024 * 768 * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

class TunnelCulling : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    debugSwitches = DebugSwitches();
    RaceOnTestPlatform::TearDown();
  }
};

TEST_F(TunnelCulling, TunnelsOutOfViewAreSkippedAndThePictureStaysTheSame) {
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/side_tubes.txt"});
  startRace(0);
  toRacing();
  ASSERT_EQ(race->level->tunnels.size(), 3u);

  struct Route {
    bool motionBlurOff;
    bool hdrOff;
  } routes[] = {{false, false}, {true, true}};
  for (const Route& route : routes) {
    SCOPED_TRACE(std::string("motion blur ") + (route.motionBlurOff ? "off" : "on") + ", HDR " +
                 (route.hdrOff ? "off" : "on"));
    debugSwitches.motionBlurOff = route.motionBlurOff;
    debugSwitches.hdrOff = route.hdrOff;
    // The same frame twice: no time passes (nothing is emitted, nothing adapts or moves),
    // and the motion blur sees the same previous camera.
    frame.frameDelta = 0.0;
    const Matrix4 previousCamera = frame.lastViewProjection;
    std::vector<unsigned char> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      debugSwitches.cullingOff = pass == 1;  // every box counts as visible: every tunnel drawn
      frame.lastViewProjection = previousCamera;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      scenePass(*race, raceTime());
      pictures[pass] = screen();
    }
    debugSwitches.cullingOff = false;
    int outOfView = 0;
    for (StreamTunnel* tunnel : race->level->tunnels) {
      btVector3 min, max;
      tunnel->wall.rigidBody()->getAabb(min, max);
      outOfView += race->viewFrustum->isBoxVisible(min.x(), min.y(), min.z(), max.x(), max.y(), max.z()) ? 0 : 1;
    }
    EXPECT_EQ(outOfView, 2) << "the tubes aside and behind are out of view";
    std::size_t lit = 0;
    for (std::size_t i = 0; i < pictures[0].size(); i += 4) lit += pictures[0][i] + pictures[0][i + 1] > 60;
    EXPECT_GT(lit, 1024u * 768u / 10) << "the tube ahead is on screen";
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the picture changed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
