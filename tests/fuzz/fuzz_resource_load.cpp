// The template loader on arbitrary bytes: a file under resources/ read and
// built the way Resources::load does it.
#include "app/game_boot.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cb::registerAllComponents();
    cb::fuzz::scratchData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cb::fuzz::writeInput("resources/FuzzInput.json", data, size);
    cb::Engine engine(cb::fuzz::scratchConfig());
    std::string error;
    cb::GameObject* t = engine.loadResource("FuzzInput", error);
    cb::fuzz::requireReason(t != nullptr, error, "a template");
    return 0;
}
