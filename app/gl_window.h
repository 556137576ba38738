#pragma once
// The game's window: an SDL2 window with an OpenGL ES 3.0 context (OpenGL 3.3
// core where ES is missing), the GL renderer behind the engine's render
// system, the drawn UI over it, and screenshots of the finished frame. While
// it is open, every engine frame is drawn and shown.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace cb {

class Engine;
namespace gl {
class GlRenderer;
}
class UiPainter;
class Inspector;

class GlWindow {
public:
    // Null with `error` when no window or context could be made.
    static std::unique_ptr<GlWindow> open(Engine& engine, std::string& error);
    ~GlWindow();

    SDL_Window* window() const { return window_; }
    gl::GlRenderer& renderer() { return *renderer_; }
    bool isEs() const { return es_; }

    // The next frame shown is also written to `path` as PNG; the outcome is
    // kept until the next request ("" when it was written).
    void requestScreenshot(const std::string& path);
    bool screenshotPending() const { return !shotPath_.empty(); }
    const std::string& screenshotResult() const { return shotResult_; }

    // Makes the window `width` × `height` pixels and tells the screen its new
    // size; "" or what went wrong.
    std::string resize(int width, int height);

    // Draws the UI over the rendered scene, takes a pending screenshot and
    // shows the frame. The render system's back end calls this.
    void present();

    // The developer inspector, toggled with F1; while it is open the window
    // hands it the events it wants (true: the event was its).
    Inspector& inspector() { return *inspector_; }
    bool inspectorEvent(const SDL_Event& ev);

private:
    explicit GlWindow(Engine& engine);
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = true;
    gl::GlRenderer* renderer_ = nullptr;  // owned by the render system while the window is open
    std::unique_ptr<UiPainter> ui_;
    std::unique_ptr<Inspector> inspector_;
    std::uint64_t lastPresent_ = 0;
    float frameMs_ = 0;
    std::string shotPath_, shotResult_;
};

}  // namespace cb
