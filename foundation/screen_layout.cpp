// The fitted and the covering rectangle of the design space, and the race's view shape.
#include "foundation/screen_layout.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The design space's proportions at the full width `width` or the full height `height`
// (whichever `byWidth` says), centred on the screen.
ScreenRect centred(int width, int height, bool byWidth) {
  ScreenRect r;
  // In whole numbers, so that the design size itself comes out exact.
  const long long W = ScreenLayout::DESIGN_WIDTH;
  const long long H = ScreenLayout::DESIGN_HEIGHT;
  if (byWidth) {
    r.width = width;
    r.height = static_cast<int>((width * H * 2 + W) / (W * 2));
  } else {
    r.height = height;
    r.width = static_cast<int>((height * W * 2 + H) / (H * 2));
  }
  // Halved towards minus infinity, so an overflow splits the same way above and below.
  r.x = static_cast<int>(std::floor((width - r.width) / 2.0));
  r.y = static_cast<int>(std::floor((height - r.height) / 2.0));
  return r;
}

}  // namespace

ScreenLayout screenLayout(int width, int height) {
  ScreenLayout layout;
  layout.width = std::max(width, 1);
  layout.height = std::max(height, 1);
  // Wider than the design space: its height decides the fit and its width the cover.
  const bool wider = static_cast<long long>(layout.width) * ScreenLayout::DESIGN_HEIGHT >
                     static_cast<long long>(layout.height) * ScreenLayout::DESIGN_WIDTH;
  layout.design = centred(layout.width, layout.height, !wider);
  layout.cover = centred(layout.width, layout.height, wider);
  return layout;
}

float ScreenLayout::aspect() const { return static_cast<float>(width) / static_cast<float>(height); }

float ScreenLayout::designScale() const {
  return static_cast<float>(design.height) / static_cast<float>(DESIGN_HEIGHT);
}

float ScreenLayout::verticalFieldOfView(float designDegrees) const {
  const float designAspect = static_cast<float>(DESIGN_WIDTH) / static_cast<float>(DESIGN_HEIGHT);
  if (aspect() >= designAspect) return designDegrees;
  const double halfTurn = 3.14159265358979323846;
  const double half = std::tan(designDegrees * halfTurn / 360.0) * designAspect / aspect();
  return static_cast<float>(std::atan(half) * 360.0 / halfTurn);
}
