// Level: builds the tunnels, placed models and their static bodies from the lines
// the level reader hands on, and frees all of it again at the end of the race.
#include "track/level.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/console_log.hpp"
#include "foundation/frame_context.hpp"
#include "foundation/host_path.hpp"
#include "objects/live_box.hpp"
#include "objects/model_disposal.hpp"
#include "objects/sun.hpp"
#include "render/model.hpp"
#include "render/shader_library.hpp"
#include "track/level_reader.hpp"
#include "track/stream_tunnel.hpp"

namespace {

// A static body at `origin` (identity rotation), in the race's world from now on.
btRigidBody* addStaticBody(Model& model, btCollisionShape* shape, const btVector3& origin) {
  auto* motion = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), origin));
  auto* body = new btRigidBody(0.0f, motion, shape, btVector3(0, 0, 0));
  model.mass = 0.0f;
  model.collisionShape = shape;
  model.rigidBody = body;
  return body;
}

void addToWorld(btRigidBody* body) {
  if (frame.physicsWorld) frame.physicsWorld->addRigidBody(body);
}

// Deletes placed models with their bodies, motion states and shapes. The world
// normally is gone already; if it still exists the bodies leave it first.
template <class T>
void freePlaced(std::vector<T*>& models) {
  for (T* model : models) destroyModel(model);
  models.clear();
}

Matrix4 placement(float x, float y, float z) { return Matrix4::translate(Matrix4::scalar(1), Vector3{x, y, z}); }

// Scaled by r about the model's origin, then moved to the point.
Matrix4 placement(float x, float y, float z, float r) { return Matrix4::scale(placement(x, y, z), Vector3{r, r, r}); }

class LevelBuilder : public LevelReader {
 public:
  explicit LevelBuilder(Level& level) : level_(level) {}
  void readAll(std::FILE* file) { read(file, level_.path); }

 protected:
  void tunnel(const TunnelHeader& header, const std::vector<RefPoint>& points) override {
    auto* tunnel = new StreamTunnel();
    tunnel->refPoints = points;
    tunnel->refPointCount = static_cast<int>(points.size());
    tunnel->subdivisionPasses = header.subdivisionPasses;
    tunnel->name = header.name;
    tunnel->textureFile = header.textureFile;
    tunnel->setColor(header.colorText, header.lumFactor);
    level_.tunnels.push_back(tunnel);
  }

  void obstacle(float x, float y, float z, float r, const std::string& modelFile) override {
    // The model loader reports a file it cannot read; such an obstacle is left out.
    Model* model = loadModelFile(modelFile, ShaderLibrary::programName(ShaderSlot::GlowMask),
                                 ShaderLibrary::programName(ShaderSlot::Std));
    if (!model) return;
    model->transform = placement(x, y, z, r);
    addToWorld(addStaticBody(*model, new btSphereShape(r), btVector3(x, y, z)));
    level_.obstacles.push_back(model);
  }

  void healthBox(float x, float y, float z) override {
    LiveBox* box = loadLiveBoxModel();
    if (!box) return;
    box->transform = placement(x, y, z);
    btRigidBody* body = addStaticBody(*box, new btBoxShape(btVector3(1.0f, 1.0f, 0.1f)), btVector3(x, y, z - 0.1f));
    // The ship passes through; the contact is still reported to the race step.
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    addToWorld(body);
    level_.healthBoxes.push_back(box);
  }

  void sun(float x, float y, float z, float r) override {
    level_.sunPositions.push_back(Vector3{});
    Vector3& position = level_.sunPositions.back();
    logLine("ObjectPos Address: ", static_cast<const void*>(&position));
    position = Vector3{x, y, z};
    Sun* star = loadSunModel();
    if (!star) {
      // Positions and suns stay index for index.
      level_.sunPositions.pop_back();
      return;
    }
    star->transform = placement(x, y, z, r);
    addToWorld(addStaticBody(*star, new btSphereShape(r), btVector3(x, y, z - 0.1f)));
    level_.suns.push_back(star);
  }

  void music(float gain, const std::string& audioFile) override {
    level_.musicFiles.push_back(audioFile);
    level_.musicGains.push_back(gain);
  }

 private:
  Level& level_;
};

}  // namespace

Level::~Level() { clear(); }

void Level::load(const std::string& levelPath) {
  path = levelPath;
  std::FILE* file = openGameFile(path, "r");
  if (!file) return;
  LevelBuilder builder(*this);
  builder.readAll(file);
  std::fclose(file);
}

void Level::clear() {
  sunPositions.clear();
  freePlaced(suns);
  freePlaced(obstacles);
  freePlaced(healthBoxes);
  for (StreamTunnel* tunnel : tunnels) delete tunnel;
  tunnels.clear();
  musicFiles.clear();
  musicGains.clear();
}
