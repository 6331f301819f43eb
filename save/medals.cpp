// Medal targets from the author time, and the medal a time wins.
#include "save/medals.hpp"

#include <algorithm>

#include "save/author_run.hpp"
#include "save/game_data_store.hpp"

namespace {

// Milliseconds `percent` % over `author`, rounded up to a whole tenth of a second.
int withMargin(int author, int percent) {
  // Kept in whole numbers to avoid rounding errors, and in a wider type because the product soon
  // exceeds an int. For 62340 ms and 8 %, 6732720 becomes 674 tenths, so the target is 67400 ms.
  const long long hundredfold = static_cast<long long>(author) * (100 + percent);
  const long long tenths = (hundredfold + 9999) / 10000;
  // Capped at the largest int, which a very long author time plus its margin could pass.
  return static_cast<int>(std::min<long long>(tenths * 100, 0x7fffffff));
}

}  // namespace

MedalTimes medalTimes(int authorMilliseconds) {
  MedalTimes times;
  // All targets stay 0, which medalFor and medalLine take as a level without medals.
  if (authorMilliseconds <= 0) return times;
  times.author = authorMilliseconds;
  times.gold = withMargin(authorMilliseconds, 8);
  times.silver = withMargin(authorMilliseconds, 25);
  times.bronze = withMargin(authorMilliseconds, 50);
  return times;
}

MedalTimes medalTimes(const std::string& levelPath) { return medalTimes(authorMilliseconds(levelPath)); }

Medal medalFor(const MedalTimes& times, int milliseconds) {
  if (times.author <= 0 || milliseconds <= 0) return Medal::None;
  // Tested from the strictest target down, so the first match is the best medal. With an author
  // time of 60000 the gold target is 64800: that time still wins gold, 64801 wins silver.
  if (milliseconds <= times.author) return Medal::Author;
  if (milliseconds <= times.gold) return Medal::Gold;
  if (milliseconds <= times.silver) return Medal::Silver;
  if (milliseconds <= times.bronze) return Medal::Bronze;
  return Medal::None;
}

Medal medalFor(const std::string& levelPath, int milliseconds) {
  return medalFor(medalTimes(levelPath), milliseconds);
}

const char* medalName(Medal medal) {
  switch (medal) {
    case Medal::Author: return "Author";
    case Medal::Gold: return "Gold";
    case Medal::Silver: return "Silver";
    case Medal::Bronze: return "Bronze";
    case Medal::None: break;
  }
  return "";
}

int medalTarget(const MedalTimes& times, Medal medal) {
  switch (medal) {
    case Medal::Author: return times.author;
    case Medal::Gold: return times.gold;
    case Medal::Silver: return times.silver;
    case Medal::Bronze: return times.bronze;
    case Medal::None: break;
  }
  return 0;
}

int bestMilliseconds(const GameDataStore& store, const std::string& levelPath) {
  const std::size_t level = store.firstLevelWithPath(levelPath);
  // firstLevelWithPath gives levels.size() for an unknown path, which ends here as long as both
  // lists have the same length.
  if (level >= store.highscores.size()) return 0;
  int best = 0;
  // Loaded lists are in file order until a race sorts them.
  for (const HighscoreEntry& entry : store.highscores[level]) {
    // Here 0 means that no time has been found yet, so stored times of 0 or less must not take
    // part.
    if (entry.milliseconds > 0 && (best == 0 || entry.milliseconds < best)) best = entry.milliseconds;
  }
  return best;
}

BestTimeTexts bestTimeTexts(int bestMilliseconds, const MedalTimes& times) {
  if (bestMilliseconds <= 0) return {};
  // A time slower than bronze keeps its text and gets an empty medal name.
  return {formatRaceTime(bestMilliseconds), medalName(medalFor(times, bestMilliseconds))};
}

std::string medalLine(const MedalTimes& times, int milliseconds) {
  if (times.author <= 0) return "";
  const Medal won = medalFor(times, milliseconds);
  if (won == Medal::Author) return "Author medal";
  // Relies on the order of the Medal values, from None up to Author; Author has returned above, so
  // there is a next one. With an author time of 60000, 70000 gives "Silver medal - Gold needs
  // 01:04.80".
  const Medal next = static_cast<Medal>(static_cast<int>(won) + 1);
  const std::string held = won == Medal::None ? "No medal" : std::string(medalName(won)) + " medal";
  return held + " - " + medalName(next) + " needs " + formatRaceTime(medalTarget(times, next));
}
