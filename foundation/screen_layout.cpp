// The fitted rectangle of the design space, and the race's view shape.
#include "foundation/screen_layout.hpp"

#include <algorithm>
#include <cmath>

ScreenLayout screenLayout(int width, int height) {
  ScreenLayout layout;
  layout.width = std::max(width, 1);
  layout.height = std::max(height, 1);
  // In whole numbers, rounded to the nearest pixel, so that the design size itself
  // comes out exact.
  const long long W = ScreenLayout::DESIGN_WIDTH;
  const long long H = ScreenLayout::DESIGN_HEIGHT;
  ScreenRect& d = layout.design;
  if (layout.width * H > layout.height * W) {
    // Wider than the design space: its height decides.
    d.height = layout.height;
    d.width = static_cast<int>((layout.height * W * 2 + H) / (H * 2));
  } else {
    d.width = layout.width;
    d.height = static_cast<int>((layout.width * H * 2 + W) / (W * 2));
  }
  d.x = (layout.width - d.width) / 2;
  d.y = (layout.height - d.height) / 2;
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
