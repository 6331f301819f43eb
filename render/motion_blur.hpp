// The scene target with a second colour attachment for the per-pixel blur control, and the
// pass that blurs the scene along each pixel's screen motion since the last frame.
#pragma once

#include "render/frame_buffer.hpp"

class MotionBlur : public OsFrameBufferDT {
 public:
  ~MotionBlur() override;
  GLuint program = 0;      // the MotionBlur program; set by the owner after init()
  GLuint infoTexture = 0;  // colour attachment 1: the scene programs' "mbControll" output

  // Binds the buffer with both colour attachments as draw buffers and pushes the viewport;
  // the caller clears, draws the scene and ends with unbind().
  void beginScene();
  // How the resolve meets what its target holds.
  enum class Into {
    Add,    // the blurred scene is added to the target's colour
    // The target is taken as cleared to black: its colour is written and its depth
    // cleared first, which leaves what a clear and Add would leave, without the clear's
    // and the blend's passes over the colour.
    Overwrite,
  };
  // Draws the blurred scene into hdrTarget, or into whatever frame buffer is bound when
  // hdrTarget is null. Reads frame.viewProjectionInverse and frame.lastViewProjection.
  void resolve(OsFrameBuffer* hdrTarget, Into into = Into::Add);

 protected:
  void createExtra() override;
  void releaseExtra() override;

 private:
  bool infoMipmapsStale_ = true;
};
