// The render objects a race holds give their GL objects back when they are destroyed,
// whether or not they were released first: a race can own them without a deleter of its own.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "gl_context.hpp"
#include "objects/raumschiff.hpp"
#include "post_fx_pixels.hpp"
#include "render/frame_buffer.hpp"
#include "render/glow_filter.hpp"
#include "render/hdr_controller.hpp"
#include "render/model.hpp"
#include "render/motion_blur.hpp"

namespace {

using testsupport::glObjectCounts;

struct Case {
  const char* name;
  std::function<std::shared_ptr<void>()> build;  // built with its GL objects
  std::function<void(void*)> release;            // the explicit release it also offers
};

template <class T>
std::function<void(void*)> releaseOf(void (T::*release)()) {
  return [release](void* object) { (static_cast<T*>(object)->*release)(); };
}

const std::array<Case, 6>& cases() {
  static const std::array<Case, 6> table = {{
      {"OsFrameBufferDRB",
       [] {
         auto buffer = std::make_shared<OsFrameBufferDRB>();
         buffer->width = 64;
         buffer->height = 32;
         buffer->create();
         return std::shared_ptr<void>(buffer);
       },
       releaseOf<OsFrameBuffer>(&OsFrameBuffer::release)},
      {"OsFrameBufferDT",
       [] {
         auto buffer = std::make_shared<OsFrameBufferDT>();
         buffer->init(64, 32, postfx::copyProgram());
         return std::shared_ptr<void>(buffer);
       },
       releaseOf<OsFrameBuffer>(&OsFrameBuffer::release)},
      {"MotionBlur",
       [] {
         auto blur = std::make_shared<MotionBlur>();
         blur->init(64, 32, postfx::copyProgram());
         return std::shared_ptr<void>(blur);
       },
       releaseOf<OsFrameBuffer>(&OsFrameBuffer::release)},
      {"HDRcontroller",
       [] {
         auto hdr = std::make_shared<HDRcontroller>();
         hdr->init(64, 32);
         return std::shared_ptr<void>(hdr);
       },
       releaseOf<HDRcontroller>(&HDRcontroller::release)},
      {"GlowFilter",
       [] {
         auto glow = std::make_shared<GlowFilter>();
         glow->init();
         return std::shared_ptr<void>(glow);
       },
       releaseOf<GlowFilter>(&GlowFilter::release)},
      {"ship model",
       [] {
         testing::internal::CaptureStdout();
         std::shared_ptr<Raumschiff> ship(loadShipModel());
         testing::internal::GetCapturedStdout();
         return std::shared_ptr<void>(ship);
       },
       releaseOf<Model>(&Model::releaseGL)},
  }};
  return table;
}

class GlRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    postfx::resetState();
    postfx::useShaders();
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(GlRelease, DestroyedWithoutAReleaseTheyLeaveNoGLObjectBehind) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    c.build().reset();  // whatever a first use keeps for good is kept before counting
    const auto before = glObjectCounts();
    std::shared_ptr<void> object = c.build();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(glObjectCounts(), before) << "it holds GL objects while it lives";
    object.reset();
    EXPECT_EQ(glObjectCounts(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(GlRelease, DestroyedAfterAReleaseTheyGiveNothingBackTwice) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    c.build().reset();
    const auto before = glObjectCounts();
    std::shared_ptr<void> object = c.build();
    c.release(object.get());
    EXPECT_EQ(glObjectCounts(), before);
    // A name given back twice could hit an object made in between under the same name.
    std::shared_ptr<void> bystander = cases()[0].build();
    const auto withBystander = glObjectCounts();
    object.reset();
    EXPECT_EQ(glObjectCounts(), withBystander);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
