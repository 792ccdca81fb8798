/*
 * Writes a text beside its target and renames it into place, handing any failure back through
 * error.
 */
#include "engine/serialize/SavedFile.h"

#include <fstream>
#include <system_error>

namespace engine {

bool SavedFile::Replace(const std::filesystem::path& file, std::string_view text, std::string& error) {
    std::filesystem::path next = file;
    next += ".new";
    {
        std::ofstream out(next, std::ios::trunc | std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out.flush()) {
            error = "cannot write " + next.string();
            return false;
        }
    }
    // The block above has closed the stream by now, so the rename moves a finished file.
    std::error_code ec;
    std::filesystem::rename(next, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        // The message is built first, because this call overwrites ec.
        std::filesystem::remove(next, ec);
        return false;
    }
    return true;
}

} // namespace engine
