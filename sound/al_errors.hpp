// Turns the OpenAL error flag into one readable console line. Reads alGetError once;
// never stops the program.
#pragma once

#include <string>

// Reads alGetError once and prints "openAL:<name>"; true when an error was pending.
bool reportALError();

// The line for a given code ("" when nothing is written), for tests and callers.
std::string alErrorLine(int code);
