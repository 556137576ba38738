// The scene loader on arbitrary bytes, then the scene activated and a few
// frames played: what loads must also run.
#include "app/game_boot.h"
#include "engine/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cb::registerAllComponents();
    cb::fuzz::scratchData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cb::fuzz::writeInput("scenes/FuzzInput.json", data, size);
    cb::Engine engine(cb::fuzz::scratchConfig());
    auto op = engine.loadSceneAsync("FuzzInput", cb::LoadSceneMode::Single);
    for (int frame = 0; frame < 6; ++frame) engine.tick(1.0f / 60.0f);
    cb::fuzz::requireReason(op->isDone(), op->error(), "a scene");
    return 0;
}
