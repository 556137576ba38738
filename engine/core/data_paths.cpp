/*
 * Checks names before they become file paths, and lists the JSON files of a folder by such names.
 * Listing gathers problems as text instead of throwing, so one bad entry does not hide the others.
 */
#include "engine/core/data_paths.h"

#include <algorithm>

#include "engine/core/log.h"

namespace cb {

bool isSafeDataPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is tested like the others: in "a/.." the
    // ".." is seen at i == 4.
    for (std::size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string_view part = p.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        const char c = p[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        // Backslashes, colons, control characters and non-ASCII bytes all end here.
        if (!ok) return false;
    }
    return true;
}

namespace {

template <class Iterator>
void collectJsonFiles(const std::filesystem::path& dir, std::string_view label, std::vector<std::string>& out,
                      std::vector<std::string>& problems) {
    std::error_code ec;
    Iterator it(dir, ec);
    for (const Iterator end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path rel = it->path().lexically_relative(dir);
        // Kept apart from ec, which the loop condition tests: a failure on one entry must not end
        // the walk.
        std::error_code statError;
        const bool regular = it->is_regular_file(statError);
        if (statError) {
            problems.push_back(cat(label, "/", rel.generic_string(), ": cannot be examined: ", statError.message()));
            continue;
        }
        if (regular && rel.extension() == ".json") out.push_back(std::filesystem::path(rel).replace_extension().generic_string());
    }
    if (ec) problems.push_back(cat(label, ": cannot be listed: ", ec.message()));
}

}  // namespace

std::vector<std::string> listJsonFiles(const std::filesystem::path& dir, std::string_view label, bool recursive,
                                       std::vector<std::string>& problems) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        // A missing folder simply gives an empty list and is not a problem.
        if (ec && ec != std::errc::no_such_file_or_directory)
            problems.push_back(cat(label, ": cannot be examined: ", ec.message()));
        return out;
    }
    if (recursive) collectJsonFiles<std::filesystem::recursive_directory_iterator>(dir, label, out, problems);
    else collectJsonFiles<std::filesystem::directory_iterator>(dir, label, out, problems);
    // Directory order is unspecified; sorting gives the same order on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace cb
