/*
 * Creates the chosen character when the component starts and puts it into a cut-scene. Start
 * spawns the actor, stores its animator, fires onSpawn and then calls ChangeActor, which finds the
 * sequence's tracks by name and binds them on the director. The item must be in _item before
 * ChangeActor runs, since the activation tracks are bound to what it holds at that moment; an item
 * spawned later needs another ChangeActor call.
 */
#include "game/player/SpawnObjectForTimeline.h"

#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"

namespace game {

void SpawnObjectForTimeline::Start() {
    const int i = GamePrefs::CurrentPlayerNo(int(templates.size()));
    // Returning here also skips onSpawn and the binding, so the director's bindings stay as they
    // were.
    if (i < 0 || size_t(i) >= templates.size() || !templates[size_t(i)]) {
        engine::Log::Error("SpawnObjectForTimeline: no template for character {} on {}", i,
                           GetGameObject()->name);
        return;
    }
    engine::GameObject* actor = engine::Instantiate(templates[size_t(i)].Get(), GetGameObject());
    if (!actor)
        return;
    actor->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    actor->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _animator = actor->GetComponentInChildren<engine::Animator>(true);
    onSpawn.Invoke();
    ChangeActor(_animator.Get());
}

void SpawnObjectForTimeline::ChangeActor(engine::Animator* hero) {
    engine::SequenceDirector* director = sequenceDirector.Get();
    // sequenceAsset wins when set and the director's own sequence is the fallback; the director
    // itself is needed either way, as it takes the bindings.
    const engine::Sequence* sequence = sequenceAsset ? sequenceAsset.Get() : nullptr;
    if (!sequence && director)
        sequence = director->GetSequence();
    if (!director || !sequence) {
        engine::Log::Error(
            "SpawnObjectForTimeline: {} needs a sequence director and a sequence to bind its actor",
            GetGameObject()->name);
        return;
    }
    // A null hero still runs the binding, with no object as the target.
    BindTracks(*sequence, animationTrackName, hero ? hero->GetGameObject() : nullptr);
    if (haveObjectInHands)
        BindTracks(*sequence, activationTrackName, _item.Get());
}

// Bindings are keyed by output index, and every output with the name is bound: for outputs A, B, A
// and the name A, indexes 0 and 2 get the target. Without a match nothing is bound or logged. The
// director must be set, which ChangeActor has checked.
void SpawnObjectForTimeline::BindTracks(const engine::Sequence& sequence, const std::string& trackName,
                                        engine::GameObject* target) {
    const auto& outputs = sequence.Outputs();
    for (size_t k = 0; k < outputs.size(); ++k)
        if (outputs[k].name == trackName)
            sequenceDirector->SetBinding(k, target);
}

void SpawnObjectForTimeline::SpawnItem() {
    if (engine::GameObject* item =
            SpawnItemOnBone(itemTemplate, _animator.Get(), itemParent, itemPosition, itemRotation, itemScale,
                            "SpawnObjectForTimeline " + GetGameObject()->name))
        _item = item;
}

void SpawnObjectForTimeline::Reflect(engine::TypeBuilder<SpawnObjectForTimeline>& t) {
    t.Field("templates", &SpawnObjectForTimeline::templates)
        .Field("onSpawn", &SpawnObjectForTimeline::onSpawn)
        .Field("itemTemplate", &SpawnObjectForTimeline::itemTemplate)
        .Field("itemParent", &SpawnObjectForTimeline::itemParent)
        .Field("itemPosition", &SpawnObjectForTimeline::itemPosition)
        .Field("itemRotation", &SpawnObjectForTimeline::itemRotation)
        .Field("itemScale", &SpawnObjectForTimeline::itemScale)
        .Field("animationTrackName", &SpawnObjectForTimeline::animationTrackName)
        .Field("sequenceDirector", &SpawnObjectForTimeline::sequenceDirector)
        .Field("sequenceAsset", &SpawnObjectForTimeline::sequenceAsset)
        .Field("haveObjectInHands", &SpawnObjectForTimeline::haveObjectInHands)
        .Field("activationTrackName", &SpawnObjectForTimeline::activationTrackName)
        .Method("ChangeActor", &SpawnObjectForTimeline::ChangeActor)
        .Method("SpawnItem", &SpawnObjectForTimeline::SpawnItem);
}

} // namespace game
