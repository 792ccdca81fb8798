#pragma once

#include <future>

namespace engine {

// The build order's first scene read ahead on one worker as the game
// starts, while the GL driver loads on another: its content files parsed
// (WaitParsed), then, for a game that draws, the pictures they name decoded
// (see PictureAhead). One worker for both: a thread started while the
// driver's libraries load waits for the dynamic linker.
class FirstSceneAhead {
public:
    explicit FirstSceneAhead(bool pictures);
    // Waits for the worker.
    ~FirstSceneAhead();
    FirstSceneAhead(const FirstSceneAhead&) = delete;
    FirstSceneAhead& operator=(const FirstSceneAhead&) = delete;

    // Until the scene's files are parsed; the pictures may still be decoding.
    void WaitParsed();

private:
    std::promise<void> _parsed;
    std::future<void> _parsedDone;
    std::future<void> _work;
};

} // namespace engine
