#pragma once
// Writes RGBA pixels to a PNG file through libpng (screenshots).
#include <cstdint>
#include <string>

namespace cb {

// `bottomRowFirst` for pixels read back from GL. False with `error` saying why.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomRowFirst,
              std::string& error);

}  // namespace cb
