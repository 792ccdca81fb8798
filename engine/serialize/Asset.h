#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {

// A template object tree loaded from content, to be instantiated.
struct Prefab {
    std::string path;
    Ref<GameObject> root;
    GameObject* Get() const { return root.Get(); }
    explicit operator bool() const { return root.Get() != nullptr; }
};

// A data asset (a catalogue, a list of entries) loaded from content.
template <class T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;
    T* Get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

} // namespace engine
