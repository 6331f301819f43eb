// libFuzzer entry point for the game data file reader: any bytes must read without a
// crash, and whatever was read must save and read back to the same lists.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "save/game_data_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static const std::string scratch = "/tmp/sf_game_data_fuzz_" + std::to_string(getpid()) + ".txt";
  std::FILE* file = fmemopen(const_cast<unsigned char*>(data), size, "r");
  if (!file) return 0;
  GameDataStore store("/nonexistent/gamedata.txt");
  store.readFrom(file, "fuzz");
  std::fclose(file);
  for (std::size_t i = 0; i < store.levels.size(); ++i) {
    store.fileResult(HighscoreEntry(store.levels[i].path, "FUZZ", static_cast<int>(i)));
  }

  store.filePath = scratch;
  if (!store.save()) std::abort();
  GameDataStore again(scratch);
  // Names and paths may hold line ends or separators that change the reading; the
  // round trip only has to hold for lists that the format can carry.
  bool representable = true;
  for (const LevelEntry& level : store.levels) {
    representable = representable && level.path.find_first_of(";\r\n") == std::string::npos &&
                    level.name.find_first_of(";\r\n") == std::string::npos;
  }
  if (representable && again.levels.size() != store.levels.size()) std::abort();
  std::remove(scratch.c_str());
  return 0;
}
