#include "game/core/CompletedLevels.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace game {
namespace {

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
    if (_done.insert({mode, level}).second)
        Save();
}

bool CompletedLevels::Save() const {
    if (_file.empty())
        return true;
    // Written whole beside the old file, which it then replaces.
    std::filesystem::path next = _file;
    next += ".new";
    {
        std::ofstream out(next, std::ios::trunc);
        for (const auto& [mode, level] : _done)
            out << mode << ' ' << level << '\n';
        if (!out.flush()) {
            engine::Log::Error("CompletedLevels: cannot write {}", next.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(next, _file, ec);
    if (ec) {
        engine::Log::Error("CompletedLevels: cannot save {}: {}", _file.string(), ec.message());
        return false;
    }
    return true;
}

} // namespace game
