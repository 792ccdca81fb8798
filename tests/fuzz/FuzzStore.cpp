// The saved store opened on a file of fuzzed bytes: the first byte says how
// much of the rest is the database and how much its -wal. It must open (in
// memory if need be), read, write and close without crashing.

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder = [] {
        engine::Log::SetConsoleEnabled(false);
        return fs::temp_directory_path() / ("schoolday-fuzz-store-" + std::to_string(getpid()));
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    size_t split = size == 0 ? 0 : 1 + (size - 1) * data[0] / 255;
    auto write = [&](const char* name, const uint8_t* from, size_t bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(from), std::streamsize(bytes));
    };
    if (size > 0) {
        write(engine::KeyValueStore::FileName, data + 1, split - 1);
        if (split < size)
            write("prefs.sqlite3-wal", data + split, size - split);
    }
    engine::KeyValueStore store;
    store.Open(folder);
    int32_t coins = store.GetInt("Coins").value_or(1000);
    store.SetInt("currentLevel", coins & 7);
    store.Update("Coins", [](std::optional<int32_t> v) { return v.value_or(1000) / 2; });
    store.DeleteKey("currentLevel");
    store.Close();
    return 0;
}
