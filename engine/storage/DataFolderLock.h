#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// One game per data folder: an exclusive lock on the folder's
// "schoolday.lock", held while the object lives. The lock belongs to the
// open file, so the system drops it when the process ends in any way; a
// killed game never locks the next one out.
class DataFolderLock {
public:
    static constexpr const char* FileName = "schoolday.lock";

    enum class Result { Locked, HeldByAnother, Unavailable };

    // Locked: the lock is held. HeldByAnother: another process holds it
    // (error says so). Unavailable: no lock file can be made there (a
    // read-only folder, which no second game can write to either).
    static Result Acquire(const std::filesystem::path& folder, std::unique_ptr<DataFolderLock>& lock,
                          std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd;
};

} // namespace engine
