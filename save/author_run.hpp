// The author run of a shipped level: the pilot's fastest finished flight, made by
// tools/gen_author_runs and shipped read-only as "data\ghosts\author\LEVEL.ghost" in the
// ghost file's format. It sets the level's medal times and flies as the ghost until the
// player has a ghost of their own.
#pragma once

#include <cstdint>
#include <string>

#include "save/ghost_run.hpp"

// "data\ghosts\author\first_light.ghost" for "data\levels\first_light.txt": the level
// file's name without folder and extension. A course of the day's is beside its level file:
// "data\gamedata\courses\20261218\author.ghost" for "...\courses\20261218\course.txt".
std::string authorRunPath(const std::string& levelPath);

// The level's author run, when it was flown on course `course`; false, with the reason
// in `why`, when there is none or it is for another course or damaged.
bool readAuthorRun(const std::string& levelPath, std::uint32_t course, GhostRun& run, std::string& why);

// The author run's time in milliseconds, or 0 when the level has no readable author run.
// Its course is not checked: that needs the level built (a test sees to it that every
// shipped level's author run is of its course).
int authorMilliseconds(const std::string& levelPath);
