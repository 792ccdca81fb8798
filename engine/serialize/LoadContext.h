#pragma once

#include <functional>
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
    explicit LoadContext(std::string file) : file(std::move(file)) {}

    std::string file;
    std::vector<GameObject*> roots;
    std::vector<std::function<void()>> fixups;

    [[noreturn]] void Fail(std::string_view what) const;
    std::string Place() const;

    // An object of this file by path "Root/Child/...".
    GameObject* FindObject(std::string_view path) const;
    // Queues work to run after every object exists, keeping the current place.
    void Defer(std::function<void()> work);
    void ResolveDeferred();

    // Enters a key or index of the document for the duration of a scope.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string part) : _ctx(ctx) { _ctx._place.push_back(std::move(part)); }
        ~Scope() { _ctx._place.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& _ctx;
    };

private:
    std::vector<std::string> _place;
    mutable std::unordered_map<std::string_view, GameObject*> _rootsByName;
    mutable size_t _indexedRoots = 0;
};

} // namespace engine
