#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The one check every content path goes through before a file is opened
// (scenes, prefabs, data, sounds, pictures, fonts): a path is relative, uses
// '/', holds no ".." and no NUL, and the file it names, links followed, lies
// inside the content folder.
class ContentPath {
public:
    // The file under the content folder, or empty with error set to
    // "PATH: not a content path".
    static std::filesystem::path Resolve(const std::string& contentPath, std::string& error);
    // Only the spelling: relative, '/', no "..", no NUL.
    static bool IsWellFormed(const std::string& contentPath);
};

} // namespace engine
