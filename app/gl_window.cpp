/*
 * Opens the window, its GL context, the renderer and ImGui, and joins them to the engine's render
 * system. From then on each engine frame reaches the backend, which draws the scene and calls
 * present; that paints the game UI and the inspector through ImGui, takes a requested screenshot
 * and swaps the buffers. The UI's GL textures live in a process-wide object that depends on the
 * window's context. Setup therefore runs from context to renderer to fonts to painter, and
 * teardown releases GL objects before the context.
 */
#include "app/gl_window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "app/inspector.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/render/gl/gl_imgui.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/image_writer.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"

namespace cb {
namespace {

// Texts are rasterised once at this size and scaled; titles and texts on
// large screens use a second, larger rasterisation.
constexpr float kFontPixels = 40;
constexpr float kLargeFontPixels = 88;
const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Owns the GL renderer but only refers to the window, so it must be taken out of the render system
// before the window goes. The scene is drawn first because present paints over it and swaps.
class WindowBackend final : public RenderBackend {
public:
    WindowBackend(std::unique_ptr<gl::GlRenderer> gl, GlWindow& window) : gl_(std::move(gl)), window_(window) {}
    void render(const DrawList& frame) override {
        gl_->render(frame);
        window_.present();
    }
    int drawCalls() const override { return gl_->drawCalls(); }
    gl::GlRenderer& gl() { return *gl_; }

private:
    std::unique_ptr<gl::GlRenderer> gl_;
    GlWindow& window_;
};

// Holds what the UI keeps on the GPU. Its destructor makes GL calls, so it has to run while the
// window's context is current.
struct UiGpu {
    gl::GlImGui imgui;
    std::map<std::uint64_t, GLuint> textures;  // by Texture::serial
    explicit UiGpu(bool es) : imgui(es) {}
    ~UiGpu() {
        for (auto& [serial, id] : textures) glDeleteTextures(1, &id);
    }
};

// One per process: ImGui keeps its context in a global.
std::unique_ptr<UiGpu> gUiGpu;

// ImGui passes texture ids around as void*. Widening to a pointer-sized integer first avoids a
// cast between different sizes.
void* asId(GLuint t) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(t)); }

// SDL falls back to its invisible drivers when no display answers: the game
// would run on in a window nobody sees. Only an explicit SDL_VIDEODRIVER may
// choose them.
bool invisibleDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as not set, so an invisible driver is still rejected then.
    if (!d || (asked && *asked)) return false;
    return std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0;
}

}  // namespace

GlWindow::GlWindow(Engine& engine) : engine_(engine) {}

