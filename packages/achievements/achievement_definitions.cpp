/*
 * Turns a JSON file into a list of checked achievement definitions. Problems with the whole file
 * end the load early, while a problem in one entry costs only that entry. The two read helpers
 * check a single key each and explain a failure through their error text, to which the loader adds
 * the path and the entry's position. Errors are appended to the caller's list, which is not
 * cleared first.
 */
#include "packages/achievements/achievement_definitions.h"

#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/json_file.h"
#include "engine/core/log.h"

namespace cb {

using Json = nlohmann::json;

namespace {

bool readInt(const Json& j, const char* key, int min, int& out, std::string& error) {
    auto it = j.find(key);
    // The range is checked as long long before narrowing, so 3000000000 is refused instead of
    // wrapping. A number written as 5.0 is a float in JSON terms and is refused too.
    if (it == j.end() || !it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > INT_MAX) {
        error = cat("\"", key, "\" must be a whole number from ", min, " to ", INT_MAX);
        return false;
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}

bool readText(const Json& j, const char* key, bool required, std::string& out, std::string& error) {
    auto it = j.find(key);
    // A missing optional key keeps the default already in out. A present one must still be a text,
    // though it may be empty.
    if (it == j.end() && !required) return true;
    if (it == j.end() || !it->is_string() || (required && it->get_ref<const std::string&>().empty())) {
        error = cat("\"", key, "\" must be ", required ? "a non-empty text" : "a text");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::vector<AchievementDefinition> loadAchievementDefinitions(const std::string& path,
                                                              std::vector<std::string>& errors) {
    std::vector<AchievementDefinition> out;
    std::ifstream in(path);
    if (!in) {
        errors.push_back(cat(path, ": cannot be read"));
        return out;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    Json doc;
    std::string parseError;
    if (!parseJson(s, path, doc, parseError)) {
        errors.push_back(parseError);
        return out;
    }
    // Order matters: the object check and contains come before the lookup, because operator[] on a
    // non-const value throws for a non-object and inserts a null for a missing key.
    if (!doc.is_object() || !doc.contains("achievements") || !doc["achievements"].is_array()) {
        errors.push_back(cat(path, ": wants an object with a list \"achievements\""));
        return out;
    }
    std::set<int> seen;
    std::size_t index = 0;
    for (const Json& j : doc["achievements"]) {
        AchievementDefinition d;
        std::string error;
        // The chain stops at the first failing key, so an entry reports one problem even when it
        // has several.
        const bool ok = j.is_object() ? (readInt(j, "id", 0, d.id, error) && readText(j, "title", true, d.title, error) &&
                                         readText(j, "description", false, d.description, error) &&
                                         readInt(j, "goal", 1, d.goal, error) &&
                                         readInt(j, "reward", 0, d.reward, error) &&
                                         readText(j, "event", false, d.event, error))
                                      : (error = "is not an object", false);
        // Only an entry that passed its checks claims its id. Of two valid entries with id 4 the
        // first stays and the second is left out; a broken entry with id 4 does not block a later
        // good one.
        if (ok && !seen.insert(d.id).second) error = cat("the id ", d.id, " is used twice");
        if (error.empty()) out.push_back(std::move(d));
        else errors.push_back(cat(path, ": achievement ", index, ": ", error, "; left out"));
        // Counts rejected entries as well, so the number in an error is the zero-based position in
        // the file's list.
        ++index;
    }
    return out;
}

}  // namespace cb
