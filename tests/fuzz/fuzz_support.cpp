/*
 * Builds a private data folder for one fuzzing process and points input files and engine
 * configurations at it. The first call to scratchData() creates the folder, and both writeInput()
 * and scratchConfig() go through that call, so either may come first. The folder's name carries
 * the process id, which keeps parallel processes apart and lets a later run recognise leftovers.
 */
#include "tests/fuzz/fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace cb::fuzz {
namespace fs = std::filesystem;

void requireReason(bool ok, const std::string& error, const char* what) {
    if (ok || !error.empty()) return;
    std::fprintf(stderr, "%s was refused without a reason\n", what);
    std::abort();
}

namespace {

fs::path makeScratch() {
    const char* env = std::getenv("CITYBUS_DATA");
    // Made absolute because the links created below live in another folder, where a relative
    // target would not resolve.
    const fs::path real = fs::absolute(env && *env ? env : "data");
    if (!fs::exists(real / "config" / "app.json")) {
        std::fprintf(stderr, "no data folder at %s: run from the repository root or set CITYBUS_DATA\n", real.c_str());
        std::exit(2);
    }
    // In memory where there is such a folder: the store harness syncs its file on every run.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                           : fs::temp_directory_path();
    // A harness that found a fault ends without cleaning up: its folder goes
    // when a later run sees that its process is gone (links are removed, never
    // what they point to).
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("citybus-fuzz-", 0) != 0) continue;
        // The prefix is 13 characters long, so "citybus-fuzz-4242" yields 4242. A name without a
        // number yields 0 and is skipped by the test below. Signal 0 only asks whether the process
        // exists, and just ESRCH counts as gone: EPERM means it is alive under another user.
        const long pid = std::atol(name.c_str() + 13);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
    const fs::path dir = base / ("citybus-fuzz-" + std::to_string(getpid())) / "data";
    // An ended process may have had this same id; the loop above keeps its folder because the id
    // is alive again.
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(real)) {
        const std::string name = e.path().filename().string();
        if (name != "scenes" && name != "resources") {
            fs::create_directory_symlink(e.path(), dir / name);
            continue;
        }
        fs::create_directory(dir / name);
        for (const auto& inner : fs::directory_iterator(e.path())) fs::create_symlink(inner.path(), dir / name / inner.path().filename());
    }
    Log::setEcho(false);
    return dir;
}

}  // namespace

const std::string& scratchData() {
    static const std::string dir = makeScratch().string();
    // Declared after dir, so destroyed before it: the path is still valid when the destructor
    // reads it.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(fs::path(dir).parent_path(), ec);
        }
    } cleanup;
    return dir;
}

void writeInput(const std::string& rel, const std::uint8_t* data, std::size_t size) {
    const fs::path file = fs::path(scratchData()) / rel;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

EngineConfig scratchConfig() {
    EngineConfig c;
    c.dataDir = scratchData();
    c.headless = true;
    Log::clear();
    return c;
}

}  // namespace cb::fuzz
