// HUD (race clock, shield energy, countdown, message list) and the screen overlay
// that shows each state's picture or menu, all in the 1024 x 768 screen space.
#include "race/hud.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "foundation/debug_switches.hpp"
#include "foundation/messages.hpp"
#include "objects/raumschiff.hpp"
#include "pilot/race_pilot.hpp"
#include "platform/window.hpp"
#include "race/hud_style.hpp"
#include "race/race.hpp"
#include "render/shader_library.hpp"
#include "save/game_data_store.hpp"
#include "track/level.hpp"
#include "ui/controls.hpp"
#include "ui/game_menus.hpp"
#include "ui/menu.hpp"

// The one place a race time is rounded: to the nearest millisecond (the race clock's
// microseconds, or a float a test writes, such as 0.29f = 0.28999999...). The clock,
// the finish menu and the highscore list all truncate these milliseconds the same way.
int raceMilliseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;
  const double milliseconds = std::round(seconds * 1000.0);
  return milliseconds >= INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

std::string clockText(double seconds) { return formatRaceTime(raceMilliseconds(seconds)); }

SplitDifference splitDifference(int milliseconds, int bestMilliseconds) {
  SplitDifference d;
  // The difference of the two times as shown, so that it always matches them.
  d.hundredths = milliseconds / 10 - bestMilliseconds / 10;
  const int size = d.hundredths < 0 ? -d.hundredths : d.hundredths;
  char text[24];
  std::snprintf(text, sizeof text, "%c%d.%02d", d.hundredths < 0 ? '-' : '+', size / 100, size % 100);
  d.text = text;
  return d;
}

SplitFlashTexts splitFlashTexts(const Race& race, double now) {
  SplitFlashTexts texts;
  const SplitFlash& split = race.lastSplit;
  if (split.tube < 0 || now - split.shownAt >= SplitFlash::SECONDS) return texts;
  texts.time = formatRaceTime(split.milliseconds);
  const int best = race.rivalSplitAt(static_cast<std::size_t>(split.tube));
  if (best != NO_SPLIT) texts.difference = splitDifference(split.milliseconds, best);
  return texts;
}

std::vector<std::optional<SplitDifference>> finishSplitDifferences(const Race& finished) {
  std::vector<std::optional<SplitDifference>> rows(finished.splits.size());
  for (std::size_t i = 0; i < finished.splits.size(); ++i) {
    const int best = finished.rivalSplitAt(i);
    if (finished.splits[i] != NO_SPLIT && best != NO_SPLIT) rows[i] = splitDifference(finished.splits[i], best);
  }
  return rows;
}

int topFivePlace(const GameDataStore& store, const std::string& levelPath, int milliseconds) {
  const std::size_t level = store.firstLevelWithPath(levelPath);
  if (level >= store.highscores.size()) return 0;
  std::size_t ahead = 0;
  for (const HighscoreEntry& entry : store.highscores[level]) {
    if (entry.milliseconds <= milliseconds) ++ahead;
  }
  return ahead < GameDataStore::MAX_HIGHSCORES ? static_cast<int>(ahead) + 1 : 0;
}

std::string topFiveText(int place) {
  static const char* const ORDINALS[] = {"1st", "2nd", "3rd", "4th", "5th"};
  if (place < 1 || place > static_cast<int>(GameDataStore::MAX_HIGHSCORES)) return "Not in the top five";
  return std::string("Top five: ") + ORDINALS[place - 1] + " place";
}

const char* countdownDigit(double elapsed) {
  if (elapsed < 2.0) return "3";
  if (elapsed < 4.0) return "2";
  if (elapsed < COUNTDOWN_SECONDS) return "1";
  return "";
}

