#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace cb {
namespace {

// The library's messages start with "[json.exception.parse_error.101] "; the
// reader of a data error wants only what is wrong and where.
std::string_view withoutTag(std::string_view what) {
    if (!what.empty() && what.front() == '[')
        if (const auto end = what.find("] "); end != std::string_view::npos) return what.substr(end + 2);
    return what;
}

}  // namespace

bool parseJson(std::string_view text, std::string_view fileLabel, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        // Not only parse_error: a number out of a double's range is out_of_range.
        error = cat(fileLabel, ": not valid JSON: ", withoutTag(e.what()));
    }
    out = Json();
    return false;
}

bool readJsonFile(const std::filesystem::path& file, std::string_view fileLabel, Json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        // An empty file reads as nothing at all; let the parser say so.
        if (in && in.peek() == std::char_traits<char>::eof()) return parseJson("", fileLabel, out, error);
        error = cat(fileLabel, ": cannot be read");
        return false;
    }
    return parseJson(text.view(), fileLabel, out, error);
}

}  // namespace cb
