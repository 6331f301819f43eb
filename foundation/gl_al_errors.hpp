// Turn the OpenGL and OpenAL error flags into one readable console line each.
// Each call reads the library's error code once; neither stops the program.
#pragma once

#include <string>

// Reads glGetError once and prints its line when an error was pending.
void reportGLError();
// Reads alGetError once and prints "openAL:<name>"; true when an error was pending.
bool reportALError();

// The lines for a given code ("" when nothing is written), for tests and callers.
std::string glErrorLine(unsigned int code);
std::string alErrorLine(int code);
