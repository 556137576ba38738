#pragma once
// Reads a file of the data folder whole, refusing unsafe paths and files
// larger than a limit before reading them.
#include <cstddef>
#include <string>

namespace cb {

bool readDataFile(const std::string& relativePath, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace cb
