#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// A content error: names the file and the place inside it.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The state of loading one content file: where we are (for messages), the
// objects made so far, and the references to resolve once they all exist.
class LoadContext {
public:
    // Takes the object a path names, for the reference at `target`.
    using ObjectSetter = void (*)(void* target, GameObject* object, LoadContext& ctx, std::string_view path);

    explicit LoadContext(std::string file) : file(std::move(file)) {}

    std::string file;
    std::vector<GameObject*> roots;

    [[noreturn]] void Fail(std::string_view what) const;
    std::string Place() const;

    // An object of this file by path. A file of one root reads a path from
    // that root ("Child/Grandchild", "." for the root itself), as override
    // keys are written; the older form that starts with the root's name
    // ("Root/Child/...") reads too, and so does every path of a file of
    // several roots.
    GameObject* FindObject(std::string_view path) const;
    // Queues work to run after every object exists, keeping the current place.
    void Defer(std::function<void()> work);
    // Queues the resolution of an object path for the reference at `target`.
    void DeferObject(std::string_view path, void* target, ObjectSetter set);
    void ResolveDeferred();

    // Enters a key or index of the document for the duration of a scope. A
    // key is kept by view: a literal, or a key of the parsed document.
    class Scope {
    public:
        template <size_t N>
        Scope(LoadContext& ctx, const char (&key)[N]) : Scope(ctx, std::string_view(key)) {}
        Scope(LoadContext& ctx, std::string_view key) : _ctx(ctx) {
            _ctx._place.push_back({key, 0, kNoPlace});
        }
        Scope(LoadContext& ctx, const std::string& key) : Scope(ctx, std::string_view(key)) {}
        Scope(LoadContext& ctx, std::string&& key) = delete; // would outlive its text
        Scope(LoadContext& ctx, size_t index) : _ctx(ctx) { _ctx._place.push_back({{}, index, kNoPlace}); }
        ~Scope() { _ctx._place.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& _ctx;
    };

private:
    static constexpr uint32_t kNoPlace = UINT32_MAX;
    struct Part {
        std::string_view key; // empty for an index
        size_t index;
        uint32_t kept = kNoPlace; // its copy in _keptPlaces, once a fixup needed it
    };
    // A part of a place kept for deferred work; places that share a start
    // share its parts.
    struct KeptPart {
        std::string_view key; // kept text
        size_t index;
        uint32_t parent;
    };
    struct Fixup {
        uint32_t place; // the last part in _keptPlaces, or kNoPlace for the top level
        std::function<void()> work;
        std::string_view path; // when there is no work: an object path for `target`
        void* target;
        ObjectSetter set;
    };

    GameObject* FindFromRootName(std::string_view path) const;
    // The parts of a kept place, outermost first.
    void KeptPlace(uint32_t last, std::vector<Part>& out) const;
    void Queue(Fixup fixup);
    // A copy of text that lives as long as this context: the document the
    // deferred work came from may be gone by the time it runs.
    std::string_view Keep(std::string_view text);

    std::vector<Part> _place;
    // While an object path is resolved, its kept place (then _place is empty).
    uint32_t _resolving = kNoPlace;
    std::vector<KeptPart> _keptPlaces;
    std::vector<std::unique_ptr<char[]>> _kept;
    size_t _keptSize = 0, _keptUsed = 0; // of the last of _kept
    std::vector<Fixup> _fixups;
    mutable std::unordered_map<std::string_view, GameObject*> _rootsByName;
    mutable size_t _indexedRoots = 0;
};

} // namespace engine
