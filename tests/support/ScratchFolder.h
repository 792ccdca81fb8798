#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace testing_support {

// A fresh folder under the system's temp folder for the running test,
// removed when the test ends. Content tests write their JSON files here.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                           (test ? std::string(test->test_suite_name()) + "." + test->name() : "none");
        for (char& c : name)
            if (c == '/')
                c = '_';
        _path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    // Writes a file at a path relative to the folder, making its folders.
    void Write(const std::string& relative, std::string_view bytes) const {
        std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Writes a content file: the content path without ".json".
    void WriteJson(const std::string& contentPath, std::string_view text) const {
        Write(contentPath + ".json", text);
    }

private:
    std::filesystem::path _path;
};

} // namespace testing_support
