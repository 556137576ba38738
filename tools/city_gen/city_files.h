#pragma once
// Where a city's files live and how they are written.
#include <string>
#include <vector>

#include "engine/core/json_file.h"

namespace cb::citygen {

// "City_1", "City_2" … for each data/cities/<City>.json, sorted.
std::vector<std::string> listCities(const std::string& dataDir);

// Reads cities/<city>.json under `dataDir` and writes scenes/<city>.json,
// traffic/<city>.lanes.json and traffic/<city>.sidewalks.json under `outRoot`;
// `scene` receives the scene written. The graphs are read back through the
// traffic package's reader before anything is written.
bool writeCity(const std::string& dataDir, const std::string& outRoot, const std::string& city, Json& scene,
               std::string& error);

// The text forms of the files city_gen writes: scenes indented, graphs one
// node or edge a line.
std::string fileText(const Json& doc);
std::string rowsText(const Json& doc);

}  // namespace cb::citygen
