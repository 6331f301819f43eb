// The GL-free rules of the post-processing: frame-buffer status lines, when a pass can read
// mipmaps, and which debug flags the tone-mapping program receives.
#include <gtest/gtest.h>

#include "render/frame_buffer.hpp"
#include "render/hdr_controller.hpp"

namespace {

TEST(FrameBufferStatus, EveryStatusHasItsLineAndOthersAnEmptyText) {
  struct Case {
    GLenum status;
    const char* line;
  };
  // The last two rows have no wording of their own: the multisample status and an unknown 0 still
  // give the full line, with nothing between the quotes. The newline is part of each text.
  const Case cases[] = {
      {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "fehler beim erstell des frambuffers/textur: 'Incomplete attachment'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "fehler beim erstell des frambuffers/textur: 'Missing attachment'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "fehler beim erstell des frambuffers/textur: 'Incomplete dimensions'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "fehler beim erstell des frambuffers/textur: 'Incomplete formats'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "fehler beim erstell des frambuffers/textur: 'Incomplete draw buffer'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "fehler beim erstell des frambuffers/textur: 'Incomplete read buffer'\n"},
      {GL_FRAMEBUFFER_UNSUPPORTED, "fehler beim erstell des frambuffers/textur: 'Framebufferobjects unsupported'\n"},
      {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "fehler beim erstell des frambuffers/textur: ''\n"},
      {0, "fehler beim erstell des frambuffers/textur: ''\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(incompleteFrameBufferLine(c.status), c.line) << c.status;
}

// A pass minifies when the target is narrower or lower than the source. One shorter side is
// enough, and equal sizes do not count.
TEST(MipmapRule, OnlyATargetSmallerInSomeDirectionMinifies) {
  struct Case {
    // Source width and height, then target width and height.
    int sw, sh, tw, th;
    bool minifies;
  };
  // The last two rows mark the edges: one line less in height (768 to 767) already minifies, and
  // so does 128x128 into 256x64, where the width doubles but the height halves.
  const Case cases[] = {
      {1024, 768, 1024, 768, false},  // copy to the screen or into the HDR target
      {128, 128, 1024, 768, false},   // glow image under the tone mapping
      {1, 1, 1, 1, false},            // the luminance buffers
      {1, 1, 1024, 768, false},
      {1024, 768, 128, 128, true},  // scene into the glow source
      {1024, 768, 1, 1, true},      // the luminance measurement
      {1024, 768, 1024, 767, true},
      {128, 128, 256, 64, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passMinifies(c.sw, c.sh, c.tw, c.th), c.minifies)
        << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th;
  }
}

TEST(ToneMapFlags, ARawViewSwitchesBothToneMappedPartsOff) {
  struct Case {
    bool alpha, glowAlpha, color, glow, toneColor, toneGlow;
    // What the shader is to receive, in the same order as the six inputs above.
    ToneMapViewFlags sent;
  };
  // A raw view is any of the first four flags. With glow on and both tone-mapped parts on, the
  // last two are sent as 0 0; with tone-mapped glow already off, the remaining tone-mapped colour
  // is sent as 1 beside the raw view.
  const Case cases[] = {
      {false, false, false, false, true, true, {0, 0, 0, 0, 1, 1}},   // normal view
      {false, false, false, true, true, true, {0, 0, 0, 1, 0, 0}},    // "Draw Gausskernel"
      {true, false, false, false, true, true, {1, 0, 0, 0, 0, 0}},
      {false, true, false, false, true, true, {0, 1, 0, 0, 0, 0}},
      {false, false, true, false, true, true, {0, 0, 1, 0, 0, 0}},
      // Only both tone-mapped parts on together are overridden.
      {false, false, false, true, true, false, {0, 0, 0, 1, 1, 0}},
      {false, false, true, false, false, true, {0, 0, 1, 0, 0, 1}},
      {false, false, false, false, false, true, {0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    HDRcontroller hdr;
    hdr.showAlpha = c.alpha;
    hdr.showGlowAlpha = c.glowAlpha;
    hdr.showColor = c.color;
    hdr.showGlow = c.glow;
    hdr.showToneMappedColor = c.toneColor;
    hdr.showToneMappedGlow = c.toneGlow;
    // The override is worked out in the returned copy only. Switching the raw view off therefore
    // brings the tone-mapped picture back, with no earlier state to restore.
    ToneMapViewFlags f = hdr.viewFlags();
    // Both sets are laid out as arrays in the same order, so one loop compares them and a failure
    // names the flag by its index, 4 being tone-mapped colour and 5 tone-mapped glow.
    const int got[6] = {f.showAlpha, f.showGlowAlpha, f.showColor, f.showGlow, f.showToneMappedColor,
                        f.showToneMappedGlow};
    const int want[6] = {c.sent.showAlpha, c.sent.showGlowAlpha, c.sent.showColor, c.sent.showGlow,
                         c.sent.showToneMappedColor, c.sent.showToneMappedGlow};
    // The case number comes from pointer distance, which needs c to be a reference into the array
    // and not a copy.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << "case " << (&c - cases) << " flag " << i;
    // The fields themselves stay as they were.
    EXPECT_EQ(hdr.showToneMappedColor, c.toneColor);
    EXPECT_EQ(hdr.showToneMappedGlow, c.toneGlow);
  }
}

}  // namespace
