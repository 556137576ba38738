#pragma once
namespace cb::bench {
// The game on its own data: a GamePlay level run frame by frame, and many
// level loads in a row (what each load leaves behind).
void runGameBench(int frames);
}  // namespace cb::bench
