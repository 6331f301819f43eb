// One race course as read from its level file: the tunnels, the placed obstacles,
// health boxes and suns with their physics bodies, and the level's music.
#pragma once

#include <string>
#include <vector>

#include "foundation/matrix4.hpp"

class Model;
class LiveBox;
class Sun;
class StreamTunnel;

// One point of a tunnel course and the two half-axes of the tube's cross-section
// there (a along the moving frame's X axis, b along its Y axis).
struct RefPoint {
  float x = 0.0f, y = 0.0f, z = 0.0f, a = 0.0f, b = 0.0f;
};

class Level {
 public:
  Level() = default;
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  // Frees whatever is still held, as clear() does.
  ~Level();

  // Reads the level file at `levelPath` (game form, relative to the working
  // directory). Models are loaded and their bodies added to the race's physics world
  // as their lines are read, so a GL context, the shader library and the world must
  // exist. A file that cannot be opened leaves the level empty, silently.
  void load(const std::string& levelPath);

  // Releases the GL objects of every model that is not yet released, deletes the
  // models with their bodies, shapes and motion states (removing the bodies from the
  // physics world if it still exists), and destroys the tunnels and music entries.
  void clear();

  std::vector<Model*> obstacles;        // one per "O:" line, in file order
  std::vector<LiveBox*> healthBoxes;    // one per "H:" line
  std::vector<Vector3> sunPositions;    // one per "L:" line; index i belongs to suns[i]
  std::vector<StreamTunnel*> tunnels;   // owned, in file order
  std::vector<Sun*> suns;               // one per "L:" line
  std::vector<std::string> musicFiles;  // one per "M:" line; the race plays the first
  std::vector<float> musicGains;        // index i belongs to musicFiles[i]
  // The path the level was loaded from, compared with the level list when a result
  // is filed. Kept as a copy so it cannot outlive the caller's text.
  std::string path;
};
