// Adds the installed game's new levels to the player's game data file.
#include "save/level_list_merge.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/console_log.hpp"
#include "save/game_data_store.hpp"

namespace {

std::size_t countWithPath(const std::vector<LevelEntry>& levels, const std::string& path, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < end && i < levels.size(); ++i) count += levels[i].path == path;
  return count;
}

}  // namespace

std::size_t mergeLevelList(GameDataStore& player, const GameDataStore& installed) {
  // Appending keeps highscores[i] beside levels[i]; a list shorter than the levels would
  // give a new level the scores of another.
  player.highscores.resize(player.levels.size());
  std::size_t added = 0;
  for (std::size_t i = 0; i < installed.levels.size(); ++i) {
    const LevelEntry& level = installed.levels[i];
    // The path is the level's identity; entries that share one are matched in order.
    const std::size_t wanted = countWithPath(installed.levels, level.path, i + 1);
    if (countWithPath(player.levels, level.path, player.levels.size()) >= wanted) continue;
    const std::size_t shared = player.firstLevelWithPath(level.path);
    std::vector<HighscoreEntry> scores;
    if (shared < player.levels.size()) scores = player.highscores[shared];
    player.levels.push_back(level);
    player.highscores.push_back(std::move(scores));
    ++added;
  }
  return added;
}

std::size_t mergeInstalledLevels(GameDataStore& player, const std::string& installedPath) {
  if (installedPath.empty() || player.levels.empty()) return 0;
  // Checked first, so that a missing file is named as the installed one. The path is the
  // host's already; as a game path only its backslashes would change, and no install
  // place has any.
  std::FILE* file = std::fopen(installedPath.c_str(), "r");
  if (!file) {
    logLine("Cannot read the installed game data file " + installedPath + "; the level list stays as it is");
    return 0;
  }
  std::fclose(file);
  const GameDataStore installed(installedPath);

  const std::size_t added = mergeLevelList(player, installed);
  if (added > 0) {
    logLine("New levels added to the game data file: " + std::to_string(added));
    player.save();
  }
  return added;
}

std::size_t mergeInstalledLevelsFromEnvironment(GameDataStore& player) {
  const char* path = std::getenv(INSTALLED_GAME_DATA_VARIABLE);
  return mergeInstalledLevels(player, path ? path : "");
}
