// The scene loader on arbitrary bytes, load only: the file is read and built
// the way the game loads a scene, and held back from activation.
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
    auto op = engine.loadSceneAsync("FuzzInput", cb::LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    // Built and waiting, or refused with a reason.
    cb::fuzz::requireReason(op->progress() >= 0.9f, op->error(), "a scene");
    return 0;
}
