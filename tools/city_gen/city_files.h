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

// The one text form of every file city_gen writes.
std::string fileText(const Json& doc);

}  // namespace cb::citygen
