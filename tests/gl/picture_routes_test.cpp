// Every route of the race picture to the screen (motion blur and HDR each on or off):
// one race frame per route on the test course is lit, and the glow is made only
// where HDR is on. The routes that draw straight into the buffer the picture ends in
// give the picture the copying routes gave, and the wireframe shows on every route.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "fixed_calendar_second.hpp"
#include "foundation/debug_switches.hpp"
#include "post_fx_pixels.hpp"
#include "race/scene_pass.hpp"
#include "race_on_test_platform.hpp"
#include "render/glow_filter.hpp"
#include "render/motion_blur.hpp"
#include "screenshot.hpp"

namespace {

// Share of the screen's pixels that are not near black, read from the frame just drawn.
float litShare() {
  std::vector<unsigned char> rgb(1024 * 768 * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::size_t lit = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60 ? 1 : 0;
  return static_cast<float>(lit) / (1024.0f * 768.0f);
}

// Largest colour value in the glow filter's result.
float brightestGlow() {
  float brightest = 0.0f;
  for (const postfx::Rgba& p : postfx::colorPixels(*race->glow->result)) {
    for (int c = 0; c < 3; ++c) brightest = std::max(brightest, p[c]);
  }
  return brightest;
}

// Share of the pixels of an RGBA picture that are not near black.
float litShare(const std::vector<unsigned char>& rgba) {
  std::size_t lit = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60 ? 1 : 0;
  return static_cast<float>(lit) / static_cast<float>(rgba.size() / 4);
}

struct Difference {
  int largest = 0;             // largest difference of a colour channel, in steps of 1/255
  std::size_t overOne = 0;     // pixels with a channel more than one step apart
  std::size_t overEight = 0;   // pixels with a channel more than eight steps apart
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Difference d;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[i + c] - b[i + c]));
    d.largest = std::max(d.largest, worst);
    d.overOne += worst > 1 ? 1 : 0;
    d.overEight += worst > 8 ? 1 : 0;
  }
  return d;
}

class PictureRoutes : public RaceOnTestPlatform {
 protected:
  void TearDown() override {
    debugSwitches = DebugSwitches();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    RaceOnTestPlatform::TearDown();
  }

  // Asteroid Belt's start, flying and turning, with the exhaust streaming out behind.
  void flyAsteroidBelt() {
    useLevels({"data\\levels\\asteroid_belt.txt"});
    startRace(0);
    toRacing();
    btRigidBody& body = *race->ship->rigidBody;
    body.setLinearVelocity(body.getWorldTransform().getBasis() * btVector3(0, 0, -40.0f));
    body.setAngularVelocity(body.getWorldTransform().getBasis() * btVector3(0.0f, 0.6f, 0.0f));
    body.activate(true);
  }

