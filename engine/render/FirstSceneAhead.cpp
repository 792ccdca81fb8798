/*
 * Runs scene parsing and picture decoding in order on one async task, with a promise marking the
 * point between them.
 */
#include "engine/render/FirstSceneAhead.h"

#include "engine/render/PictureAhead.h"
#include "engine/serialize/Resources.h"

#include <set>
#include <string>

namespace engine {

FirstSceneAhead::FirstSceneAhead(bool pictures) : _parsedDone(_parsed.get_future()) {
    _work = std::async(std::launch::async, [this, pictures] {
        std::set<std::string> named = Resources::PrefetchFirstScene();
        // Set before decoding starts, so WaitParsed returns without waiting for the pictures.
        _parsed.set_value();
        if (pictures)
            PictureAhead::Shared().Decode(named);
    });
}

FirstSceneAhead::~FirstSceneAhead() {
    if (_work.valid())
        _work.wait();
}

void FirstSceneAhead::WaitParsed() {
    if (_parsedDone.valid())
        _parsedDone.wait();
}

} // namespace engine
