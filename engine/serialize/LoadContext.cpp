#include "engine/serialize/LoadContext.h"

#include "engine/core/GameObject.h"

namespace engine {

std::string LoadContext::Place() const {
    std::string place;
    for (const std::string& p : _place)
        place += (p.starts_with('[') || place.empty() ? "" : ".") + p;
    return place.empty() ? "top level" : place;
}

void LoadContext::Fail(std::string_view what) const {
    throw LoadError(file + ": " + Place() + ": " + std::string(what));
}

GameObject* LoadContext::FindObject(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // Roots are indexed by name as they are added; the first of a name wins.
    for (; _indexedRoots < roots.size(); ++_indexedRoots)
        _rootsByName.try_emplace(roots[_indexedRoots]->name, roots[_indexedRoots]);
    auto it = _rootsByName.find(rootName);
    if (it == _rootsByName.end())
        return nullptr;
    return slash == std::string_view::npos ? it->second : it->second->Find(path.substr(slash + 1));
}

void LoadContext::Defer(std::function<void()> work) {
    fixups.push_back([this, place = _place, work = std::move(work)] {
        auto saved = std::exchange(_place, place);
        work();
        _place = std::move(saved);
    });
}

void LoadContext::ResolveDeferred() {
    for (size_t i = 0; i < fixups.size(); ++i)
        fixups[i]();
    fixups.clear();
}

} // namespace engine
