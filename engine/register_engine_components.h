#pragma once
namespace cb {
// Makes the engine's own components creatable from data. Called once at start.
void registerEngineComponents();
}  // namespace cb
