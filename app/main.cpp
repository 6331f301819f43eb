// Streamflight's entry point: start-up, main loop and shutdown live in game_flow.
#include "app/application.hpp"

int main(int argc, char** argv) { return runGame(argc, argv); }
