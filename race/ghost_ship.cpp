// Drawing the ghost: the ship model with a cool tint, faint and glowing, blended over
// the scene; it glows a little brighter while the recorded ship thrusts.
#include "race/ghost_ship.hpp"

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "render/model.hpp"
#include "render/shader_library.hpp"
#include "render/view_frustum.hpp"

namespace {

// The ship is about 3.3 units long: a box of 2.5 units about its centre holds it.
constexpr float HALF_BOX = 2.5f;
constexpr float TINT[3] = {0.35f, 0.75f, 1.0f};
constexpr float ALPHA = 0.45f;
constexpr float GLOW = 0.35f;
constexpr float THRUST_GLOW = 0.7f;

void collect(SubObject& part, std::vector<SubObject*>& parts) {
  parts.push_back(&part);
  for (auto& child : part.children) collect(*child, parts);
}

}  // namespace

Matrix4 poseTransform(const GhostPose& pose) {
  // The same conversion the live ship's transform gets from its body.
  const Quaternion& q = pose.orientation;
  const btTransform placed(btQuaternion(q.x, q.y, q.z, q.w),
                           btVector3(pose.position.x, pose.position.y, pose.position.z));
  Matrix4 transform;
  placed.getOpenGLMatrix(transform.m);
  return transform;
}

GhostShip::GhostShip() {
  ShaderProgram& record = program_;
  record.vertexShader = compileShaderFile("shader\\std.vert", GL_VERTEX_SHADER);
  record.fragmentShader = compileShaderFile("shader\\ghost.frag", GL_FRAGMENT_SHADER);
  const GLuint standard = ShaderLibrary::programName(ShaderSlot::Std);
  const std::vector<std::string> outputs = {"fragColor", "mbControll"};
  // The ship's vertex arrays were set up with the standard program's attribute places.
  std::vector<std::pair<GLuint, std::string>> attributes;
  for (const char* name : {"vertex", "normal", "tangent", "texCoord"}) {
    const GLint at = glGetAttribLocation(standard, name);
    if (at >= 0) attributes.emplace_back(static_cast<GLuint>(at), name);
  }
  linkShaderProgram(record, outputs, attributes);
}

GhostShip::~GhostShip() {
  glDeleteProgram(program_.program);
  glDeleteShader(program_.vertexShader);
  glDeleteShader(program_.fragmentShader);
}

void GhostShip::draw(Model& ship, const GhostPose& pose, const ViewFrustum& frustum, const Lights& lights) {
  drawn = false;
  const Vector3& p = pose.position;
  if (!frustum.isBoxVisible(p.x - HALF_BOX, p.y - HALF_BOX, p.z - HALF_BOX, p.x + HALF_BOX, p.y + HALF_BOX,
                            p.z + HALF_BOX)) {
    return;
  }
  transform = poseTransform(pose);
  std::vector<SubObject*> parts;
  for (auto& root : ship.roots) collect(*root, parts);
  std::vector<Material> own;
  std::vector<GLint> programs;
  own.reserve(parts.size());
  const GLuint ghost = program_.program;
  for (SubObject* part : parts) {
    own.push_back(part->material);
    programs.push_back(part->mainProgram);
    part->mainProgram = static_cast<GLint>(ghost);
    Material& m = part->material;
    for (int i = 0; i < 3; ++i) m.diffuseColor[i] = TINT[i];
    m.spec *= 0.5f;
    m.alpha = ALPHA;
    m.emit = pose.thrust ? THRUST_GLOW : GLOW;
  }
  const Matrix4 shipTransform = ship.transform;
  const GLuint shipProgram = ship.mainProgram;
  ship.transform = transform;
  ship.mainProgram = ghost;
  // Blended into the colour only: the motion-blur control is written as for the ship.
  glEnablei(GL_BLEND, 0);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  ship.draw(frame.view, frame.projection, lights);
  glDepthMask(GL_TRUE);
  glDisablei(GL_BLEND, 0);
  ship.transform = shipTransform;
  ship.mainProgram = shipProgram;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->material = own[i];
    parts[i]->mainProgram = programs[i];
  }
  drawn = true;
}
