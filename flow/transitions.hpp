// The game state's transitions: the one place where flow.gameState changes. Keys, the
// pad, the frame driver, the pilot and the race's reports ask for a transition by name;
// each sets what goes with its state (the clock, the sounds, the finish menu).
#pragma once

#include "flow/flow_state.hpp"

class GameDataStore;

class Race;

// A menu screen (isMenuScreen); the credits start rolling.
void openScreen(GameState screen);
// The loading picture, then the setup of a race on the level, in this mode.
void loadRace(int levelIndex, GameMode mode, bool courseOfTheDay = false);
// The game data file of the race's level: the course of the day's own, or the player's.
GameDataStore& raceData();
// From the loading picture to the race's setup.
void setUpNextFrame();
// The race is built: its clock stands at zero and the countdown begins at `now`.
void beginCountdown(double now);
// The countdown is over: the clock runs from `now`.
void startRacing(double now);
// Racing to the break menu (Esc, the pause action, a lost focus or pad): the clock stops,
// engine and music pause.
void pauseRace();
// Racing to the help picture: stopped as by a pause.
void showHelp();
// From the break menu or the help picture back to the race.
void resumeRace();
// The running race back to its start and the countdown again, without building it
// anew (nothing when no race with a ship exists).
void restartRace();
// The race step reported the finish crossed at platform seconds `at`: the clock stops
// there, the finish menu shows the time and its place, the camera and HUD stand still.
void finishRace(const Race& finished, double at);
// The scene pass reported the ship destroyed: game over, without a highscore entry.
void loseRace();
// The race ends (torn down by the frame driver); `next` says what follows it. A
// discarded result files no highscore.
void endRace(GameMode next, bool discardResult);
// After the race's teardown: the main menu, or the next level's loading picture.
void afterRace();
// The game ends after this frame (a discarded result files nothing).
void quitGame(bool discardResult);
