// Model deletion with its physics body.
#include "objects/model_disposal.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/frame_context.hpp"
#include "render/model.hpp"

// Bullet frees none of these parts itself, so each is deleted here; a null model is ignored.
void destroyModel(Model* model) {
  if (!model) return;
  if (btRigidBody* body = model->rigidBody) {
    // The world keeps a raw pointer, so the body must leave before its delete.
    if (frame.physicsWorld && body->isInWorld()) frame.physicsWorld->removeRigidBody(body);
    delete body->getMotionState();
    delete body;
  }
  delete model->collisionShape;
  delete model;
}
