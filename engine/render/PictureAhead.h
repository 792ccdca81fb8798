#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace engine {

class Texture;

// Pictures decoded ahead of their first draw, on the worker that reads a
// scene ahead: the first scene's while the window opens, the next one's
// while a loading panel waits (see ContentPrefetch). The picture cache takes
// a picture from here instead of reading its file as the frame draws it.
class PictureAhead {
public:
    static PictureAhead& Shared();

    // Decodes the pictures among these content paths (the rest are left
    // alone). Those decoded for the scene before and never taken are kept
    // through this one, then let go.
    void Decode(const std::set<std::string>& contentPaths);
    // The picture decoded ahead for a content path, handed over once; null
    // when none was.
    std::shared_ptr<Texture> Take(const std::string& contentPath);
    size_t Count() const;

private:
    struct Decoded {
        std::shared_ptr<Texture> picture;
        bool fresh = true; // named by the latest scene
    };

    mutable std::mutex _mutex;
    std::map<std::string, Decoded> _decoded;
    std::set<std::string> _taken; // while a Decode runs
};

} // namespace engine
