// HDR target, eye adaptation through a ping-pong pair of 1 x 1 buffers, and the final
// tone-mapping pass with its debug views.
#include "render/hdr_controller.hpp"

#include "render/gl_errors.hpp"
#include "render/pass_timer.hpp"
#include "render/shader_library.hpp"

namespace {

void setFlag(GLuint program, const char* name, int value) {
  glUniform1i(glGetUniformLocation(program, name), value);
}

}  // namespace

void HDRcontroller::init(int width, int height) {
  OsFrameBufferDT::init(width, height, ShaderLibrary::program(ShaderSlot::FbCopy)->program);
  currentLuminance.width = 1;
  currentLuminance.height = 1;
  currentLuminance.create();
  luminanceIndex = 0;
  for (OsFrameBufferDRB& adapted : adaptedLuminance) {
    adapted.width = 1;
    adapted.height = 1;
    adapted.create();
  }
}

void HDRcontroller::release() {
  currentLuminance.release();
  adaptedLuminance[0].release();
  adaptedLuminance[1].release();
  OsFrameBufferDT::release();
}

ToneMapViewFlags HDRcontroller::viewFlags() const {
  ToneMapViewFlags flags{showAlpha, showGlowAlpha, showColor, showGlow, showToneMappedColor,
                         showToneMappedGlow};
  bool rawView = showAlpha || showGlowAlpha || showColor || showGlow;
  if (rawView && showToneMappedColor && showToneMappedGlow) {
    flags.showToneMappedColor = 0;
    flags.showToneMappedGlow = 0;
  }
  return flags;
}

bool HDRcontroller::normalViewProgram(const ToneMapViewFlags& flags, int targetWidth, int targetHeight) const {
  const bool normal = !flags.showAlpha && !flags.showGlowAlpha && !flags.showColor && !flags.showGlow &&
                      flags.showToneMappedColor && flags.showToneMappedGlow;
  return normal && targetWidth == width && targetHeight == height && ShaderLibrary::toneMapNormalView() != 0;
}

void HDRcontroller::adaptLuminance(float frameTime) {
  luminanceIndex = (luminanceIndex + 1) % 2;
  OsFrameBufferDRB& written = adaptedLuminance[luminanceIndex];
  OsFrameBufferDRB& lastWritten = adaptedLuminance[(luminanceIndex + 1) % 2];

  // The measurement must see every pixel: a depth test against the cleared 1 x 1 buffer
  // would drop the picture wherever the centre texel lies on the far plane.
  GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  currentLuminance.bind();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  copyTo(&currentLuminance, true);
  currentLuminance.unbind();

  written.bind();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GLuint program = ShaderLibrary::program(ShaderSlot::AdaptLum)->program;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "ortho"), 1, GL_FALSE, ortho.data());
  glUniform1f(glGetUniformLocation(program, "frameTime"), frameTime);
  glActiveTexture(GL_TEXTURE0);
  lastWritten.bindColorForPass(1, 1);
  glUniform1i(glGetUniformLocation(program, "lastAdaptedLumTexture"), 0);
  glActiveTexture(GL_TEXTURE1);
  currentLuminance.bindColorForPass(1, 1);
  glUniform1i(glGetUniformLocation(program, "curLumTexture"), 1);

  enableQuad(program, nullptr);
  reportGLError();
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  reportGLError();
  disableQuad(program, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  written.unbind();
  if (depthTest) glEnable(GL_DEPTH_TEST);
}

void HDRcontroller::toneMap(GLuint glowTexture, float frameTime) {
  // The measurement's buffers end with the window (or its stand-in) bound; the picture goes
  // where the caller had bound it.
  GLint drawFrameBuffer = 0;
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFrameBuffer);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  PassTimer::mark("luminance");
  adaptLuminance(frameTime);
  PassTimer::mark("tone map");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawFrameBuffer));
  glDrawBuffer(static_cast<GLenum>(drawBuffer));
  int targetWidth = 0;
  int targetHeight = 0;
  currentViewportSize(targetWidth, targetHeight);

  // The normal view into a target of the HDR picture's size (the screen) has a program of
  // its own without the debug switches; every other case goes through the general one.
  const ToneMapViewFlags flags = viewFlags();
  const bool normalView = normalViewProgram(flags, targetWidth, targetHeight);
  GLuint program =
      normalView ? ShaderLibrary::toneMapNormalView() : ShaderLibrary::program(ShaderSlot::ToneMap)->program;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "ortho"), 1, GL_FALSE, ortho.data());
  glUniform1f(glGetUniformLocation(program, "middleGrey"), middleGrey);
  glUniform1f(glGetUniformLocation(program, "maxLuminance"), maxLuminance);
  glUniform1f(glGetUniformLocation(program, "glowThreshold"), glowThreshold);
  if (!normalView) {
    setFlag(program, "showAlpha", flags.showAlpha);
    setFlag(program, "showGlowAlpha", flags.showGlowAlpha);
    setFlag(program, "showColor", flags.showColor);
    setFlag(program, "showGlow", flags.showGlow);
    setFlag(program, "showToneMappedColor", flags.showToneMappedColor);
    setFlag(program, "showToneMappedGlow", flags.showToneMappedGlow);
  }

  glActiveTexture(GL_TEXTURE0);
  bindColorForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(program, "texture"), 0);
  // The glow image comes as a bare texture name: its contents are new every frame.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, glowTexture);
  GLint glowWidth = 0;
  GLint glowHeight = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glowWidth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &glowHeight);
  bool glowStale = true;
  prepareSourceTexture(glowTexture, glowWidth, glowHeight, targetWidth, targetHeight, glowStale);
  glUniform1i(glGetUniformLocation(program, "glowTexture"), 1);
  glActiveTexture(GL_TEXTURE2);
  adaptedLuminance[luminanceIndex].bindColorForPass(targetWidth, targetHeight);
  glUniform1i(glGetUniformLocation(program, "lumTexture"), 2);

  enableQuad(program, "texCoord");
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  disableQuad(program, "texCoord");
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  reportGLError();
}
