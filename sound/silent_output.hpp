// The silent sound output for machines without an audio device: an OpenAL Soft
// loopback device whose mix a small thread renders and drops in real time.
#pragma once

namespace SilentOutput {

// Opens the loopback device with a current context and starts rendering it at
// the pace of a real device, so sources play, finish and report processed
// buffers as usual. True when the output is running (also when it already was).
bool open();
// Stops the rendering, releases the context and closes the device. Also run at
// process exit when the output is still open.
void close();
bool isOpen();

}  // namespace SilentOutput
