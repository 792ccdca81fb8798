// Loads every content file and reports each error; exits non-zero on any.
//   content_check [CONTENT_DIR]

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "tools/RegisterTypes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("content");
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "content_check: no content folder %s\n", root.c_str());
        return 2;
    }
    engine::Log::SetConsoleEnabled(false);
    tools::RegisterAllTypes();
    engine::Resources::SetContentRoot(root);

    std::vector<std::string> paths;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            fs::path rel = fs::relative(entry.path(), root);
            rel.replace_extension();
            paths.push_back(rel.generic_string());
        }
    std::sort(paths.begin(), paths.end());

    int errors = 0;
    for (const std::string& path : paths) {
        // A world per file, so one file's cached failures do not hide another's.
        engine::World world;
        std::string error;
        if (!engine::Resources::Check(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++errors;
        }
    }
    std::printf("content_check: %zu files, %d with errors\n", paths.size(), errors);
    return errors ? 1 : 0;
}
