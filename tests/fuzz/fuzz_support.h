#pragma once
// Shared by the libFuzzer harnesses: a scratch data folder in which each
// input is written where the engine's own loaders read it, a quiet headless
// engine on it, and the rule that a refusal always says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"

namespace cb::fuzz {

// A refusal without a reason is a finding: abort so libFuzzer keeps the input.
void requireReason(bool ok, const std::string& error, const char* what);

// The repository's data/ (or $CITYBUS_DATA) seen through links, except that
// scenes/ and resources/ are real folders in which inputs can be written
// beside links to the shipped files. Made once per process, removed at exit.
const std::string& scratchData();
// Writes `size` bytes to scratchData()/<rel>.
void writeInput(const std::string& rel, const std::uint8_t* data, std::size_t size);

// A headless engine on the scratch data with a memory-only store and no log
// on the terminal.
EngineConfig scratchConfig();

}  // namespace cb::fuzz
