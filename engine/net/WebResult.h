#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture;

enum class WebError { None, BadAddress, Network, HttpStatus, TooLarge, TimedOut, NotAPicture, Cancelled };
const char* ToString(WebError error);

// How a web GET ended. Errors are values: `error` says which kind, `errorText`
// is the line to log.
struct WebResult {
    WebError error = WebError::None;
    long status = 0; // the HTTP status, 0 when none arrived
    std::string errorText;
    std::string body;                 // Target::Memory
    std::filesystem::path file;       // Target::File, once renamed into place
    std::shared_ptr<Texture> picture; // Target::Picture

    bool Ok() const { return error == WebError::None; }
};

} // namespace engine
