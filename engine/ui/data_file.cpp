/*
 * Checks the path, then the file's existence, then its size, and only then allocates and reads.
 * Each refusal returns false with the reason in `error`.
 */
#include "engine/ui/data_file.h"

#include <filesystem>
#include <fstream>

#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

bool readDataFile(const std::string& relativePath, std::size_t maxBytes, std::string& out, std::string& error) {
    namespace fs = std::filesystem;
    if (!isSafeDataPath(relativePath)) {
        error = "the path is not a plain relative path under the data folder";
        return false;
    }
    const fs::path file = fs::path(Engine::current().config().dataDir) / relativePath;
    std::error_code ec;
    // Passing `ec` makes a failed lookup come back as false instead of an exception; a directory
    // is refused here too.
    if (!fs::is_regular_file(file, ec)) {
        error = "the file does not exist";
        return false;
    }
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = cat("the file cannot be read: ", ec.message());
        return false;
    }
    if (size > maxBytes) {
        error = cat("the file is ", size, " bytes; the limit is ", maxBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    // From here on a failure leaves `out` resized, so its contents count only when the result is
    // true.
    out.resize(static_cast<std::size_t>(size));
    // This also catches a file that did not open or has shrunk since file_size(); an empty file
    // passes.
    if (!in.read(out.data(), static_cast<std::streamsize>(out.size()))) {
        error = "the file cannot be read";
        return false;
    }
    return true;
}

}  // namespace cb
