/*
 * Checks that a web address is plain enough to fetch and turns it into a WebRequest over shared
 * state. A refused address yields a request that is already done and carries an error, so
 * WebClient never sees it; an accepted one goes to the current world's WebClient, which fills the
 * same state later.
 */
#include "engine/net/Web.h"

#include "engine/core/World.h"
#include "engine/net/WebClient.h"

#include <cctype>

namespace engine {

bool Web::IsWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
                return false;
        return true;
    };
    size_t hostAt = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (hostAt == 0 || hostAt >= url.size())
        return false;
    char first = url[hostAt];
    if (first == '/' || first == '?' || first == '#' || first == ':')
        return false;
    // The unsigned cast lets bytes from 0x80 up pass.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    return true;
}

WebRequest Web::Get(const std::string& url) {
    return Get(url, WebOptions::ToMemory());
}

WebRequest Web::Get(const std::string& url, const WebOptions& options) {
    auto state = std::make_shared<WebRequestState>();
    state->url = url;
    state->options = options;
    if (!IsWebAddress(state->url)) {
        state->result.error = WebError::BadAddress;
        state->result.errorText = "Only http and https addresses can be fetched";
        state->done = true;
        return WebRequest(state);
    }
    World::Current().Service<WebClient>().Start(state);
    return WebRequest(state);
}

} // namespace engine
