#pragma once
// Compiling and linking one shader program; the scene renderer and the UI
// painter both build theirs this way.
#include <epoxy/gl.h>

#include <string>

namespace cb::gl {

// `header` is the #version line (and precision) the context wants. 0 on
// failure, with the driver's log in `error`.
GLuint linkProgram(const std::string& header, const char* vertex, const char* fragment, std::string& error);

}  // namespace cb::gl
