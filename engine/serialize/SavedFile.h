#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A small file of the data folder written whole: the text goes to a new file
// beside it ("NAME.new"), which then takes the old one's place, so a write cut
// short leaves the old file as it was.
class SavedFile {
public:
    // False, with the reason in error, when it cannot be written.
    static bool Replace(const std::filesystem::path& file, std::string_view text, std::string& error);
};

} // namespace engine
