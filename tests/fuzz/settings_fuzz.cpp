// libFuzzer entry point for the settings reader: any bytes must read without a crash,
// and what a save would write must read back to the same text.
#include <cstdlib>
#include <string>

#include "save/settings_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  SettingsStore store;
  store.read(std::string(reinterpret_cast<const char*>(data), size));
  store.getInt("music_volume", 100, 0, 100);
  store.getBool("hdr", true);
  store.set("key_thrust", "W");
  const std::string written = store.text();
  SettingsStore again;
  again.read(written);
  // A refused file (another version) writes nothing of its own; the rest must hold.
  if (again.text() != written && again.has(SettingsStore::VERSION_KEY) &&
      again.get(SettingsStore::VERSION_KEY, "") == SettingsStore::VERSION) {
    std::abort();
  }
  return 0;
}
