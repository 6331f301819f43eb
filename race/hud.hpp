// The HUD of a running race and the screen overlay of the current game state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "race/hud_style.hpp"
#include "race/race_clock.hpp"

class GameDataStore;
class Race;
class TextRenderer;

// What the HUD shows of the game around the race in this frame.
struct HudView {
  RaceTime time;                // the race clock
  bool raceTexts = false;       // clock, energy, splits and messages (counting down or racing)
  bool countdown = false;       // the countdown's digit
  double countdownStart = 0.0;  // platform seconds at the race's setup or restart
  bool demo = false;            // a demo race: says how to get back to the menu
  HudStyle style = HudStyle::Classic;  // how the texts are drawn
  // The frame-rate messages shown by themselves while the message list (F7) is off.
  bool frameRate = false;
};

// The race clock, shield energy, countdown and message list over the race's picture.
void drawHud(Race& race, const HudView& view);
// Beside the name entry: each tube's split of this run with its difference to the best
// run, and the sum of the best stretches ever flown (this run's included).
void drawFinishSplits(const Race& finished, TextRenderer& font);

// The HUD and the overlays lie on top of the 3D picture: the picture's last pass
// leaves depth behind (tone mapping writes its quad's, a plain copy the scene's),
// which would otherwise hide the texts. Holds the depth test off while it lives.
class OnTop {
 public:
  OnTop();
  ~OnTop();
  OnTop(const OnTop&) = delete;
  OnTop& operator=(const OnTop&) = delete;

 private:
  bool depthTest_;
};

// "mm:ss.hh" of a race time in seconds: the time text of its raceMilliseconds, so the
// clock, the finish menu and the highscore list never differ by a hundredth.
std::string clockText(double seconds);
// A race time in whole milliseconds (nearest), as filed in the highscore list; 0 for
// times not above 0.
int raceMilliseconds(double seconds);
// A split against the best run's at the same tube: the difference of the two shown
// times, signed and to the hundredth ("-0.42", "+1.07", "+0.00" for a tie).
struct SplitDifference {
  int hundredths = 0;  // below 0: ahead of the best run
  std::string text;
};
SplitDifference splitDifference(int milliseconds, int bestMilliseconds);
// The split texts the HUD shows at `now` (the tube passed last, for two seconds): the
// run's time there and its difference to the best run; "" where nothing is shown.
struct SplitFlashTexts {
  std::string time;
  std::optional<SplitDifference> difference;
};
SplitFlashTexts splitFlashTexts(const Race& race, double now);
// The finish screen's split rows: each tube's difference to the best run (none where the
// run or the best run has no split there).
std::vector<std::optional<SplitDifference>> finishSplitDifferences(const Race& finished);
// One text of the finish screen's split rows and where it stands.
struct FinishSplitText {
  enum Kind { Label, Time, Missing, Difference };
  std::string text;
  int x, y;
  Kind kind;
  std::optional<SplitDifference> difference;  // for a Difference: its sign gives the colour
};
// The split rows of a finished run: its splits (NO_SPLIT where it has none), their
// differences to the best run and the best possible time (NO_SPLIT: not shown).
std::vector<FinishSplitText> finishSplitLayout(const std::vector<int>& splits,
                                               const std::vector<std::optional<SplitDifference>>& differences,
                                               int theoretical);
// The place (1 to 5) a time would take among the level's best five as the game data
// files it, after any equal time already there; 0 when it would not enter them (also for a
// level the store does not list).
int topFivePlace(const GameDataStore& store, const std::string& levelPath, int milliseconds);
// The finish screen's line under the time: "Top five: 3rd place", or "Not in the top five".
std::string topFiveText(int place);
// The countdown digit for e seconds after the race was built ("" from 6 s on).
const char* countdownDigit(double elapsed);
