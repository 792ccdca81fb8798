/*
 * Hands clips to one background thread through a queue guarded by _mutex. The request methods
 * start the thread when needed, queue the clip and signal _wake; Run takes clips from the front
 * and decodes them by asking for their samples. The queue holds weak references, so waiting here
 * does not keep a clip alive.
 */
#include "engine/audio/ClipDecoder.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <system_error>

namespace engine {

ClipDecoder& ClipDecoder::Shared() {
    static ClipDecoder decoder;
    return decoder;
}

bool ClipDecoder::Running() {
    if (_thread.joinable())
        return true;
    // A previous Stop left this set, and a new thread would return at once.
    _stop = false;
    try {
        _thread = std::thread(&ClipDecoder::Run, this);
    } catch (const std::system_error& e) {
        // Each clip is then decoded when it first plays.
        Log::Error("audio: no thread for decoding sounds ({})", e.what());
        return false;
    }
    return true;
}

void ClipDecoder::Request(const std::shared_ptr<const AudioClip>& clip) {
    std::lock_guard lock(_mutex);
    if (!Running())
        return;
    _queue.push_back(clip);
    _wake.notify_one();
}

bool ClipDecoder::RequestFirst(const std::shared_ptr<const AudioClip>& clip) {
    std::lock_guard lock(_mutex);
    if (!Running())
        return false;
    _queue.push_front(clip);
    _wake.notify_one();
    return true;
}

void ClipDecoder::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _queue.clear();
    }
    // The lock is released by now: Run needs _mutex to wake and see _stop, so joining while
    // holding it would deadlock.
    _wake.notify_one();
    if (_thread.joinable())
        _thread.join();
}

size_t ClipDecoder::Waiting() {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

void ClipDecoder::Run() {
    for (;;) {
        std::shared_ptr<const AudioClip> clip;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_stop)
                return;
            clip = _queue.front().lock();
            _queue.pop_front();
        }
        // Decoding happens outside the lock, so new requests need not wait for it.
        if (clip)
            clip->Samples();
    }
}

} // namespace engine
