#pragma once
// Everything the executable and the integration tests do to bring the game up.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace cb {

// Frames a scene load may take before it counts as stuck (a minute at 60 frames a second).
inline constexpr int kMaxLoadFrames = 60 * 60;

// Registers every component type of every layer (once per process).
void registerAllComponents();

// Where the data folder is: --data, else $CITYBUS_DATA, else the first data/
// found beside or above the executable, else ./data.
std::string locateDataDir(const std::string& fromFlag, const std::string& executablePath);

// The default save folder: $XDG_DATA_HOME/citybus or ~/.local/share/citybus.
std::string defaultSaveDir();

// Loads and checks every data file; the messages, one per fault.
std::vector<std::string> checkGameData(Engine& engine, const std::string& startScene);

}  // namespace cb
