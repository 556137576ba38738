#pragma once
// Every JSON text the game reads goes through here, so that any parser fault
// (bad syntax, a number no double holds such as 1e999, …) comes back as an
// ordinary data error that names the file, never as an exception.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace cb {

using Json = nlohmann::json;

// On failure `error` reads "<fileLabel>: not valid JSON: <what is wrong>".
bool parseJson(std::string_view text, std::string_view fileLabel, Json& out, std::string& error);
// Reads the whole of `file` and parses it; a file that cannot be read is an
// error naming `fileLabel` too. Safe to call from a worker thread.
bool readJsonFile(const std::filesystem::path& file, std::string_view fileLabel, Json& out, std::string& error);

}  // namespace cb
