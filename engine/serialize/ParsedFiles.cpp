/*
 * Keeps parsed content files by resolved path, so that loads can share one document. Read trusts
 * an entry while size and time match, and otherwise reads the text again and parses it only if its
 * hash changed. SceneBuilt drops what no recent scene or coming load needs. The mutex guards the
 * shared state but is not held while a file is read or parsed.
 */
#include "engine/serialize/ParsedFiles.h"

#include "engine/serialize/ContentPath.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace engine {

namespace fs = std::filesystem;

ParsedFiles& ParsedFiles::Shared() {
    static ParsedFiles files;
    return files;
}

fs::path ParsedFiles::File(const std::string& contentPath) {
    std::string error;
    fs::path file = ContentPath::Resolve(contentPath + ".json", error);
    if (file.empty())
        throw LoadError(contentPath + ": not a content path");
    return file;
}

std::shared_ptr<const JsonTree> ParsedFiles::Read(const std::string& contentPath, bool ahead) {
    fs::path file = File(contentPath);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw LoadError(contentPath + ": no such content file (" + file.string() + ")");
    uintmax_t size = fs::file_size(file, ec);
    fs::file_time_type time = ec ? fs::file_time_type() : fs::last_write_time(file, ec);
    std::optional<Parsed> known;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _parsed.find(file); it != _parsed.end()) {
            // A normal read uses up the ahead mark, so the next SceneBuilt may drop the entry.
            if (!ahead)
                it->second.ahead = false;
            known = it->second;
        }
    }
    if (!ec && known && known->settled && known->size == size && known->time == time)
        return known->json;

    fs::file_time_type readAt = fs::file_time_type::clock::now();
    std::string text = JsonDocument::ReadText(file, contentPath);
    Parsed entry;
    entry.size = size;
    entry.time = time;
    // A file written 0.4 seconds before the read might change again under the same time and size,
    // so it stays unsettled and the next Read loads its text again.
    entry.settled = !ec && readAt - time > std::chrono::seconds(1);
    entry.hash = std::hash<std::string>{}(text);
    entry.ahead = ahead;
    if (known && known->hash == entry.hash)
        entry.json = known->json;
    else
        entry.json = std::make_shared<const JsonTree>(JsonDocument::ParseTree(text, contentPath));
    std::lock_guard lock(_mutex);
    entry.readAfter = _scenesBuilt;
    return (_parsed[file] = std::move(entry)).json;
}

void ParsedFiles::SceneBuilt(const std::string& contentPath) {
    fs::path scene;
    try {
        scene = File(contentPath);
    } catch (const LoadError&) {
        return; // nothing of it was read
    }
    // Documents are freed outside the lock, so a worker reading ahead waits
    // for no destructor.
    std::vector<std::shared_ptr<const JsonTree>> released;
    // Declared after `released`, so the lock is let go before the documents are freed.
    std::lock_guard lock(_mutex);
    // A scene built again moves to the newest place: after A, B, A the list is B, A, and building
    // C leaves A, C.
    std::erase(_recentScenes, scene);
    _recentScenes.push_back(scene);
    if (_recentScenes.size() > 2)
        _recentScenes.erase(_recentScenes.begin());
    for (auto it = _parsed.begin(); it != _parsed.end();) {
        const Parsed& p = it->second;
        bool recent = std::find(_recentScenes.begin(), _recentScenes.end(), it->first) != _recentScenes.end();
        // An entry read ahead since the last scene was built survives this call; the count then
        // goes up, so the next call drops it.
        bool forALaterLoad = p.ahead && p.readAfter == _scenesBuilt;
        if (recent || forALaterLoad) {
            ++it;
        } else {
            released.push_back(std::move(it->second.json));
            it = _parsed.erase(it);
        }
    }
    ++_scenesBuilt;
}

// Tells only that an entry exists, not that the file is unchanged since.
bool ParsedFiles::Holds(const std::string& contentPath) const {
    fs::path file;
    try {
        file = File(contentPath);
    } catch (const LoadError&) {
        return false;
    }
    std::lock_guard lock(_mutex);
    return _parsed.count(file) != 0;
}

} // namespace engine