  // Two main-loop frames on the switches set, then the last of them drawn again each
  // given way: no time passes, and the motion blur sees the camera move from the frame
  // before. The back buffer starts grey, as a frame that does not clear it would find it.
  std::vector<std::vector<unsigned char>> redraw(std::initializer_list<PictureRoute> ways) {
    Matrix4 previousCamera;
    for (int n = 0; n < 2; ++n) {
      previousCamera = frame.lastViewProjection;
      clock->advance(kStep);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      frameDriver();
      platform::swapBuffers();
    }
    frame.frameDelta = 0.0;
    std::vector<std::vector<unsigned char>> pictures;
    for (PictureRoute way : ways) {
      frame.lastViewProjection = previousCamera;
      glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      scenePass(*race, raceTime(), way);
      pictures.push_back(testsupport::backBufferPixels());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return pictures;
  }

  void save(const std::string& name, const std::vector<unsigned char>& picture) {
    testsupport::savePicture(testDir() + "/" + name + ".png", picture);
  }
};

std::string routeName(bool motionBlurOff, bool hdrOff) {
  return std::string("motion blur ") + (motionBlurOff ? "off" : "on") + ", HDR " + (hdrOff ? "off" : "on");
}

TEST_F(PictureRoutes, EveryRouteGivesALitPictureWithGlowOnlyWhereHdrIsOn) {
  struct Route {
    bool motionBlurOff;
    bool hdrOff;
  } routes[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  useLevels({std::string(SF_FIXTURES_DIR) + "/race/straight.txt"});
  startRace(0);
  toRacing();
  for (const Route& route : routes) {
    SCOPED_TRACE(routeName(route.motionBlurOff, route.hdrOff));
    debugSwitches.motionBlurOff = route.motionBlurOff;
    debugSwitches.hdrOff = route.hdrOff;
    postfx::clearBuffer(*race->glow->result, {0, 0, 0, 0});
    // The main loop's frame, read before the swap.
    clock->advance(kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameDriver();
    ASSERT_EQ(flow.gameState, GameState::Racing);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litShare(), 0.3f);
    if (route.hdrOff) {
      EXPECT_EQ(brightestGlow(), 0.0f) << "glow made with HDR off";
    } else {
      EXPECT_GT(brightestGlow(), 0.05f) << "no glow with HDR on";
    }
    platform::swapBuffers();
  }
}

// Where the picture ends in the same half-float target (motion blur off, HDR on) nothing
// changes at all. Where it ends in the window's 8-bit buffer, the layers drawn over the
// scene (the additive tubes, the exhaust's points) are blended in 8 bits instead of in
// half floats rounded once at the end: each layer may round a channel one step the other
// way, and where hundreds of faint exhaust points add up a channel can drift a few steps.
// Mesa keeps the window's buffer upside down, so a pixel on a rasterization tie (a thin
// net line's edge, a blur streak's sample on a texel border) can go to its neighbour, and
// the window's 24-bit depth parts a far net from its wall where the 16-bit target could
// not: a few dozen single pixels move further. A lost layer or pass moves whole areas.
TEST_F(PictureRoutes, DirectRoutesDrawWhatTheCopiesDrew) {
  flyAsteroidBelt();
  struct Route {
    bool motionBlurOff;
    bool hdrOff;
    std::size_t overOne, overEight;  // most pixels allowed
  } routes[] = {
      {true, false, 0, 0},
      {false, true, 1024 * 768 / 2000, 10},
      {true, true, 1024 * 768 / 200, 40},
  };
  for (const Route& route : routes) {
    const std::string name = routeName(route.motionBlurOff, route.hdrOff);
    SCOPED_TRACE(name);
    debugSwitches.motionBlurOff = route.motionBlurOff;
    debugSwitches.hdrOff = route.hdrOff;
    const auto pictures = redraw({PictureRoute::Copied, PictureRoute::Direct});
    const Difference d = compare(pictures[0], pictures[1]);
    std::printf("%s: largest %d, %zu pixels over 1, %zu over 8\n", name.c_str(), d.largest, d.overOne, d.overEight);
    EXPECT_LE(d.overOne, route.overOne) << "largest " << d.largest;
    EXPECT_LE(d.overEight, route.overEight) << "largest " << d.largest;
    EXPECT_GT(litShare(pictures[1]), 0.3f);
    if (d.overOne > route.overOne || d.overEight > route.overEight) {
      save(name + " copied", pictures[0]);
      save(name + " direct", pictures[1]);
    }
  }
}

// Lines over black: what is drawn without depth writes (the tubes, the exhaust) lies over
// pixels that hold no depth, and must show there as it does on the motion blur's route.
TEST_F(PictureRoutes, WireframeShowsTheTubesOnEveryRoute) {
  flyAsteroidBelt();
  debugSwitches.wireframe = true;
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  for (bool hdrOff : {false, true}) {
    SCOPED_TRACE(hdrOff ? "HDR off" : "HDR on");
    std::vector<unsigned char> pictures[2];
    float shares[2] = {};
    for (bool motionBlurOff : {false, true}) {
      debugSwitches.motionBlurOff = motionBlurOff;
      debugSwitches.hdrOff = hdrOff;
      pictures[motionBlurOff] = redraw({PictureRoute::Direct})[0];
      shares[motionBlurOff] = litShare(pictures[motionBlurOff]);
      std::printf("%s, wireframe: lit share %.4f\n", routeName(motionBlurOff, hdrOff).c_str(), shares[motionBlurOff]);
    }
    EXPECT_GT(shares[false], 0.05f) << "the tube's net is on screen";
    // The blur's streaks and the tone map's glow may widen a line by a pixel here and there.
    EXPECT_NEAR(shares[true], shares[false], 0.15f * shares[false]);
    if (std::abs(shares[true] - shares[false]) > 0.15f * shares[false]) {
      for (bool motionBlurOff : {false, true}) save(routeName(motionBlurOff, hdrOff), pictures[motionBlurOff]);
    }
  }
}

// A race drawn at 75 or 50 % of the window's size fills the window with the picture the
// full-size race draws, only softer, on every route. Compared in blocks of 16 x 16 pixels,
// whose averages the enlargement's blur hardly moves: a pass that is lost or lands in a
// corner of the window, a frame left uncleared or a wrong exposure changes whole blocks.
// Without HDR the tube's net lines, one pixel wide at every size, cover a larger share
// of the window at a smaller size, and nothing blurs them into the sky: blocks full of far
// net differ more there.
TEST_F(PictureRoutes, ASmallerRenderScaleDrawsTheSamePictureSofterOnEveryRoute) {
  struct Route {
    bool motionBlurOff;
    bool hdrOff;
    int largest;            // largest difference of a block's average, in steps of 1/255
    std::size_t overTwelve;  // most block channels whose averages differ by more than 12
  };
  constexpr std::size_t CHANNELS = 3 * 64 * 48;
  const Route routes[] = {
      {true, true, 100, CHANNELS / 10},
      {false, true, 100, CHANNELS / 10},
      {true, false, 70, CHANNELS / 50},
      {false, false, 70, CHANNELS / 50},
  };
  const int scales[] = {100, 75, 50};
  std::vector<std::vector<unsigned char>> pictures[3];
  for (int s = 0; s < 3; ++s) {
    if (raceExists()) tearDownRace();
    debugSwitches = DebugSwitches();
    app.playerSettings.renderScale = scales[s];
    flyAsteroidBelt();
    ASSERT_EQ(race->screen != nullptr, scales[s] < 100);
    for (const Route& route : routes) {
      debugSwitches.motionBlurOff = route.motionBlurOff;
      debugSwitches.hdrOff = route.hdrOff;
      pictures[s].push_back(redraw({PictureRoute::Direct})[0]);
    }
  }
  constexpr int BLOCK = 16;
  for (int s = 1; s < 3; ++s) {
    for (std::size_t r = 0; r < std::size(routes); ++r) {
      const std::string name =
          routeName(routes[r].motionBlurOff, routes[r].hdrOff) + " at " + std::to_string(scales[s]) + " %";
      SCOPED_TRACE(name);
      const std::vector<unsigned char>& full = pictures[0][r];
      const std::vector<unsigned char>& smaller = pictures[s][r];
      int largest = 0;
      std::size_t overTwelve = 0;
      for (int by = 0; by < 768 / BLOCK; ++by) {
        for (int bx = 0; bx < 1024 / BLOCK; ++bx) {
          for (int c = 0; c < 3; ++c) {
            int difference = 0;
            for (int y = by * BLOCK; y < (by + 1) * BLOCK; ++y) {
              for (int x = bx * BLOCK; x < (bx + 1) * BLOCK; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * 1024 + x) * 4 + c;
                difference += full[i] - smaller[i];
              }
            }
            difference = std::abs(difference) / (BLOCK * BLOCK);
            largest = std::max(largest, difference);
            overTwelve += difference > 12 ? 1 : 0;
          }
        }
      }
      std::printf("%s: largest block difference %d, %zu block channels over 12\n", name.c_str(), largest, overTwelve);
      EXPECT_GT(litShare(smaller), 0.3f);
      EXPECT_LE(largest, routes[r].largest);
      EXPECT_LE(overTwelve, routes[r].overTwelve);
      if (largest > routes[r].largest || overTwelve > routes[r].overTwelve) {
        save(routeName(routes[r].motionBlurOff, routes[r].hdrOff) + " full size", full);
        save(name, smaller);
      }
    }
  }
}

}  // namespace
