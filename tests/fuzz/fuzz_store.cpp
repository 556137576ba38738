// The save store's open path on arbitrary bytes as save.db: whatever the file
// holds, the store opens or says why not, and a store that opened for writing
// keeps what is written to it across a restart.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/store/kv_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(cb::fuzz::scratchData()).parent_path() / "store";
    fs::remove_all(dir);
    cb::fuzz::writeInput("../store/save.db", data, size);
    const std::string path = (dir / "save.db").string();
    bool writable = false;
    {
        cb::KeyValueStore s(path);
        cb::fuzz::requireReason(s.persistent(), s.lastError(), "a save file");
        writable = s.persistent() && !s.readOnly();
        s.setInt("FuzzCoins", 7);
        s.setString("FuzzName", "AB");
        if (writable && !s.commit()) {
            std::fprintf(stderr, "a store that opened cannot be written: %s\n", s.lastError().c_str());
            std::abort();
        }
    }
    if (!writable) return 0;
    cb::KeyValueStore again(path);
    if (again.getInt("FuzzCoins") != 7 || again.getString("FuzzName") != "AB") {
        std::fprintf(stderr, "a store lost what was written to it: %s\n", again.lastError().c_str());
        std::abort();
    }
    return 0;
}
