// On-screen messages: short timed texts from the debug switches, the frame-rate
// counter, the HDR tuning keys and the culling statistics, drawn by the HUD.
#pragma once

#include <string>
#include <vector>

struct OnScreenMessage {
  std::string text;
  double start = 0.0;     // platform time at creation
  double duration = 0.0;  // seconds it lives; 0 means one frame
};

// Process-wide; persists across races and menus and only shrinks in HUD calls.
extern std::vector<OnScreenMessage> messageList;

void pushMessage(OnScreenMessage message);
void pushMessage(const std::string& text, double start, double duration);
// Sorts by ascending start time, keeping the order of equal starts.
void sortMessages();
// Drops every message whose start + duration lies before now.
void expireMessages(double now);
