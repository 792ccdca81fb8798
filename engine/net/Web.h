#pragma once

#include "engine/net/WebRequest.h"

#include <string>

namespace engine {

// Web GET requests of the current world. Only http and https addresses are
// fetched; at most three redirects, never to another scheme (an https
// request stays on https); TLS peers are verified; the answer may not be
// longer than the options allow. The transfer runs on the world's web
// worker and its result arrives on the main thread.
class Web {
public:
    static WebRequest Get(const std::string& url, const WebOptions& options);
    // To memory, with the JSON size cap. (An overload, not a default
    // argument: g++ 12 destroys default-argument temporaries of a co_await
    // expression twice.)
    static WebRequest Get(const std::string& url);

    // True for an absolute http:// or https:// address with a host.
    static bool IsWebAddress(const std::string& url);
};

} // namespace engine
