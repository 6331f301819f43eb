// Turns the OpenGL error flag into one readable console line. Reads glGetError once;
// never stops the program.
#pragma once

#include <string>

// Reads glGetError once and prints its line when an error was pending.
void reportGLError();

// The line for a given code ("" when nothing is written), for tests and callers.
std::string glErrorLine(unsigned int code);
