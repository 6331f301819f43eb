// Motion blur: the two-attachment scene target and its resolve pass, which reprojects each
// pixel with last frame's view-projection and adds the blurred colour into the HDR target.
#include "render/motion_blur.hpp"

#include "foundation/frame_context.hpp"
#include "render/texture_loader.hpp"

// Adds the second colour attachment to whichever framebuffer is bound at the call, so the scene
// framebuffer must be bound first.
void MotionBlur::createExtra() {
  glGenTextures(1, &infoTexture);
  glBindTexture(GL_TEXTURE_2D, infoTexture);
  TextureLoader::applyFilter(false);
  // The control value is averaged when the resolve reads it, whatever the filter switches say.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // This filter reads the smaller levels too, so the texture is incomplete until
  // allocateMipmapLevels below has given them storage.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  allocateMipmapLevels(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, infoTexture, 0);
  // The levels have storage but no contents yet, because the upload passed nullptr.
  infoMipmapsStale_ = true;
}

MotionBlur::~MotionBlur() {
  if (infoTexture != 0) MotionBlur::releaseExtra();
}

// Zeroing the name keeps the destructor from deleting the texture a second time.
void MotionBlur::releaseExtra() {
  glDeleteTextures(1, &infoTexture);
  infoTexture = 0;
}

// Leaves the framebuffer bound and the viewport pushed: each call needs a matching glPopAttrib
// once the scene is drawn.
void MotionBlur::beginScene() {
  static const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  glDrawBuffers(2, attachments);
  glPushAttrib(GL_VIEWPORT_BIT);
  glViewport(0, 0, width, height);
  markChanged();
  // The scene is about to write level 0 of the control texture, so levels built from the previous
  // frame no longer match it.
  infoMipmapsStale_ = true;
}

// With a null hdrTarget the pass draws into the framebuffer already bound, which must not be the
// scene's own, since its textures are sampled here.
void MotionBlur::resolve(OsFrameBuffer* hdrTarget, Into into) {
  if (hdrTarget) hdrTarget->bind();
  if (into == Into::Overwrite) glClear(GL_DEPTH_BUFFER_BIT);
  int targetWidth = 0;
  int targetHeight = 0;
  // Measured after the bind, so a viewport set by the target is the one that counts.
  currentViewportSize(targetWidth, targetHeight);

  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "ortho"), 1, GL_FALSE, ortho.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "viewProjectionInverse"), 1, GL_FALSE,
                     frame.viewProjectionInverse.data());
  glUniformMatrix4fv(glGetUniformLocation(program, "lastViewProjection"), 1, GL_FALSE,
                     frame.lastViewProjection.data());
  glUniform1i(glGetUniformLocation(program, "blurSampleCount"), 5);

  glActiveTexture(GL_TEXTURE0);
  bindColorForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(program, "colorTexture"), 0);
  glActiveTexture(GL_TEXTURE1);
  bindDepthForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(program, "depthTexture"), 1);
  glActiveTexture(GL_TEXTURE2);
  // Binding acts on the active unit, so unit 2 has to be selected before this call.
  prepareSourceTexture(infoTexture, width, height, targetWidth, targetHeight, infoMipmapsStale_);
  glUniform1i(glGetUniformLocation(program, "mbInfoTexture"), 2);

  enableQuad(program, "texCoord");
  if (into == Into::Add) {
    glEnable(GL_BLEND);
    // Source and target are summed unscaled: 0.25 drawn over 0.5 gives 0.75.
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glDisable(GL_BLEND);
  }
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  // Blending ends up off in both cases, even if the caller had it enabled.
  glDisable(GL_BLEND);
  disableQuad(program, "texCoord");

  // Unit 2 is still active here; the units are cleared downwards so that unit 0 is left active.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  if (hdrTarget) hdrTarget->unbind();
}
