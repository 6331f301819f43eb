// The screen of each game state over (or instead of) the race: the menus, the pause,
// finish and game-over menus, the help and loading pictures.
#include "flow/screens.hpp"

#include <GL/glew.h>

#include "flow/app_objects.hpp"
#include "flow/flow_state.hpp"
#include "flow/help_texts.hpp"
#include "flow/running_race.hpp"
#include "foundation/debug_switches.hpp"
#include "platform/window.hpp"
#include "race/hud.hpp"
#include "render/shader_library.hpp"
#include "ui/menu.hpp"

namespace {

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

// The player's keys over the help or loading picture; a connected pad's buttons too.
void drawKeyTexts(bool help) {
  if (!app.helpTexts) return;
  const KeyBindings* pad = platform::getPad().connected ? &app.padBindings : nullptr;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (help) {
    app.helpTexts->drawHelp(helpRows(app.bindings, pad), helpReturnLine(app.bindings, pad),
                            thrustTip(app.bindings, pad, false));
  } else {
    app.helpTexts->drawLoadingTip(thrustTip(app.bindings, pad, true));
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void drawScreenOverlay() {
  const OnTop onTop;
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  const GameState state = flow.gameState;
  if (isMenuScreen(state)) drawPicture(app.backgroundPicture.get());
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
    case GameState::ChampionshipEnd:
      app.championshipMenu->draw();
      break;
    case GameState::Paused:
      app.breakMenu->draw();
      break;
    case GameState::EnterName:
      app.finishMenu->drawText(true);
      if (race) drawFinishSplits(*race, app.finishMenu->smallFont);
      break;
    case GameState::GameOver:
      app.gameOverMenu->draw();
      break;
    case GameState::Help:
      drawPicture(app.helpPicture.get());
      drawKeyTexts(true);
      break;
    case GameState::Loading:
      drawPicture(app.loadingPicture.get());
      drawKeyTexts(false);
      break;
    default:
      break;
  }
  if (debugSwitches.wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}