namespace {

const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kGrey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Ahead and behind the best run: a blue and an orange that colour-blind players tell
// apart as well, by lightness too; the sign says it again.
const float kAhead[4] = {0.3f, 0.6f, 1.0f, 1.0f};
const float kBehind[4] = {1.0f, 0.55f, 0.05f, 1.0f};

// The frame-rate counter's messages (the frame driver writes them "FrameRate:  %3u").
bool isFrameRateMessage(const OnScreenMessage& m) { return m.text.rfind("FrameRate:", 0) == 0; }

const float* differenceColour(const SplitDifference& d) {
  if (d.hundredths < 0) return kAhead;
  return d.hundredths > 0 ? kBehind : kWhite;
}

// The split of the tube passed last, for two seconds: the run's time there and, when
// the best run passed it too, the difference, below the middle of the top edge.
void splitTexts(Race& race, HudStyle style, double now) {
  const SplitFlashTexts texts = splitFlashTexts(race, now);
  if (texts.time.empty()) return;
  drawHudText(race.fonts.timeFont, style, texts.time.c_str(), 430, 690, kWhite, GlyphPlacement::Bearing);
  if (!texts.difference) return;
  drawHudText(race.fonts.timeFont, style, texts.difference->text.c_str(), 462, 640,
              differenceColour(*texts.difference), GlyphPlacement::Bearing);
}

void raceTexts(Race& race, const HudView& view) {
  const double now = platform::getTime();
  if (now - view.countdownStart > COUNTDOWN_SECONDS) {
    // The switch to racing comes after this frame's drawing: until then the clock
    // stands at the start instead of counting from the race's setup.
    drawHudText(race.fonts.timeFont, view.style, clockText(view.time.secondsAt(now)).c_str(), 20, 720, kBlue);
    char energy[16];
    std::snprintf(energy, sizeof energy, "%u", static_cast<unsigned>(race.ship ? race.ship->energy : 0.0f));
    drawHudText(race.fonts.energyFont, view.style, energy, 20, 20, kRed);
    splitTexts(race, view.style, now);
  }
  if (view.demo) {
    drawHudText(race.fonts.messageFont, view.style, DEMO_MESSAGE, 420, 40, kGrey, GlyphPlacement::Bearing);
  }
  sortMessages();
  if (debugSwitches.showMessages) {
    int i = 0;
    for (const OnScreenMessage& m : messageList) {
      drawHudText(race.fonts.messageFont, view.style, m.text.c_str(), 10, 700 - 21 * i, kGrey);
      ++i;
    }
  } else if (view.frameRate) {
    // The frame rate alone, where the list would show its first line: the newest count
    // (the one before it may live on for this frame). F2 stops the counting, and with it this.
    const auto newest = std::find_if(messageList.rbegin(), messageList.rend(), isFrameRateMessage);
    if (newest != messageList.rend()) {
      drawHudText(race.fonts.messageFont, view.style, newest->text.c_str(), 10, 700, kGrey);
    }
  }
  expireMessages(platform::getTime());
}

void drawSplitRows(const Race& finished, TextRenderer& font);

}  // namespace

void drawFinishSplits(const Race& finished, TextRenderer& font) {
  if (finished.splits.empty()) return;
  // The menu's picture layer turns the depth test back on and the blending off.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawSplitRows(finished, font);
  glDisable(GL_BLEND);
}

namespace {

void drawSplitRows(const Race& finished, TextRenderer& renderer) {
  BestSplits everBest = finished.best.bestSplits();
  everBest.improve(finished.splits);
  const std::vector<FinishSplitText> texts =
      finishSplitLayout(finished.splits, finishSplitDifferences(finished), everBest.theoreticalBest());
  for (const FinishSplitText& t : texts) {
    const float* colour = t.kind == FinishSplitText::Label ? kGrey
                          : t.kind == FinishSplitText::Time ? kWhite
                          : t.kind == FinishSplitText::Difference ? differenceColour(*t.difference)
                                                                  : kGrey;
    renderer.drawText(t.text.c_str(), t.x, t.y, colour, true, GlyphPlacement::Bearing);
  }
}

}  // namespace

OnTop::OnTop() : depthTest_(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) { glDisable(GL_DEPTH_TEST); }

OnTop::~OnTop() {
  if (depthTest_) glEnable(GL_DEPTH_TEST);
}

void drawHud(Race& race, const HudView& view) {
  const OnTop onTop;
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (view.raceTexts) raceTexts(race, view);
  if (view.countdown) {
    drawHudText(race.fonts.countdownFont, view.style, countdownDigit(platform::getTime() - view.countdownStart), 400,
                200, kRed);
  }
  glDisable(GL_BLEND);
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

std::vector<FinishSplitText> finishSplitLayout(const std::vector<int>& splits,
                                               const std::vector<std::optional<SplitDifference>>& differences,
                                               int theoretical) {
  // Under the name box, inside the panel: labels, times and differences in three columns,
  // the best possible time under the tubes' times.
  // The times start clear of the widest label, "Best possible".
  constexpr int LABEL_X = 270, TIME_X = 460, DIFFERENCE_X = 610;
  std::vector<FinishSplitText> texts;
  if (splits.empty()) return texts;
  const int rows = static_cast<int>(splits.size()) + 1;
  const int step = std::min(26, 190 / rows);
  int y = 270;
  for (std::size_t i = 0; i < splits.size(); ++i, y -= step) {
    texts.push_back({"Tube " + std::to_string(i + 1), LABEL_X, y, FinishSplitText::Label, std::nullopt});
    if (splits[i] == NO_SPLIT) {
      texts.push_back({"--:--.--", TIME_X, y, FinishSplitText::Missing, std::nullopt});
      continue;
    }
    texts.push_back({formatRaceTime(splits[i]), TIME_X, y, FinishSplitText::Time, std::nullopt});
    if (i < differences.size() && differences[i]) {
      texts.push_back({differences[i]->text, DIFFERENCE_X, y, FinishSplitText::Difference, differences[i]});
    }
  }
  if (theoretical == NO_SPLIT) return texts;
  texts.push_back({"Best possible", LABEL_X, y - step / 2, FinishSplitText::Label, std::nullopt});
  texts.push_back({formatRaceTime(theoretical), TIME_X, y - step / 2, FinishSplitText::Time, std::nullopt});
  return texts;
}
