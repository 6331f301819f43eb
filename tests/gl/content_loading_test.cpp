// The shipped content through the game's own loaders on a real GL context: every model
// file with the model loader (textures found, the ship's parts found), every level of
// the championship with the level loader (tunnels, suns, obstacles and music in place),
// and a picture of the ship and the placed objects lit by the game's shaders, saved
// beside the runtime directory to be looked at.
#include <GL/glew.h>
#include <IL/il.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gl_context.hpp"
#include "objects/live_box.hpp"
#include "objects/raumschiff.hpp"
#include "objects/sun.hpp"
#include "race/physics_world.hpp"
#include "render/model.hpp"
#include "render/shader_library.hpp"
#include "save/game_data_store.hpp"
#include "track/level.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// The physics world these tests build and delete themselves, outside a race.
PhysicsWorld physics;

class ShippedContent : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::glContext();
    ASSERT_EQ(chdir(SF_RUNTIME_DIR), 0);
    testing::internal::CaptureStdout();
    ShaderLibrary::loadAll();
    testing::internal::GetCapturedStdout();
  }

  static GLuint slot(ShaderSlot s) { return ShaderLibrary::programName(s); }

  // Every sub-object, depth first.
  static void collect(SubObject* s, std::vector<SubObject*>& out) {
    out.push_back(s);
    for (auto& c : s->children) collect(c.get(), out);
  }
  static std::vector<SubObject*> parts(const Model& m) {
    std::vector<SubObject*> out;
    for (const auto& r : m.roots) collect(r.get(), out);
    return out;
  }
};

TEST_F(ShippedContent, EveryModelLoadsWithItsTextures) {
  const char* files[] = {"data\\starship_out.txt", "data\\skybox.txt", "data\\schutzschild.txt", "data\\healtbox.txt",
                         "data\\sonne.txt",        "data\\asteroid.txt", "data\\mine.txt"};
  for (const char* file : files) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Model* model = loadModelFile(file, slot(ShaderSlot::GlowMask), slot(ShaderSlot::Std));
    std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    ASSERT_NE(model, nullptr) << file << ": " << err;
    EXPECT_EQ(out.find("Fehler"), std::string::npos) << file << ": " << out;
    for (SubObject* s : parts(*model)) {
      EXPECT_NE(s->material.colorTexture, -1) << file << ": " << s->name;
      EXPECT_NE(s->material.normalTexture, -1) << file << ": " << s->name;
      EXPECT_GT(s->indexCount, 0) << s->name;
    }
    model->releaseGL();
    delete model;
  }
}

TEST_F(ShippedContent, ShipFindsItsEnginesAndMounts) {
  testing::internal::CaptureStdout();
  Raumschiff* ship = loadShipModel();
  ASSERT_NE(ship, nullptr);
  ship->reset();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Konnte"), std::string::npos) << out;
  for (const char* part : {"twLeft", "twRight", "achseLeft", "achseRight"}) EXPECT_NE(ship->findSubObject(part), nullptr) << part;
  ship->releaseGL();
  delete ship;
}

TEST_F(ShippedContent, EveryLevelLoadsWithTunnelsSunsObstaclesAndMusic) {
  GameDataStore store(SF_SOURCE_DIR "/data/gamedata/gamedata.txt");
  ASSERT_GE(store.levels.size(), 6u);
  for (const LevelEntry& entry : store.levels) {
    SCOPED_TRACE(entry.name);
    physics.build();
    Level level;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    level.load(entry.path);
    std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_EQ(out.find("Fehler"), std::string::npos) << out;
    ASSERT_GE(level.tunnels.size(), 3u);
    for (StreamTunnel* t : level.tunnels) {
      EXPECT_GE(t->refPointCount, 5) << t->name;
      EXPECT_FALSE(t->name.empty());
      EXPECT_GT(t->lineColor[0] + t->lineColor[1] + t->lineColor[2], 0.5f) << t->name << " has a dark net";
    }
    EXPECT_GE(level.suns.size(), 5u);
    EXPECT_EQ(level.sunPositions.size(), level.suns.size());
    EXPECT_GE(level.healthBoxes.size(), 2u);
    EXPECT_GE(level.obstacles.size(), 1u);
    for (Model* o : level.obstacles) EXPECT_NE(o, nullptr);
    ASSERT_EQ(level.musicFiles.size(), 1u);
    EXPECT_GT(level.musicGains[0], 0.0f);
    physics.deleteWorld();
    level.clear();
    physics.deleteSupport();
  }
}

