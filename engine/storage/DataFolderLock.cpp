/*
 * Takes the folder's lock with flock on a file opened there; the returned object owns the
 * descriptor, and closing it gives the lock up. The file itself is left behind, so finding it does
 * not mean the folder is in use.
 */
#include "engine/storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder,
                                               std::unique_ptr<DataFolderLock>& lock, std::string& error) {
    // Frees a lock the caller already holds: flock treats a second open of the same file as a
    // rival, even within one process.
    lock.reset();
    const std::filesystem::path file = folder / FileName;
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, and the lock
    // with it.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which can overwrite errno.
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = "another copy of the game is already running on the data folder " + folder.string();
            return Result::HeldByAnother;
        }
        error = file.string() + ": " + std::strerror(why);
        return Result::Unavailable;
    }
    lock.reset(new DataFolderLock(fd));
    return Result::Locked;
}

DataFolderLock::~DataFolderLock() {
    ::close(_fd);
}

} // namespace engine
