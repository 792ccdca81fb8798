#include "engine/serialize/LoadContext.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

std::string LoadContext::Place() const {
    std::vector<Part> kept;
    if (_place.empty() && _resolving != kNoPlace)
        KeptPlace(_resolving, kept);
    std::string place;
    for (const Part& p : _place.empty() ? kept : _place)
        if (p.key.empty())
            ((place += '[') += std::to_string(p.index)) += ']';
        else
            (place += place.empty() ? "" : ".") += p.key;
    return place.empty() ? "top level" : place;
}

void LoadContext::Fail(std::string_view what) const {
    throw LoadError(file + ": " + Place() + ": " + std::string(what));
}

GameObject* LoadContext::FindFromRootName(std::string_view path) const {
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

GameObject* LoadContext::FindObject(std::string_view path) const {
    if (roots.size() != 1)
        return FindFromRootName(path);
    GameObject* root = roots.front();
    if (path == ".")
        return root;
    GameObject* fromRoot = root->Find(path);
    GameObject* named = FindFromRootName(path);
    if (fromRoot && named && fromRoot != named)
        Fail("'" + std::string(path) +
             "' names two objects: write it from the root, without the root's name");
    return fromRoot ? fromRoot : named;
}

std::string_view LoadContext::Keep(std::string_view text) {
    constexpr size_t kChunk = 16 * 1024;
    if (_kept.empty() || _keptUsed + text.size() > _keptSize) {
        _keptSize = std::max(kChunk, text.size());
        _keptUsed = 0;
        _kept.push_back(std::make_unique<char[]>(_keptSize));
    }
    char* at = _kept.back().get() + _keptUsed;
    std::copy(text.begin(), text.end(), at);
    _keptUsed += text.size();
    return {at, text.size()};
}

void LoadContext::Queue(Fixup fixup) {
    // The parts of the place not yet kept for an earlier fixup are kept now:
    // those after the last one kept (a part is kept with every part before it).
    size_t d = _place.size();
    while (d > 0 && _place[d - 1].kept == kNoPlace)
        --d;
    for (; d < _place.size(); ++d) {
        Part& p = _place[d];
        p.kept = uint32_t(_keptPlaces.size());
        _keptPlaces.push_back(
            {p.key.empty() ? p.key : Keep(p.key), p.index, d ? _place[d - 1].kept : kNoPlace});
    }
    fixup.place = _place.empty() ? _resolving : _place.back().kept;
    if (!fixup.work)
        fixup.path = Keep(fixup.path);
    _fixups.push_back(std::move(fixup));
}

void LoadContext::Defer(std::function<void()> work) {
    Queue({kNoPlace, std::move(work), {}, nullptr, nullptr});
}

void LoadContext::DeferObject(std::string_view path, void* target, ObjectSetter set) {
    Queue({kNoPlace, {}, path, target, set});
}

void LoadContext::KeptPlace(uint32_t last, std::vector<Part>& out) const {
    out.clear();
    for (uint32_t k = last; k != kNoPlace; k = _keptPlaces[k].parent)
        out.push_back({_keptPlaces[k].key, _keptPlaces[k].index, k});
    std::reverse(out.begin(), out.end());
}

void LoadContext::ResolveDeferred() {
    // Each fixup runs at the place it was queued from; ours comes back after,
    // also when one fails, with none of its parts kept (they go below).
    struct Restore {
        LoadContext& ctx;
        std::vector<Part> saved;
        ~Restore() {
            for (Part& p : saved)
                p.kept = kNoPlace;
            ctx._place = std::move(saved);
            ctx._resolving = kNoPlace;
        }
    } restore{*this, std::move(_place)};
    // Deferred work may defer more: the list is walked by index.
    for (size_t i = 0; i < _fixups.size(); ++i) {
        Fixup f = std::move(_fixups[i]);
        if (f.work) {
            _resolving = kNoPlace;
            KeptPlace(f.place, _place);
            f.work();
            continue;
        }
        // A path's place is only put together if it fails.
        _place.clear();
        _resolving = f.place;
        GameObject* go = FindObject(f.path);
        if (!go)
            Fail("unresolved reference '" + std::string(f.path) + "'");
        f.set(f.target, go, *this, f.path);
    }
    _fixups.clear();
    _keptPlaces.clear();
    _kept.clear();
}

} // namespace engine
