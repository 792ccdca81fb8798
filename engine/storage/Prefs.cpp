#include "engine/storage/Prefs.h"

#include "engine/storage/KeyValueStore.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
namespace {

struct State {
    std::unique_ptr<KeyValueStore> store;
    std::map<std::string, int32_t, std::less<>> memory;
};

State& S() {
    static State state;
    return state;
}

} // namespace

bool Prefs::Open(const std::filesystem::path& dataFolder) {
    auto store = std::make_unique<KeyValueStore>();
    bool persistent = store->Open(dataFolder);
    S().store = std::move(store);
    S().memory.clear();
    return persistent;
}

void Prefs::Close() { S().store.reset(); }

void Prefs::UseMemory() {
    S().store.reset();
    S().memory.clear();
}

bool Prefs::IsPersistent() { return S().store && S().store->IsPersistent(); }

std::optional<int32_t> Prefs::GetInt(std::string_view key) {
    State& s = S();
    if (s.store)
        return s.store->GetInt(key);
    auto it = s.memory.find(key);
    return it == s.memory.end() ? std::nullopt : std::optional<int32_t>(it->second);
}

bool Prefs::SetInt(std::string_view key, int32_t value) {
    State& s = S();
    if (s.store)
        return s.store->SetInt(key, value);
    s.memory[std::string(key)] = value;
    return true;
}

} // namespace engine