// Renders the ship and the placed objects with the game's programs, saves the picture
// and checks that the models are lit (not black, not blown out).
TEST_F(ShippedContent, ModelsDrawLitUnderTheGameShaders) {
  testing::internal::CaptureStdout();
  Raumschiff* ship = loadShipModel();
  Model* sky = loadModelFile("data\\skybox.txt", slot(ShaderSlot::Skybox), slot(ShaderSlot::Skybox));
  Sun* sun = loadSunModel();
  LiveBox* box = loadLiveBoxModel();
  Model* rock = loadModelFile("data\\asteroid.txt", slot(ShaderSlot::GlowMask), slot(ShaderSlot::Std));
  Model* mine = loadModelFile("data\\mine.txt", slot(ShaderSlot::GlowMask), slot(ShaderSlot::Std));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ship && sky && sun && box && rock && mine);

  Matrix4 projection = Matrix4::perspective(60, 1.3333334f, 2, 200);
  // The chase camera at rest: 0.75 above and 3.5 behind the ship, looking along its nose (-Z).
  Matrix4 view = Matrix4::translate(Matrix4{}, Vector3{0, -0.75f, -3.5f});
  Lights lights{};
  lights[0] = Vector3{60, 90, -40};
  lights[1] = Vector3{-90, 20, 60};

  ship->transform = Matrix4::rotate(-20, Matrix4{}, Vector3{0, 1, 0});
  auto place = [](Model* m, float x, float y, float z, float r) {
    m->transform = Matrix4::scale(Matrix4::translate(Matrix4{}, Vector3{x, y, z}), Vector3{r, r, r});
  };
  place(sun, 14, 9, -40, 4);
  place(rock, -7, 2.5f, -18, 1.5f);
  place(mine, 6, 0.5f, -15, 1.2f);
  place(box, -2.5f, 2.2f, -11, 1);

  glViewport(0, 0, 1024, 768);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  for (Model* m : std::vector<Model*>{sky, ship, sun, rock, mine, box}) m->draw(view, projection, lights);
  glFinish();

  std::vector<unsigned char> rgba(1024 * 768 * 4);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The ship sits in the lower middle of the picture: its pixels are lit, not black.
  int lit = 0, blown = 0;
  for (int y = 100; y < 420; ++y)
    for (int x = 200; x < 824; ++x) {
      const unsigned char* p = &rgba[(y * 1024 + x) * 4];
      int sum = p[0] + p[1] + p[2];
      lit += sum > 150;
      blown += sum > 760;
    }
  EXPECT_GT(lit, 20000) << "the ship is hardly visible";
  EXPECT_LT(blown, lit / 4) << "the ship is washed out";

  // glReadPixels gives the bottom row first, which is DevIL's own default origin.
  ILuint image;
  ilGenImages(1, &image);
  ilBindImage(image);
  ilTexImage(1024, 768, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, rgba.data());
  ilEnable(IL_FILE_OVERWRITE);
  ilSaveImage(SF_RUNTIME_DIR "/../content_models_preview.png");
  ilDeleteImages(1, &image);

  for (Model* m : std::vector<Model*>{ship, sky, sun, box, rock, mine}) m->releaseGL();
  delete ship;
  delete sky;
  delete sun;
  delete box;
  delete rock;
  delete mine;
}

}  // namespace
