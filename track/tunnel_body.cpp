// A tunnel's static triangle-mesh body: built on its own mesh and shape, placed in and
// taken out of the race's physics world.
#include "track/tunnel_body.hpp"

#include <btBulletDynamicsCommon.h>

#include "foundation/frame_context.hpp"

void TunnelBody::build(const float* corners, std::size_t floatCount, Kind kind) {
  release();
  mesh_ = new btTriangleMesh(true, true);
  for (std::size_t t = 0; t + 9 <= floatCount; t += 9) {
    mesh_->addTriangle(btVector3(corners[t], corners[t + 1], corners[t + 2]),
                       btVector3(corners[t + 3], corners[t + 4], corners[t + 5]),
                       btVector3(corners[t + 6], corners[t + 7], corners[t + 8]));
  }
  shape_ = new btBvhTriangleMeshShape(mesh_, true, true);
  // The vertices are in world space already: the motion state is the identity.
  auto* motion = new btDefaultMotionState(btTransform::getIdentity());
  body_ = new btRigidBody(0.0f, motion, shape_, btVector3(0, 0, 0));
  if (kind == Kind::Solid) {
    body_->setFriction(0.0f);
  } else {
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  if (frame.physicsWorld) frame.physicsWorld->addRigidBody(body_);
}

void TunnelBody::release() {
  if (body_) {
    if (frame.physicsWorld && body_->isInWorld()) frame.physicsWorld->removeRigidBody(body_);
    delete body_->getMotionState();
    delete body_;
    body_ = nullptr;
  }
  delete shape_;
  shape_ = nullptr;
  delete mesh_;
  mesh_ = nullptr;
}
