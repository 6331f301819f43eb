// Building a race from the chosen level and tearing it down completely. Nothing of
// a race survives into the next one except the fonts' renderers, which are re-initialised.
#pragma once

#include <vector>

#include "render/text_renderer.hpp"

class DrawableObject;
class EngineParticles;
class GlowFilter;
class HDRcontroller;
class Level;
class Model;
class MotionBlur;
class Raumschiff;
class Shield;
class ViewFrustum;

// The objects of a running race; all null while no race exists.
struct RaceObjects {
  ViewFrustum* viewFrustum = nullptr;
  HDRcontroller* hdr = nullptr;
  GlowFilter* glow = nullptr;
  MotionBlur* motionBlur = nullptr;
  Level* level = nullptr;
  Raumschiff* ship = nullptr;
  Model* skybox = nullptr;
  Model* shieldModel = nullptr;
  Shield* shield = nullptr;
  EngineParticles* leftParticles = nullptr;
  EngineParticles* rightParticles = nullptr;
  std::vector<DrawableObject*> tunnelDrawables;  // the level's tunnels, for the glow pass
};

extern RaceObjects race;

// The HUD's four fonts: static storage, initialised for every race.
struct RaceFonts {
  TextRenderer energyFont;     // "data\font.ttf", 64 pixels
  TextRenderer timeFont;       // "data\font.ttf", 40
  TextRenderer messageFont;    // "data\EUR_E__B_sfm.ttf", 16
  TextRenderer countdownFont;  // "data\EUR_E__B_sfm.ttf", 256
};

extern RaceFonts raceFonts;

void buildRaceObjects();
void initRaceFonts();
// Releases everything a race built; does nothing when no race exists.
void tearDownRace();
bool raceExists();

// Number of levels in the game data store's list.
int levelCount();
// Files the finished race's time among the level's highscores and writes the game data file.
void fileRaceResult();
