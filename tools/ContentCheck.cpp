// Loads every content file and reports each error; exits non-zero on any.
//   content_check [CONTENT_DIR]

#include "engine/EngineTypes.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentPath.h"
#include "engine/serialize/Resources.h"
#include "tools/RegisterTypes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A shipped controller moves its character in every state: each plays a clip or a blend.
bool CheckMotion(const std::string& path, std::string& error) {
    // The result is used without a test for failure, so call this only after Resources::Check has
    // passed the file, as main does.
    auto json = engine::Resources::ReadJson(path);
    const engine::JsonValue* type = (*json)->Find("type");
    // Content of another type has no states to check and passes.
    if (!type || !type->IsString() || type->String() != "AnimatorController")
        return true;
    auto controller = std::static_pointer_cast<engine::AnimatorController>(
        engine::Resources::LoadData(path, typeid(engine::AnimatorController)));
    if (!controller)
        return true; // reported by the load
    for (int layer = 0; layer < controller->LayerCount(); ++layer)
        for (const engine::AnimatorController::State& state : controller->StatesOf(layer))
            if (!state.HasMotion()) {
                // The first state without motion ends the check, so a controller reports one such
                // state at a time.
                error = path + ": layer '" + controller->LayerName(layer) + "' state '" + state.name +
                        "' plays no clip or blend";
                return false;
            }
    return true;
}

} // namespace

namespace {

// Picture and font paths are plain strings to the loader; each must be a
// content path that names a file inside the content folder.
void CheckFilePaths(const engine::JsonValue& j, const std::string& file, std::vector<std::string>& errors) {
    if (j.IsArray()) {
        for (const engine::JsonValue& e : j)
            CheckFilePaths(e, file, errors);
        return;
    }
    for (const engine::JsonValue& value : j) {
        std::string key(value.Key());
        // An empty string counts as no picture or font and gives no error.
        if ((key == "texture" || key == "sprite" || key == "font") && value.IsString() &&
            !value.String().empty()) {
            std::string path(value.String()), error;
            fs::path found = engine::ContentPath::Resolve(path, error);
            std::error_code ec;
            // A name without an extension gets a second try as a PNG: "Pictures/a" is looked up as
            // "Pictures/a.png", while a missing "Pictures/a.jpg" is not retried.
            if (!found.empty() && !fs::is_regular_file(found, ec) && !found.has_extension())
                found = engine::ContentPath::Resolve(path + ".png", error);
            // An empty result means the path itself was refused, and error says why; otherwise the
            // path was accepted but must still name a regular file.
            if (found.empty())
                errors.push_back(file + ": " + key + ": " + error);
            else if (!fs::is_regular_file(found, ec))
                errors.push_back(file + ": " + key + ": no such file '" + path + "'");
        } else {
            CheckFilePaths(value, file, errors);
        }
    }
}

} // namespace

// Returns 2 when the folder is missing, 1 when a file has errors and 0 otherwise.
int main(int argc, char** argv) {
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("content");
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "content_check: no content folder %s\n", root.c_str());
        return 2;
    }
    // Keeps the engine's log off the console, leaving the lines printed here as the report.
    engine::Log::SetConsoleEnabled(false);
    tools::RegisterAllTypes();
    engine::Resources::SetContentRoot(root);

    std::vector<std::string> paths;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            // Content paths are relative to the root, without extension and with forward slashes:
            // ROOT/Data/a.json becomes "Data/a".
            fs::path rel = fs::relative(entry.path(), root);
            rel.replace_extension();
            paths.push_back(rel.generic_string());
        }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(paths.begin(), paths.end());

    int errors = 0;
    for (const std::string& path : paths) {
        // A world per file, so one file's cached failures do not hide another's.
        engine::World world;
        std::string error;
        // The order matters: CheckMotion runs only if Check succeeded, and a failure in either
        // skips the path check below, which also needs readable JSON.
        if (!engine::Resources::Check(path, error) || !CheckMotion(path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++errors;
            continue;
        }
        std::vector<std::string> pathErrors;
        CheckFilePaths(**engine::Resources::ReadJson(path), path, pathErrors);
        for (const std::string& e : pathErrors)
            std::fprintf(stderr, "%s\n", e.c_str());
        // Counts files, not messages: three bad paths in one file print three lines but add 1.
        errors += pathErrors.empty() ? 0 : 1;
    }
    std::printf("content_check: %zu files, %d with errors\n", paths.size(), errors);
    return errors ? 1 : 0;
}
