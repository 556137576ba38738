#pragma once
// The city's surfaces, made from code at start so no downloaded art is
// needed: "procedural/asphalt" (lane edges and a dashed centre line along v),
// "procedural/paving", "procedural/facade" (a wall with a 2 x 2 grid of
// windows), "procedural/grass" and "procedural/water". The same seed gives
// the same pixels on every machine.
#include <cstdint>
#include <string_view>
#include <vector>

namespace cb {

struct ProceduralTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

bool isProceduralTexture(std::string_view path);
// One of the names above.
bool proceduralTextureExists(std::string_view path);
// False for a name that is not one of the above.
bool makeProceduralTexture(std::string_view path, ProceduralTexture& out);

}  // namespace cb
