#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class AudioClip;

// Decodes clips on a thread of its own, oldest request first (a clip asked
// to play goes ahead of them), so that a sound is ready by the time it first
// plays and no frame waits for it. A clip whose samples are wanted before its
// turn is decoded by the one who wants them (and only once). A clip nobody
// holds any more is skipped.
class ClipDecoder {
public:
    static ClipDecoder& Shared();

    ClipDecoder() = default;
    ~ClipDecoder() { Stop(); }
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    void Request(const std::shared_ptr<const AudioClip>& clip);
    // The same, ahead of every other request (a clip asked to play); false
    // when no thread can decode it, so the caller has to.
    bool RequestFirst(const std::shared_ptr<const AudioClip>& clip);
    // Drops what still waits and ends the thread; a later request starts it again.
    void Stop();
    // Requests not yet taken up, for tests.
    size_t Waiting();

private:
    void Run();
    // Starts the thread when it is not running; false when it cannot. Under _mutex.
    bool Running();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::weak_ptr<const AudioClip>> _queue;
    bool _stop = false;
    std::thread _thread;
};

} // namespace engine
