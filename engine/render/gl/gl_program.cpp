/*
 * Turns a pair of GLSL sources into one linked GL program, putting the same header before both,
 * and deletes whatever it has made so far when a stage fails, so the caller has only a non-zero
 * result to look after.
 */
#include "engine/render/gl/gl_program.h"

#include "engine/core/log.h"

namespace cb::gl {
namespace {

GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so an empty log still reads as a string; a longer one is cut at 2047 characters.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = cat("a shader does not compile: ", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint linkProgram(const std::string& header, const char* vertex, const char* fragment, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, header + vertex, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, header + fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program still holds both shaders, so this only marks them; GL frees them when the
    // program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = cat("a shader program does not link: ", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace cb::gl
