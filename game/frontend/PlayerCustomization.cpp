/*
 * Dresses a character in the saved hair and swaps it on request. Awake fetches the shop catalogue
 * and the animator, which OnEnable's call to Init and the later calls depend on. Init turns the
 * saved number into a template for ApplyProp, which looks under the hair anchor for one made
 * earlier and instantiates a new one if there is none. _tempHairs remembers the hair last put on,
 * so the next swap or HideTempProp can switch it off.
 */
#include "game/frontend/PlayerCustomization.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GameManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/OutlinerController.h"
#include "game/frontend/PropProperties.h"
#include "game/frontend/ShopsInventory.h"
#include "game/frontend/SoundController.h"

namespace game {

// The active state is not checked, so a hidden hair is found too and can be shown again. A null
// parent gives null, which lets ApplyProp search before it has checked the anchor.
engine::GameObject* PlayerCustomization::ChildMadeFrom(engine::GameObject* parent, const std::string& name) {
    if (!parent)
        return nullptr;
    for (engine::Transform* child : parent->GetTransform().Children())
        if (child->GetGameObject()->name.find(name) != std::string::npos)
            return child->GetGameObject();
    return nullptr;
}

void PlayerCustomization::Awake() {
    if (GameManager* manager = GameManager::Instance.Get())
        _shopsInventory = manager->shopsInventory.asset;
    _animator = GetGameObject()->GetComponent<engine::Animator>();
    // An animator on the object itself is preferred to one among its children.
    if (!_animator)
        _animator = GetGameObject()->GetComponentInChildren<engine::Animator>(true);
}

void PlayerCustomization::OnEnable() {
    Init();
}

void PlayerCustomization::Init() {
    // Catalogue tabs count from 0 while ShopType runs one ahead, hence the subtraction.
    const int tab = int(ShopType::Hairs) - 1;
    // A saved hair outside the catalogue reads as none chosen.
    int hair = GamePrefs::PlayerHairNo(_shopsInventory ? _shopsInventory->TemplateCount(tab) : 0);
    if (hair == -1) {
        engine::Log::Info("Should not play this part");
        GamePrefs::SetPlayerHairNo(0);
        hair = 0;
    }
    engine::GameObject* hairTemplate = _shopsInventory ? _shopsInventory->GetTemplate(tab, hair) : nullptr;
    if (!hairTemplate) {
        engine::Log::Error("PlayerCustomization: no hair template {} for {}", hair, GetGameObject()->name);
        return;
    }
    ApplyProp(hairTemplate, ShopType::Hairs);
}

void PlayerCustomization::ApplyProp(engine::GameObject* itemTemplate, ShopType type) {
    if (type == ShopType::Hairs && itemTemplate) {
        if (engine::GameObject* made = ChildMadeFrom(hairs.Get(), itemTemplate->name)) {
            // Going from hair A to B and back to A hides B and shows the first A again, with no
            // new object, effect or sound. Choosing the hair already worn does not switch it off
            // in between.
            if (engine::GameObject* shown = _tempHairs.Get(); shown && shown != made)
                shown->SetActive(false);
            made->SetActive(true);
            _tempHairs = made;
            return;
        }
        if (!hairs) {
            engine::Log::Error("PlayerCustomization: {} has no hair anchor", GetGameObject()->name);
            return;
        }
        if (engine::GameObject* shown = _tempHairs.Get())
            shown->SetActive(false);
        ShowEffect(0);
        engine::GameObject* hair = engine::Instantiate(itemTemplate, hairs.Get());
        if (!hair)
            return;
        // Created under the anchor, the preset is relative to it.
        if (auto* props = hair->GetComponent<PropProperties>(); props && !props->properties.empty())
            props->SetObjectTransform(0);
        hair->SetActive(true);
        _tempHairs = hair;
        // The hair takes the character's layer, so whatever goes by layer treats the two alike.
        SetLayerRecursively(hair, GetGameObject()->layer);
    }
    // Comes after the hair is in place, because SetOutline registers the renderers present when it
    // runs.
    if (isPlayer)
        if (OutlinerController* o = outliner.Get())
            o->SetOutline();
}

void PlayerCustomization::SetLayerRecursively(engine::GameObject* object, int layer) {
    // The object and its direct children, as the hair templates are built.
    if (!object)
        return;
    object->layer = layer;
    for (engine::Transform* child : object->GetTransform().Children())
        child->GetGameObject()->layer = layer;
}

// Values other than 1 are ignored. The hidden hair stays under the anchor and in _tempHairs, so
// CurrentHair still returns it and ApplyProp can show it again.
void PlayerCustomization::HideTempProp(int shopType) {
    if (shopType == 1)
        if (engine::GameObject* shown = _tempHairs.Get())
            shown->SetActive(false);
}

void PlayerCustomization::PlayAnimation() {
    if (engine::Animator* animator = _animator.Get())
        animator->SetTrigger(_pose);
}

void PlayerCustomization::SetAnimatorController(std::shared_ptr<engine::AnimatorController> controller) {
    if (engine::Animator* animator = _animator.Get())
        animator->SetController(std::move(controller));
}

void PlayerCustomization::ShowEffect(size_t k) {
    // An empty list skips the pick-up sound as well as the effect.
    if (effects.empty())
        return;
    // Switching the whole list off first leaves at most one effect on, and makes a repeated k go
    // off and on again.
    for (const auto& effect : effects)
        if (engine::GameObject* e = effect.Get())
            e->SetActive(false);
    if (SoundController* sound = SoundController::Instance.Get())
        sound->PlayPickUpSound();
    if (k < effects.size())
        if (engine::GameObject* e = effects[k].Get())
            e->SetActive(true);
}

void PlayerCustomization::Reflect(engine::TypeBuilder<PlayerCustomization>& t) {
    t.Field("outliner", &PlayerCustomization::outliner)
        .Field("isPlayer", &PlayerCustomization::isPlayer)
        .Field("hairs", &PlayerCustomization::hairs)
        .Field("effects", &PlayerCustomization::effects)
        .Method("Init", &PlayerCustomization::Init)
        .Method("HideTempProp", &PlayerCustomization::HideTempProp)
        .Method("PlayAnimation", &PlayerCustomization::PlayAnimation);
}

} // namespace game
