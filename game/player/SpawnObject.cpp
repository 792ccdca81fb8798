/*
 * Creates the chosen character under this object when the component starts and keeps its animator
 * for later calls. SpawnObjectMethod does the work: it places the actor, stores the animator,
 * gives a player its controller and a quiz its writer, then fires onSpawn. The trigger setters,
 * the two hand-over methods and SpawnItem use the stored animator, so they need a successful spawn
 * before them; onSpawn listeners can already call them.
 */
#include "game/player/SpawnObject.h"

#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "game/activities/DanceCompetition.h"
#include "game/activities/Quiz.h"
#include "game/activities/SportsMatch.h"
#include "game/core/GamePrefs.h"

namespace game {

// Zero position and the identity quaternion (glm takes w first) put the actor exactly on the
// spawner.
void SpawnObject::Start() {
    if (isSpawnOnStart)
        SpawnObjectMethod(GamePrefs::CurrentPlayerNo(int(templates.size())), glm::vec3(0.0f),
                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), GetGameObject());
}

void SpawnObject::SpawnObjectMethod(int i, glm::vec3 position, glm::quat rotation,
                                    engine::GameObject* parent) {
    // The range is tested before the lookup, so a bad number never indexes the list; an empty slot
    // in it counts as no template.
    if (i < 0 || size_t(i) >= templates.size() || !templates[size_t(i)]) {
        engine::Log::Error("SpawnObject: no template for character {} on {}", i, GetGameObject()->name);
        return;
    }
    engine::GameObject* actor = engine::Instantiate(templates[size_t(i)].Get(), parent);
    if (!actor)
        return;
    actor->GetTransform().SetLocalPosition(position);
    actor->GetTransform().SetLocalRotation(rotation);
    // A second spawn replaces this reference, so the trigger setters address the newest actor; the
    // earlier one is not removed.
    _animator = actor->GetComponentInChildren<engine::Animator>(true);
    // Only a player with a controller list gets this far: with isPlayer false or an empty list no
    // controller is set here and no quiz is told.
    if (_animator && !animatorControllers.empty() && isPlayer) {
        _animator->SetController(animatorControllers[0]);
        // The character at a blackboard writes for the quiz that holds the spawner.
        if (engine::GameObject* holder = GetGameObject()->Parent())
            if (Quiz* quiz = holder->GetComponent<Quiz>())
                quiz->SetGirlAnimator(_animator.Get());
    }
    onSpawn.Invoke();
}

void SpawnObject::SetTrigger(const char* name) {
    if (_animator)
        _animator->SetTrigger(name);
    else
        engine::Log::Error("SpawnObject: no spawned animator for the trigger {}", name);
}

void SpawnObject::SetHappyTrigger() {
    SetTrigger(HappyTrigger);
}

void SpawnObject::SetSadTrigger() {
    SetTrigger(SadTrigger);
}

void SpawnObject::SetWritingOnBoardTrigger() {
    SetTrigger(WritingOnBoardTrigger);
}

void SpawnObject::SetDanceAnimator() {
    if (DanceCompetition* competition = DanceCompetition::FindInScene())
        competition->SetParticipant(_animator.Get());
    else
        engine::Log::Error("SpawnObject: {} finds no dance competition in the scene", GetGameObject()->name);
}

void SpawnObject::SetSportsMatchAnimator() {
    if (SportsMatch* match = SportsMatch::FindInScene())
        match->SetPlayerAnimator(_animator.Get());
    else
        engine::Log::Error("SpawnObject: {} finds no ball match in the scene", GetGameObject()->name);
}

// A call that creates nothing leaves _item at its former value, so GetItem still returns the
// earlier item.
void SpawnObject::SpawnItem() {
    if (engine::GameObject* item =
            SpawnItemOnBone(itemTemplate, _animator.Get(), itemParent, itemPosition, itemRotation, itemScale,
                            "SpawnObject " + GetGameObject()->name))
        _item = item;
}

void SpawnObject::Reflect(engine::TypeBuilder<SpawnObject>& t) {
    t.Field("isSpawnOnStart", &SpawnObject::isSpawnOnStart)
        .Field("templates", &SpawnObject::templates)
        .Field("isPlayer", &SpawnObject::isPlayer)
        .Field("animatorControllers", &SpawnObject::animatorControllers)
        .Field("onSpawn", &SpawnObject::onSpawn)
        .Field("itemTemplate", &SpawnObject::itemTemplate)
        .Field("itemParent", &SpawnObject::itemParent)
        .Field("itemPosition", &SpawnObject::itemPosition)
        .Field("itemRotation", &SpawnObject::itemRotation)
        .Field("itemScale", &SpawnObject::itemScale)
        .Method("SetHappyTrigger", &SpawnObject::SetHappyTrigger)
        .Method("SetSadTrigger", &SpawnObject::SetSadTrigger)
        .Method("SetWritingOnBoardTrigger", &SpawnObject::SetWritingOnBoardTrigger)
        .Method("SetDanceAnimator", &SpawnObject::SetDanceAnimator)
        .Method("SetSportsMatchAnimator", &SpawnObject::SetSportsMatchAnimator)
        .Method("SpawnItem", &SpawnObject::SpawnItem);
}

} // namespace game
