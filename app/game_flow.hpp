#pragma once
int runGame(int argc, char** argv);