// Success is told by the returned pointer, not by `error`: when ES fails and desktop GL works, the
// first attempt's message may still be there.
std::unique_ptr<GlWindow> GlWindow::open(Engine& engine, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = cat("cannot start the video system: ", SDL_GetError());
        return nullptr;
    }
    if (invisibleDriver()) {
        error = cat("no display to open a window on (no video driver but '", SDL_GetCurrentVideoDriver(), "' started)");
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<GlWindow> w(new GlWindow(engine));
    // The stored quality (1-3) picks anti-aliasing, which the window needs from the start.
    if (PlayerPrefs::hasKey("QualityLevel")) Application::setQualityLevel(PlayerPrefs::getInt("QualityLevel") - 1);
    // Stored quality counts from 1 and the application's from 0. A stored 3 is passed on as 2 and,
    // if taken as it is, becomes 3 again here, which turns on four-sample anti-aliasing below.
    const int quality = engine.app().qualityLevel + 1;
    // ES 3.0 is tried first, then desktop 3.3 core. SDL reads these attributes when the window is
    // created, so each attempt needs a new window.
    for (bool es : {true, false}) {
        // Clears whatever the previous attempt set, so nothing of it leaks into this one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (quality >= 3) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        }
        w->window_ = SDL_CreateWindow(engine.app().productName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      Screen::kDefaultWidth, Screen::kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!w->window_) {
            error = cat("cannot open a window: ", SDL_GetError());
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = es;
            break;
        }
        error = cat("cannot make an OpenGL ", es ? "ES 3.0" : "3.3 core", " context: ", SDL_GetError());
        // The pointer is nulled as well, so that neither the next attempt nor the destructor meets
        // a destroyed window.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        SDL_Quit();
        return nullptr;
    }
    // Asks for one swap per display refresh. It acts on the current context, which creating the
    // context has just set.
    SDL_GL_SetSwapInterval(1);
    int dw = 0, dh = 0;
    // The screen works in the pixels of the drawable, which need not equal the size asked for.
    SDL_GL_GetDrawableSize(w->window_, &dw, &dh);
    Screen::setSize(dw, dh);
    Log::info(cat("drawing with ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

    auto renderer = gl::GlRenderer::create(w->es_, error);
    if (!renderer) return nullptr;
    // Lets the renderer load images through the engine's own texture reader. The pixels are moved
    // out, since the temporary texture is dropped right after.
    renderer->setImageLoader([](const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba,
                                std::string& err) {
        auto t = Texture::load(path, err);
        if (!t) return false;
        width = t->width;
        height = t->height;
        rgba = std::move(t->pixels);
        return true;
    });
    // A plain pointer is kept because ownership moves to the render system's backend at the end.
    w->renderer_ = renderer.get();

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No settings file: the inspector's place and size are not remembered between runs.
    io.IniFilename = nullptr;
    // Inclusive first-last pairs ended by 0; the repeated 0x20AC is a range of one character.
    // Static because ImGui keeps the pointer and reads it when it builds the atlas.
    static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0};
    ImFont* font = nullptr;
    ImFont* large = nullptr;
    // The first font that exists and loads wins, bold before regular. Existence is checked first
    // because ImGui may assert on a file it cannot open.
    for (const char* f : kFonts)
        if (std::filesystem::exists(f) && (font = io.Fonts->AddFontFromFileTTF(f, kFontPixels, nullptr, kRanges))) {
            large = io.Fonts->AddFontFromFileTTF(f, kLargeFontPixels, nullptr, kRanges);
            break;
        }
    if (!font) {
        Log::warning("no DejaVu font found (fonts-dejavu-core); texts use ImGui's built-in font");
        // In this case `large` stays null and the painter is given only the one font.
        font = io.Fonts->AddFontDefault();
    }
    gUiGpu = std::make_unique<UiGpu>(w->es_);
    // Comes after every font has been added, as the upload takes the finished atlas.
    gUiGpu->imgui.uploadFonts();
    GlWindow* self = w.get();
    UiPainter::Textures tex;
    tex.image = [](const Texture& t) -> void* {
        // Each texture is uploaded the first time it is drawn and found by serial afterwards.
        // Pixels changed later under the same serial would not reach the GPU.
        auto it = gUiGpu->textures.find(t.serial);
        if (it == gUiGpu->textures.end())
            it = gUiGpu->textures.emplace(t.serial, gl::GlRenderer::uploadTexture(t.width, t.height, t.pixels.data(), false)).first;
        return asId(it->second);
    };
    // Render targets are looked up by name on each call, not cached. Capturing the window's raw
    // pointer works because the window owns the painter that holds this function.
    tex.target = [self](std::string_view name) -> void* { return asId(self->renderer_->targetTexture(name)); };
    // A white texel of the font atlas would do too; a texture of its own keeps the uvs simple.
    const unsigned char white[4] = {255, 255, 255, 255};
    const GLuint whiteTex = gl::GlRenderer::uploadTexture(1, 1, white, true);
    // Entered in the map so that it is deleted along with the others.
    gUiGpu->textures.emplace(0, whiteTex);
    tex.white = asId(whiteTex);
    w->ui_ = std::make_unique<UiPainter>(font, kFontPixels, std::move(tex), large);
    w->inspector_ = std::make_unique<Inspector>();
    // 15 / 40 = 0.375, so glyphs rasterised at 40 pixels show at 15.
    io.FontGlobalScale = 15.0f / kFontPixels;  // the inspector's widgets use the same font, small
    // KeyMap entries are indices into KeysDown, which inspectorEvent fills by scancode; the two
    // must use the same numbering.
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;

    // Installed last: the first frame through this backend calls present, which needs the painter,
    // the inspector and the fonts.
    RenderSystem::get().setBackend(std::make_unique<WindowBackend>(std::move(renderer), *w));
    return w;
}

GlWindow::~GlWindow() {
    // GL objects go while their context is still current.
    if (RenderSystem* rs = RenderSystem::find()) rs->setBackend(nullptr);
    ui_.reset();
    // Deletes the UI's textures, so it precedes the context's deletion. The checks that follow let
    // a window that was only partly opened be destroyed too.
    gUiGpu.reset();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// True means the game must not see the event. F1 is handled before the open check, so it can also
// bring a closed inspector back.
bool GlWindow::inspectorEvent(const SDL_Event& ev) {
    // Key repeat is ignored, or holding F1 would flicker the inspector.
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F1 && !ev.key.repeat) {
        inspector_->open = !inspector_->open;
        return true;
    }
    if (!inspector_->open) return false;
    ImGuiIO& io = ImGui::GetIO();
    switch (ev.type) {
        case SDL_MOUSEMOTION: io.MousePos = ImVec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button >= 1 && ev.button.button <= 3) io.MouseDown[ev.button.button - 1] = ev.type == SDL_MOUSEBUTTONDOWN;
            io.MousePos = ImVec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            break;
        case SDL_MOUSEWHEEL: io.MouseWheel += static_cast<float>(ev.wheel.y); break;
        case SDL_TEXTINPUT:
            // Text is taken only while one of the inspector's text fields has the focus; otherwise
            // the game gets it.
            if (io.WantTextInput) io.AddInputCharactersUTF8(ev.text.text);
            return io.WantTextInput;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (ev.key.keysym.scancode < 512) io.KeysDown[ev.key.keysym.scancode] = ev.type == SDL_KEYDOWN;
            return io.WantCaptureKeyboard;
        default: return false;
    }
    // Presses over the inspector stay out of the game.
    return io.WantCaptureMouse && ev.type != SDL_MOUSEMOTION;
}

