/*
 * Decides from the text alone whether a link may be opened; nothing is resolved or fetched.
 * IsAllowed tests the length, then each character, then the scheme. A web link goes on to
 * CheckAuthority for its host and port, while a store link only needs something after its '?'. The
 * first failing test sets reason and ends the check; on success reason is left untouched.
 */
#include "engine/services/LinkPolicy.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool IsUrlChar(unsigned char c) {
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~': // unreserved
    case ':':
    case '/':
    case '?':
    case '#':
    case '@':
    case '&':
    case '=':
    case '+':
    case ',':
    case '*':
    case '%':
        return true;
    default:
        return false;
    }
}

// URL schemes ignore case, so HTTPS must match https.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

bool IsHostChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.';
}

// host[:port] up to the first '/', '?' or '#'.
bool CheckAuthority(std::string_view rest, std::string& reason) {
    // With no path, query or fragment, find_first_of gives npos and substr takes all of rest. An
    // '@' further on, in the path, is outside the authority and stays allowed.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        reason = "a user name in a link is not allowed";
        return false;
    }
    std::string_view host = authority.substr(0, authority.find(':'));
    if (host.empty() ||
        !std::all_of(host.begin(), host.end(), [](char c) { return IsHostChar((unsigned char)c); }) ||
        host.front() == '-' || host.front() == '.') {
        reason = "the link has no valid host name";
        return false;
    }
    // host is the shorter one only when a ':' was found. "host:8080" leaves the port "8080"; a
    // bare "host:" leaves it empty and is refused.
    if (host.size() < authority.size()) {
        std::string_view port = authority.substr(host.size() + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit((unsigned char)c); })) {
            reason = "the link has an invalid port";
            return false;
        }
    }
    return true;
}

} // namespace

bool LinkPolicy::IsAllowed(std::string_view url, std::string& reason) {
    if (url.empty() || url.size() > MaxLength) {
        reason = url.empty() ? "the link is empty" : "the link is too long";
        return false;
    }
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = (unsigned char)url[i];
        if (!IsUrlChar(c)) {
            reason = "the link holds a character that is not allowed";
            return false;
        }
        // The length test comes first so that the next two characters are read only inside the
        // view: for "%4" at the very end, i + 2 equals the size and the link is refused.
        if (c == '%' && (i + 2 >= url.size() || !std::isxdigit((unsigned char)url[i + 1]) ||
                         !std::isxdigit((unsigned char)url[i + 2]))) {
            reason = "the link holds a broken percent escape";
            return false;
        }
    }
    for (std::string_view scheme : {"https://", "http://"})
        if (StartsWithNoCase(url, scheme))
            return CheckAuthority(url.substr(scheme.size()), reason);
    for (std::string_view store : {"market://details?", "market://search?"})
        if (StartsWithNoCase(url, store)) {
            // The prefix includes the '?', so a store link without one falls through to the last
            // refusal, and one that ends there stops here.
            if (url.size() == store.size()) {
                reason = "the store link names nothing";
                return false;
            }
            return true;
        }
    reason = "only http, https and market://details or market://search links can be opened";
    return false;
}

} // namespace engine
