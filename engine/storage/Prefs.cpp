/*
 * Routes integer preferences through one process-wide state, either to a KeyValueStore or, while
 * there is none, to a plain in-memory map. Open installs a store; Close and UseMemory drop it, so
 * later calls use the map.
 */
#include "engine/storage/Prefs.h"

#include "engine/storage/KeyValueStore.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
namespace {

struct State {
    std::unique_ptr<KeyValueStore> store;
    // Consulted only while store is null; std::less<> permits lookup by string_view without a
    // copy.
    std::map<std::string, int32_t, std::less<>> memory;
    bool noticeGiven = false;
};

State& S() {
    static State state;
    return state;
}

} // namespace

bool Prefs::Open(const std::filesystem::path& dataFolder) {
    auto store = std::make_unique<KeyValueStore>();
    bool persistent = store->Open(dataFolder);
    // Kept even when Open returned false, because the store then serves values from its own
    // memory.
    S().store = std::move(store);
    S().memory.clear();
    S().noticeGiven = false;
    return persistent;
}

void Prefs::Close() {
    S().store.reset();
}

void Prefs::UseMemory() {
    S().store.reset();
    S().memory.clear();
    S().noticeGiven = false;
}

bool Prefs::IsPersistent() {
    return S().store && S().store->IsPersistent();
}

bool Prefs::IsSaving() {
    // Having no store counts as saving, so TakeUnsavedNotice stays quiet in map mode.
    return !S().store || S().store->IsSaving();
}

bool Prefs::TakeUnsavedNotice() {
    State& s = S();
    if (s.noticeGiven || IsSaving())
        return false;
    // Later calls return false until Open or UseMemory rearms the notice.
    s.noticeGiven = true;
    return true;
}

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

int32_t Prefs::Update(std::string_view key, const std::function<int32_t(std::optional<int32_t>)>& change) {
    State& s = S();
    if (s.store)
        return s.store->Update(key, change);
    // If change throws, the map keeps its old value.
    int32_t value = change(GetInt(key));
    s.memory[std::string(key)] = value;
    return value;
}

} // namespace engine
