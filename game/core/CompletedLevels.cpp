/*
 * Keeps the completed pairs in a set in memory and mirrors them to a text file. The file is read
 * once, in the constructor; queries look only at the set, and each newly added pair rewrites the
 * whole file. An empty _file turns loading and saving into no-ops, with Save still returning true.
 */
#include "game/core/CompletedLevels.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SavedFile.h"
#include "engine/services/Device.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace game {
namespace {

// Loading and marking share this test, so the set never holds a pair that a later load would
// reject.
bool InRange(int index) {
    return index >= 0 && index <= CompletedLevels::kMaxIndex;
}

} // namespace

CompletedLevels::CompletedLevels() {
    const std::filesystem::path& folder = engine::Device::DataFolder();
    if (!folder.empty())
        _file = folder / kFileName;
    Load();
}

CompletedLevels& CompletedLevels::Current() {
    return engine::World::Current().Service<CompletedLevels>();
}

void CompletedLevels::Load() {
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it counts as no file.
    if (_file.empty() || !std::filesystem::exists(_file, ec))
        return;
    std::ifstream in(_file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        int mode = -1, level = -1;
        std::string rest;
        if (line.empty())
            continue;
        // Both numbers must parse and a third field must not: "1 4" is kept, while "1 4 x" and "1
        // 120" are left out.
        if (!(fields >> mode >> level) || (fields >> rest) || !InRange(mode) || !InRange(level)) {
            engine::Log::Error("CompletedLevels: {} line {} is not a chapter and a level; left out",
                               _file.string(), number);
            continue;
        }
        _done.insert({mode, level});
    }
}

bool CompletedLevels::IsCompleted(int mode, int level) const {
    return _done.count({mode, level}) > 0;
}

void CompletedLevels::MarkCompleted(int mode, int level) {
    if (!InRange(mode) || !InRange(level)) {
        engine::Log::Error("CompletedLevels: no chapter {} level {} to mark", mode, level);
        return;
    }
    // Marking a level again inserts nothing, so the file is not rewritten.
    if (_done.insert({mode, level}).second)
        Save();
}

bool CompletedLevels::Save() const {
    if (_file.empty())
        return true;
    std::ostringstream text;
    for (const auto& [mode, level] : _done)
        text << mode << ' ' << level << '\n';
    std::string error;
    // After a failed write the pair stays in the set, so the save for the next new pair includes
    // it.
    if (!engine::SavedFile::Replace(_file, text.str(), error)) {
        engine::Log::Error("CompletedLevels: {}", error);
        return false;
    }
    return true;
}

} // namespace game
