// Storage of the process-wide frame values and debug switches.
#include "foundation/frame_context.hpp"

#include "foundation/debug_switches.hpp"

FrameContext frame;
DebugSwitches debugSwitches;
