// StreamTunnel: the values the level loader stores.
#include "track/stream_tunnel.hpp"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The channel at `offset`: up to two hexadecimal digits, read until the first other
// character, as strtol would read them.
float channel(const std::string& text, std::size_t offset) {
  int value = 0;
  for (std::size_t i = offset; i < offset + 2 && i < text.size(); ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<float>(value) / 255.0f;
}

}  // namespace

void StreamTunnel::setColor(const std::string& colorText, float luminance) {
  lineColor = {channel(colorText, 0), channel(colorText, 2), channel(colorText, 4), 1.0f};
  lumFactor = luminance;
}
