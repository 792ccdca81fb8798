/*
 * Turns a content path into a file under the content root in two passes: the spelling is judged
 * first, without touching the disk, then root and file are canonicalised and compared part by
 * part. A refusal returns an empty path with error set.
 */
#include "engine/serialize/ContentPath.h"

#include "engine/serialize/Resources.h"

#include <algorithm>
#include <system_error>

namespace engine {

bool ContentPath::IsWellFormed(const std::string& contentPath) {
    if (contentPath.empty() || contentPath.front() == '/' || contentPath.find('\\') != std::string::npos ||
        contentPath.find('\0') != std::string::npos)
        return false;
    for (const auto& part : std::filesystem::path(contentPath))
        if (part == "..")
            return false;
    return true;
}

std::filesystem::path ContentPath::Resolve(const std::string& contentPath, std::string& error) {
    namespace fs = std::filesystem;
    if (!IsWellFormed(contentPath)) {
        error = contentPath + ": not a content path";
        return {};
    }
    fs::path file = Resources::ContentRoot() / contentPath;
    // A link inside the content folder may point anywhere: judge where it leads.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Resources::ContentRoot(), ec);
    fs::path real = ec ? fs::path() : fs::weakly_canonical(file, ec);
    if (ec) {
        error = contentPath + ": not a content path (" + ec.message() + ")";
        return {};
    }
    // With a root of /game/content, a link leading to /game/other/a stops the match at "content",
    // so r is short of the end and the path is refused. Comparing whole parts also keeps
    // /game/content2 from passing.
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // weakly_canonical may keep a trailing empty part on the root.
    if (r != root.end() && !(std::next(r) == root.end() && r->empty())) {
        error = contentPath + ": not a content path (it leads outside the content folder)";
        return {};
    }
    return file;
}

} // namespace engine