// The result starts as a failure and is replaced when present writes the file. A second request
// before that replaces the first path.
void GlWindow::requestScreenshot(const std::string& path) {
    shotPath_ = path;
    shotResult_ = "the frame was not drawn";
}

std::string GlWindow::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // The window system may grant another size. If 1280 x 720 is asked for and 1280 x 690 results,
    // the message is returned and Screen keeps its former size.
    if (dw != width || dh != height)
        return cat("the window is ", dw, " x ", dh, " after asking for ", width, " x ", height);
    Screen::setSize(dw, dh);
    return "";
}

void GlWindow::present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // ImGui requires a time step above zero, so a frame with a delta of 0 is passed as 0.0001 s.
    io.DeltaTime = std::max(engine_.time().unscaledDeltaTime, 1e-4f);
    ImGui::NewFrame();
    // The game UI goes into the background list, which ImGui draws beneath its windows, so the
    // inspector stays on top.
    ui_->paint(UiRoot::of(engine_), &UiInput::of(engine_), static_cast<float>(h), *ImGui::GetBackgroundDrawList());
    // The time between shown frames, for the inspector's readout only.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // The first frame has no predecessor and leaves the readout at 0. Later ones convert ticks to
    // milliseconds: 160000 ticks at 10 MHz are 16 ms.
    if (lastPresent_) frameMs_ = static_cast<float>(static_cast<double>(now - lastPresent_) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastPresent_ = now;
    if (RenderSystem* rs = RenderSystem::find()) inspector_->draw(engine_, frameMs_, rs->backend().drawCalls());
    ImGui::Render();
    gUiGpu->imgui.draw(*ImGui::GetDrawData(), w, h);
    // Read after the UI is drawn and before the swap, since the back buffer's content is undefined
    // afterwards.
    if (!shotPath_.empty()) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the screen has no see-through parts
        std::string err;
        shotResult_ = writePng(shotPath_, w, h, pixels.data(), true, err) ? std::string() : err;
        // Cleared even when writing failed, so each request is tried once.
        shotPath_.clear();
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace cb
