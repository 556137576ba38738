#pragma once
namespace cb {
// Makes the game's components creatable from data. Called once at start.
void registerGameComponents();
}  // namespace cb
