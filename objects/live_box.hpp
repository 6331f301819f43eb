// A health box: a model the ship flies through to win back shield energy. Loaded
// from "data\healtbox.txt" by loadLiveBoxModel(); placed and given its body by the level.
#pragma once

#include "render/model.hpp"

class LiveBox : public Model {};
