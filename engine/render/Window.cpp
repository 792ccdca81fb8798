#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/input/Input.h"
#include "engine/render/SdlInputFeed.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <future>
#include <set>
#include <string_view>

namespace engine {

namespace {

std::set<uint64_t> gOpen;
uint64_t gLastSerial = 0;

bool gVideo = false;   // SDL video is up
bool gStarted = false; // and the GL driver loaded
// The driver loading on a worker since Prepare: SDL's error, empty once loaded.
std::future<std::string> gDriver;

bool StartVideoSubsystem() {
    if (gVideo)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window: no video device: {}", SDL_GetError());
        return false;
    }
    gVideo = true;
    // From now on every world's input reads this process's window events.
    Input::SetFeedMaker([](Input& input) { return std::make_unique<SdlInputFeed>(input); });
    return true;
}

std::string LoadDriver() {
    return SDL_GL_LoadLibrary(nullptr) == 0 ? std::string() : std::string(SDL_GetError());
}

// On Prepare's worker: SDL frees its per-thread data (the error text) only
// for threads it started itself.
std::string LoadDriverOnWorker() {
    std::string error = LoadDriver();
    SDL_TLSCleanup();
    return error;
}

// SDL video and the GL driver start once and stay up for the life of the
// process: unloading the driver with the last window and loading it again
// leaks inside the driver.
bool StartVideo() {
    if (gStarted)
        return true;
    if (!StartVideoSubsystem())
        return false;
    std::string error = gDriver.valid() ? gDriver.get() : LoadDriver();
    if (!error.empty()) {
        Log::Error("Window: no OpenGL library: {}", error);
        Input::SetFeedMaker(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideo = false;
        return false;
    }
    gStarted = true;
    return true;
}

} // namespace

bool Window::LoadingDriver() {
    return gDriver.valid();
}

void Window::Prepare() {
    if (gStarted || gDriver.valid() || !StartVideoSubsystem())
        return;
    gDriver = std::async(std::launch::async, LoadDriverOnWorker);
}

namespace {

SDL_Window* Sdl(void* window) {
    return static_cast<SDL_Window*>(window);
}

} // namespace

std::unique_ptr<Window> Window::Open(const Options& options) {
    if (!StartVideo())
        return nullptr;
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the scene is drawn into a target of its own with one,
    // and the UI needs none (a 1280x720 one is 3.7 MB of the driver's).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    int width = options.width > 0 ? options.width : 1280;
    int height = options.height > 0 ? options.height : 720;
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->_window) {
        Log::Error("Window: cannot create a {}x{} window: {}", width, height, SDL_GetError());
        return nullptr;
    }
    if (!w->CreateContext(options.gles) && (options.gles || !w->CreateContext(true)))
        return nullptr;
    w->_serial = ++gLastSerial;
    gOpen.insert(w->_serial);
    if (SDL_GL_SetSwapInterval(0) != 0)
        Log::Info("Window: cannot turn vsync off: {}", SDL_GetError());
    Log::Info("Window: {}x{}, {}", width, height, w->_description);
    return w;
}

bool Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(Sdl(_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("Window: cannot {} fullscreen: {}", fullscreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    Log::Info("Window: {}", fullscreen ? "fullscreen" : "windowed");
    return true;
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(Sdl(_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::SetVsync(bool vsync) {
    if (!vsync)
        return SDL_GL_SetSwapInterval(0) == 0;
    if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
        return true;
    Log::Info("Window: no vsync here ({}); the frame cap paces the frames", SDL_GetError());
    return false;
}

bool Window::SetIcon(const std::string& pictureFile) {
    std::shared_ptr<Texture> picture = Texture::FromFile(pictureFile);
    if (!picture)
        return false;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->Pixels().data()),
                                                           picture->Width(), picture->Height(), 32,
                                                           picture->Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::Error("Window: cannot use {} as the icon: {}", pictureFile, SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(Sdl(_window), icon);
    SDL_FreeSurface(icon);
    return true;
}

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(_window), &w, &h);
    return {w, h};
}

bool Window::CreateContext(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    _context = SDL_GL_CreateContext(Sdl(_window));
    if (!_context) {
        Log::Error("Window: no {} context: {}", gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(Sdl(_window), _context);
    _gles = !epoxy_is_desktop_gl();
    _depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &_depthBits);
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    _description = text(GL_VERSION) + ", " + text(GL_RENDERER);
    return true;
}

bool Window::IsOpen(uint64_t serial) {
    return gOpen.count(serial) > 0;
}

bool Window::HasCurrentContext() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

Window::~Window() {
    gOpen.erase(_serial);
    if (_context)
        SDL_GL_DeleteContext(_context);
    if (_window)
        SDL_DestroyWindow(Sdl(_window));
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(_window), &w, &h);
    return {w, h};
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(Sdl(_window), width, height);
}

uint32_t Window::Id() const {
    return SDL_GetWindowID(Sdl(_window));
}

void Window::Swap() {
    // The offscreen driver's swap hands nothing to the software renderer, so
    // its queued work (and memory) would pile up without a finish.
    static const bool offscreen = [] {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::string_view(driver) == "offscreen";
    }();
    if (offscreen)
        glFinish();
    SDL_GL_SwapWindow(Sdl(_window));
}

} // namespace engine
