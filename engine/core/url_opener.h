#pragma once
// Hands an address to the desktop's opener. Only web and store addresses are
// let through, and the opener is started with the address as its one
// argument: never through a shell, so nothing in the address is run.
#include <string>

namespace cb {

// "" when `url` may be opened (http, https or market scheme, no blanks or
// control characters, something after the scheme); else why not.
std::string urlRefusal(const std::string& url);

// Starts xdg-open (looked up on PATH now, not at build time) with the
// address; false, with `error` set, when there is no opener or it cannot be
// started. Children that ended are reaped on the next call.
bool launchUrlOpener(const std::string& url, std::string& error);

}  // namespace cb
