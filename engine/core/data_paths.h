#pragma once
// Names that become file paths under data/ (scene and resource names, asset
// paths) come from data and the save store; only plain relative names pass.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Letters, digits, '_', '-', '.', ' ' and '/' between non-empty parts; no "..".
bool isSafeDataPath(std::string_view p);

// The .json files in `dir` (and below it when `recursive`) as paths relative
// to it without the extension, sorted. An entry that cannot be examined (a
// symbolic link loop, no permission) does not stop the walk: it is reported in
// `problems` as "<label>/<entry>: cannot be examined: <why>".
std::vector<std::string> listJsonFiles(const std::filesystem::path& dir, std::string_view label, bool recursive,
                                       std::vector<std::string>& problems);

}  // namespace cb
