#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

// The game's SDL window with its OpenGL context (3.3 core, or OpenGL ES 3.0
// when asked or when 3.3 is not there), current on the calling thread. Swaps
// do not wait for the display unless vsync is asked for: frame pacing is the
// application's. SDL video
// stays up from the first window to the end of the process.
class Window {
public:
    struct Options {
        std::string title = "schoolday";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool gles = false;
    };

    // Starts SDL video and loads the OpenGL driver on a worker thread, so
    // that the driver's libraries are read and linked while the game starts
    // its other parts; the first Open waits for it. Optional: Open does it all
    // itself when not asked first. Call it from the thread that opens windows.
    static void Prepare();
    // The driver is still loading on Prepare's worker: until Open has waited
    // for it, nothing else may call SDL's video functions (the X11 driver
    // shares one display connection between them).
    static bool LoadingDriver();
    // Null (logged) when there is no video device or no context.
    static std::unique_ptr<Window> Open(const Options& options);
    static std::unique_ptr<Window> Open() { return Open(Options{}); }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of the drawable area in pixels.
    glm::ivec2 Size() const;
    void SetSize(int width, int height);
    bool IsGles() const { return _gles; }
    // Its framebuffer has a depth buffer (it is asked for none; a driver may give one).
    bool HasDepth() const { return _depthBits > 0; }
    // "OpenGL 3.3 (Core Profile) Mesa ... llvmpipe" and the like.
    const std::string& Description() const { return _description; }

    // Fills the screen it is on (at the desktop's resolution), or goes back to a window.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // Swaps wait for the display's refresh (adaptive where the driver has it);
    // false when the driver cannot.
    bool SetVsync(bool vsync);
    // A picture file as the window's icon; false (logged) when it cannot be read.
    bool SetIcon(const std::string& pictureFile);
    // The size of the window in screen points, as a window manager sees it.
    glm::ivec2 WindowSize() const;

    void Swap();
    // The window's id in the window events it sends.
    uint32_t Id() const;
    // Whether the window of this serial number is still open; serials are never reused.
    uint64_t Serial() const { return _serial; }
    static bool IsOpen(uint64_t serial);
    // Some window's GL context is current: GL objects can be freed.
    static bool HasCurrentContext();

private:
    Window() = default;
    bool CreateContext(bool gles);

    // The SDL window and its GL context, kept opaque so that SDL stays inside render.
    void* _window = nullptr;
    void* _context = nullptr;
    bool _gles = false;
    int _depthBits = 0;
    uint64_t _serial = 0;
    std::string _description;
};

} // namespace engine
