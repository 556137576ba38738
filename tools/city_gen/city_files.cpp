/*
 * Lists the city descriptions and turns one of them into a scene file and two graph files.
 * writeCity reads and checks the description, has the layout generated in memory, proves that both
 * graphs can be read back, and then writes. Each failure before the writing step returns early
 * with a labelled error and leaves existing files untouched.
 */
#include "tools/city_gen/city_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tools/city_gen/city_layout.h"

namespace cb::citygen {
namespace fs = std::filesystem;

std::vector<std::string> listCities(const std::string& dataDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing or unreadable folder sets `ec`, so the loop ends and the caller gets an empty list
    // or what was found so far instead of an exception.
    for (fs::directory_iterator it(fs::path(dataDir) / "cities", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string fileText(const Json& doc) { return doc.dump(1) + "\n"; }

// Spreads only top-level arrays over lines; other values stay on one line. {"edges":[[0,1],[1,2]]}
// puts [0,1] and [1,2] on a line each, so a changed edge shows as one changed line.
std::string rowsText(const Json& doc) {
    std::string out = "{";
    bool firstKey = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        out += firstKey ? "\n" : ",\n";
        firstKey = false;
        out.append(" ");
        out.append(Json(it.key()).dump());
        out.append(": ");
        if (!it->is_array()) {
            out += it->dump();
            continue;
        }
        out += "[";
        for (std::size_t i = 0; i < it->size(); ++i) {
            out.append(i ? ",\n  " : "\n  ");
            out.append((*it)[i].dump());
        }
        out += it->empty() ? "]" : "\n ]";
    }
    return out + "\n}\n";
}

namespace {

bool writeText(const fs::path& file, const std::string& label, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing flushes the buffer, so the check below also catches a disk that fills up at the last
    // moment. A folder that could not be created shows up here too, as a failed open.
    f.close();
    if (!f) {
        error = cat(label, ": cannot write ", file.string());
        return false;
    }
    return true;
}

}  // namespace

bool writeCity(const std::string& dataDir, const std::string& outRoot, const std::string& city, Json& scene,
               std::string& error) {
    const std::string label = cat("cities/", city, ".json");
    CityDescription d;
    if (!readCityDescription(fs::path(dataDir) / "cities" / (city + ".json"), label, d, error)) return false;
    if (d.city != city) {
        error = cat(label, ": 'city' says \"", d.city, "\"; the file must be named after it");
        return false;
    }
    const CityLayout layout = generateCity(d);
    const std::string lanesLabel = cat("traffic/", city, ".lanes.json");
    const std::string walksLabel = cat("traffic/", city, ".sidewalks.json");
    const Json lanes = laneGraphToJson(layout.lanes), walks = sidewalkGraphToJson(layout.sidewalks);
    LaneGraph lg;
    SidewalkGraph sg;
    // The parsed `lg` and `sg` are thrown away; only the success of reading them matters.
    if (!laneGraphFromJson(lanes, lanesLabel, lg, error) || !sidewalkGraphFromJson(walks, walksLabel, sg, error))
        return false;
    scene = layout.scene;
    const fs::path root(outRoot);
    // The && chain stops at the first failure, and files written before it stay in place.
    return writeText(root / "scenes" / (city + ".json"), cat("scenes/", city, ".json"), fileText(scene), error) &&
           writeText(root / "traffic" / (city + ".lanes.json"), lanesLabel, rowsText(lanes), error) &&
           writeText(root / "traffic" / (city + ".sidewalks.json"), walksLabel, rowsText(walks), error);
}

}  // namespace cb::citygen
