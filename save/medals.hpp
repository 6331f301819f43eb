// Medals: four target times per level, set by its author run. Author is the author run's
// own time; gold, silver and bronze give it 8, 25 and 50 % more, rounded up to a tenth of
// a second. A time wins the best medal whose target it meets (an equal time meets it).
#pragma once

#include <string>

class GameDataStore;

enum class Medal { None, Bronze, Silver, Gold, Author };

struct MedalTimes {
  int author = 0;  // milliseconds; 0: the level has no author run, and no medals
  int gold = 0;
  int silver = 0;
  int bronze = 0;
};

// The targets for an author time in milliseconds (none for 0 or less).
MedalTimes medalTimes(int authorMilliseconds);
// The targets of a level, from its shipped author run.
MedalTimes medalTimes(const std::string& levelPath);

// The medal a time wins; None for a time of 0 or less (no time) or a level without targets.
Medal medalFor(const MedalTimes& times, int milliseconds);
// The medal a time wins on a level, against its author run.
Medal medalFor(const std::string& levelPath, int milliseconds);

// "Author", "Gold", "Silver", "Bronze"; "" for None.
const char* medalName(Medal medal);
// The target of a medal in milliseconds (0 for None).
int medalTarget(const MedalTimes& times, Medal medal);

// The level's best time in the game data file (its first highscore list, kept ordered by
// every race), or 0 when it has none.
int bestMilliseconds(const GameDataStore& store, const std::string& levelPath);

// For the level list: the best time ("01:05.20", "" without one) and the medal it won
// ("Gold", "" for none).
struct BestTimeTexts {
  std::string time;
  std::string medal;
};
BestTimeTexts bestTimeTexts(int bestMilliseconds, const MedalTimes& times);

// For the finish screen: "Gold medal - Author needs 01:02.34", "No medal - Bronze needs
// 02:30.00", "Author medal"; "" when the level has no author run.
std::string medalLine(const MedalTimes& times, int milliseconds);
