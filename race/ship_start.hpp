// Where a race puts the ship: shared by the race and the pilot's trial flight, so that
// both start from the same place.
#pragma once

#include <LinearMath/btTransform.h>

#include "track/tunnel_geometry.hpp"

// The ship 5 units before the first meshed point of the course, on its tangent,
// nose (-Z) along the course, at rest.
btTransform shipStart(const TunnelGeometry& first);
