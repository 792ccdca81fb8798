// content_format: writes content JSON in its one canonical style.
//
//   content_format PATH...          rewrites every .json file under the paths
//   content_format --check PATH...  lists the files not in that style; fails if any
//
// A file that is not valid JSON is reported and left as it is.

#include "tools/format/ContentFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> JsonFiles(const std::vector<std::string>& paths) {
    std::vector<fs::path> files;
    for (const std::string& p : paths) {
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file() && e.path().extension() == ".json")
                    files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Written beside the file and renamed over it, so a failed write loses nothing.
bool WriteFile(const fs::path& path, const std::string& text) {
    fs::path temp = path;
    temp += ".formatting";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec)
        fs::remove(temp, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check")
            check = true;
        else
            paths.push_back(arg);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: content_format [--check] PATH...\n");
        return 2;
    }
    int unformatted = 0, broken = 0, rewritten = 0;
    std::vector<fs::path> files = JsonFiles(paths);
    for (const fs::path& file : files) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            ++broken;
            continue;
        }
        std::string formatted;
        try {
            formatted = tools::FormatContent(text);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
            ++broken;
            continue;
        }
        if (formatted == text)
            continue;
        if (check) {
            std::printf("%s: not formatted\n", file.c_str());
            ++unformatted;
        } else if (WriteFile(file, formatted)) {
            ++rewritten;
        } else {
            std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
            ++broken;
        }
    }
    if (check)
        std::printf("%zu files, %d not formatted, %d with errors\n", files.size(), unformatted, broken);
    else
        std::printf("%zu files, %d rewritten, %d with errors\n", files.size(), rewritten, broken);
    return broken ? 2 : unformatted ? 1 : 0;
}
