// HUD (race clock, shield energy, countdown, message list) and the screen overlay
// that shows each state's picture or menu, all in the 1024 x 768 screen space.
#include "app/hud.hpp"

#include <GL/glew.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "app/app_objects.hpp"
#include "app/flow_state.hpp"
#include "app/messages.hpp"
#include "app/race.hpp"
#include "app/race_pilot.hpp"
#include "foundation/debug_switches.hpp"
#include "foundation/game_data_store.hpp"
#include "objects/raumschiff.hpp"
#include "platform/window.hpp"
#include "render/shader_library.hpp"
#include "ui/controls.hpp"
#include "ui/game_menus.hpp"
#include "ui/menu.hpp"

// The one place a race time is rounded: to the nearest millisecond, which a float of
// race seconds holds to well under a millisecond (0.29f is 0.28999999...). The clock,
// the finish menu and the highscore list all truncate these milliseconds the same way.
int raceMilliseconds(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  const double milliseconds = std::round(static_cast<double>(seconds) * 1000.0);
  return milliseconds >= INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

std::string clockText(float seconds) { return formatRaceTime(raceMilliseconds(seconds)); }

const char* countdownDigit(double elapsed) {
  if (elapsed < 2.0) return "3";
  if (elapsed < 4.0) return "2";
  if (elapsed < 6.0) return "1";
  return "";
}

namespace {

const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kGrey[4] = {0.8f, 0.8f, 0.8f, 1.0f};

void raceTexts(Race& race) {
  const double now = platform::getTime();
  if (now - flow.countdownStart > 6.0) {
    // The switch to racing comes after this frame's drawing: until then the clock
    // stands at the start instead of counting from the race's setup.
    race.fonts.timeFont.drawText(clockText(currentRaceTime(now)).c_str(), 20, 720, kBlue, true);
    char energy[16];
    std::snprintf(energy, sizeof energy, "%u", static_cast<unsigned>(race.ship ? race.ship->energy : 0.0f));
    race.fonts.energyFont.drawText(energy, 20, 20, kRed, true);
  }
  if (flow.pilotRole == PilotRole::Demo) race.fonts.messageFont.drawText(DEMO_MESSAGE, 420, 40, kGrey, true);
  sortMessages();
  if (debugSwitches.showMessages) {
    int i = 0;
    for (const OnScreenMessage& m : messageList) {
      race.fonts.messageFont.drawText(m.text.c_str(), 10, 700 - 21 * i, kGrey, true);
      ++i;
    }
  }
  expireMessages(platform::getTime());
}

// A full-screen picture over whatever is on screen.
void drawPicture(Panel* picture) {
  if (!picture) return;
  const GLuint program = ShaderLibrary::program(ShaderSlot::TextureMenu)->program;
  glUseProgram(program);
  // The loading picture can be the first thing this program draws.
  glUniformMatrix4fv(glGetUniformLocation(program, "persp"), 1, GL_FALSE, menuProjection.data());
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  picture->draw(Matrix4());
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glUseProgram(0);
}


// The HUD and the overlays lie on top of the 3D picture: the picture's last pass
// leaves depth behind (tone mapping writes its quad's, a plain copy the scene's),
// which would otherwise hide the texts.
class OnTop {
 public:
  OnTop() : depthTest_(glIsEnabled(GL_DEPTH_TEST)) { glDisable(GL_DEPTH_TEST); }
  ~OnTop() {
    if (depthTest_) glEnable(GL_DEPTH_TEST);
  }

 private:
  GLboolean depthTest_;
};

}  // namespace

void drawHud(Race& race) {
  const OnTop onTop;
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!flow.cameraFrozen && (flow.gameState == GameState::Racing || flow.gameState == GameState::Countdown)) {
    raceTexts(race);
  }
  if (flow.gameState == GameState::Countdown) {
    race.fonts.countdownFont.drawText(countdownDigit(platform::getTime() - flow.countdownStart), 400, 200, kRed,
                                     true);
  }
  glDisable(GL_BLEND);
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void drawScreenOverlay() {
  const OnTop onTop;
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  const GameState state = flow.gameState;
  if (state == GameState::MainMenu || state == GameState::Credits || state == GameState::LevelSelect ||
      state == GameState::Highscores || state == GameState::Options || state == GameState::Controls) {
    drawPicture(app.backgroundPicture.get());
  }
  switch (state) {
    case GameState::MainMenu:
      app.mainMenu->draw();
      break;
    case GameState::Credits:
      app.creditMenu->drawAt(static_cast<float>(platform::getTime() - flow.creditsStart));
      break;
    case GameState::LevelSelect:
      app.timeAttackMenu->drawText(false);
      break;
    case GameState::Highscores:
      app.highscoreMenu->draw();
      break;
    case GameState::Options:
      app.optionsMenu->draw();
      break;
    case GameState::Controls:
      app.controlsMenu->draw();
      break;
    case GameState::Paused:
      app.breakMenu->draw();
      break;
    case GameState::EnterName:
      app.finishMenu->drawText(true);
      break;
    case GameState::GameOver:
      app.gameOverMenu->draw();
      break;
    case GameState::Help:
      drawPicture(app.helpPicture.get());
      break;
    case GameState::Loading:
      drawPicture(app.loadingPicture.get());
      break;
    default:
      break;
  }
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}
