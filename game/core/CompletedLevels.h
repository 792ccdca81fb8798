#pragma once

#include <filesystem>
#include <set>
#include <utility>

namespace game {

// The levels the player has completed, for the completed mark of the level
// list: "completed.txt" in the data folder, a chapter index and a level index
// on each line. A per-world service, read when first asked for; without a
// data folder it lasts for the run. A line that is not such a pair is logged
// and left out; the next save writes the file without it.
class CompletedLevels {
public:
    static constexpr const char* kFileName = "completed.txt";
    static constexpr int kMaxIndex = 99;

    CompletedLevels();
    CompletedLevels(const CompletedLevels&) = delete;
    CompletedLevels& operator=(const CompletedLevels&) = delete;

    static CompletedLevels& Current();

    bool IsCompleted(int mode, int level) const;
    // Recorded and saved at once.
    void MarkCompleted(int mode, int level);

private:
    void Load();
    bool Save() const;

    std::filesystem::path _file;
    std::set<std::pair<int, int>> _done;
};

} // namespace game
