#pragma once
// Names that become file paths under data/ (scene and resource names, asset
// paths) come from data and the save store; only plain relative names pass.
#include <string_view>

namespace cb {

// Letters, digits, '_', '-', '.', ' ' and '/' between non-empty parts; no "..".
bool isSafeDataPath(std::string_view p);

}  // namespace cb
