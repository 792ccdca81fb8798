/*
 * Names the web errors and builds the options for each kind of target, starting from the
 * WebOptions defaults and changing only what the target needs.
 */
#include "engine/net/WebResult.h"

#include "engine/net/WebOptions.h"

namespace engine {

const char* ToString(WebError error) {
    switch (error) {
    case WebError::None:
        return "none";
    case WebError::BadAddress:
        return "bad address";
    case WebError::Network:
        return "network error";
    case WebError::HttpStatus:
        return "HTTP error";
    case WebError::TooLarge:
        return "too large";
    case WebError::TimedOut:
        return "timed out";
    case WebError::NotAPicture:
        return "not a picture";
    case WebError::Cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

WebOptions WebOptions::ToMemory(size_t maxBytes) {
    WebOptions o;
    o.maxBytes = maxBytes;
    return o;
}

WebOptions WebOptions::ToFile(std::filesystem::path file, size_t maxBytes) {
    WebOptions o;
    o.target = Target::File;
    o.file = std::move(file);
    o.maxBytes = maxBytes;
    return o;
}

WebOptions WebOptions::ToPicture() {
    WebOptions o;
    o.target = Target::Picture;
    // Pictures get 4 MiB instead of the default 1 MiB; the side limit stays at 2048.
    o.maxBytes = kPictureMaxBytes;
    return o;
}

} // namespace engine
