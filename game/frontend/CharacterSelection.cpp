#include "game/frontend/CharacterSelection.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/PlayerCustomization.h"

namespace game {

namespace {

constexpr int kDressesTab = 0;
constexpr int kHairsTab = 1;

void SetButtonSprite(engine::Button* button, const std::string& sprite) {
    if (!button)
        return;
    if (auto* image = button->GetGameObject()->GetComponent<engine::Image>())
        image->SetSprite(sprite);
}

void ShowChild(engine::GameObject* parent, const char* name, bool shown) {
    if (engine::GameObject* child = parent ? parent->Find(name) : nullptr)
        child->SetActive(shown);
}

} // namespace

void CharacterSelection::Awake() {
    if (GameManager* manager = GameManager::Instance.Get())
        _shopsInventory = manager->shopsInventory.asset;
    if (!_shopsInventory)
        engine::Log::Error("CharacterSelection: no dresses and hairs catalogue on the GameManager");
    dressesButtons.clear();
    hairsButtons.clear();
}

void CharacterSelection::OnEnable() {
    _shops = _shopsInventory ? &_shopsInventory->GetShop() : nullptr;
    OnMainButtonClick(_currentShopTypeIndex);
    if (environment)
        environment->SetActive(true);
}

void CharacterSelection::OnDisable() {
    if (environment)
        environment->SetActive(false);
}

ShopsInventory::Shop* CharacterSelection::CurrentShop() {
    if (!_shops || _currentShopTypeIndex < 0 || size_t(_currentShopTypeIndex) >= _shops->size())
        return nullptr;
    return &(*_shops)[size_t(_currentShopTypeIndex)];
}

std::vector<engine::Ref<engine::Button>>& CharacterSelection::TabButtons(int tab) {
    return tab == kHairsTab ? hairsButtons : dressesButtons;
}

void CharacterSelection::OnMainButtonClick(int i) {
    if (!_shops || i < 0 || size_t(i) >= _shops->size()) {
        engine::Log::Error("CharacterSelection: no tab {}", i);
        return;
    }
    _currentShopTypeIndex = i;
    RefreshShowcase();

    const ShopsInventory::Shop& shop = (*_shops)[size_t(i)];
    for (size_t t = 0; t < categoryButtons.size() && t < _shops->size(); ++t)
        SetButtonSprite(categoryButtons[t].Get(), (*_shops)[t].unselectedSprite);
    if (size_t(i) < categoryButtons.size())
        SetButtonSprite(categoryButtons[size_t(i)].Get(), shop.selectedSprite);

    if (size_t(i) < itemsContainers.size())
        if (engine::RectTransform* container = itemsContainers[size_t(i)].Get()) {
            container->anchoredPosition.x = 0.0f;
            if (container->GetGameObject()->GetTransform().ChildCount() == 0)
                BuildButtons(i);
        }
    for (const auto& c : itemsContainers)
        if (engine::RectTransform* container = c.Get())
            container->GetGameObject()->SetActive(false);
    if (size_t(i) < itemsContainers.size())
        if (engine::RectTransform* container = itemsContainers[size_t(i)].Get())
            container->GetGameObject()->SetActive(true);
    Highlight(i == kHairsTab ? SavedHair() : SavedCharacter());
}

// The saved choices, within the catalogue (a save from another build may name more).
int CharacterSelection::SavedCharacter() const {
    return GamePrefs::CurrentPlayerNo(_shopsInventory ? _shopsInventory->TemplateCount(kDressesTab) : 0);
}
int CharacterSelection::SavedHair() const {
    return GamePrefs::PlayerHairNo(_shopsInventory ? _shopsInventory->TemplateCount(kHairsTab) : 0);
}

void CharacterSelection::RefreshShowcase() {
    engine::GameObject* dress =
        _shopsInventory ? _shopsInventory->GetTemplate(kDressesTab, SavedCharacter()) : nullptr;
    if (!dress) {
        engine::Log::Error("CharacterSelection: no dress {}", SavedCharacter());
        return;
    }
    if (!ShowDress(dress) || !player)
        return;
    const ShopsInventory::Shop* shop = CurrentShop();
    player->ApplyProp(_shopsInventory->GetTemplate(kHairsTab, SavedHair()),
                      shop ? shop->shopType : ShopType::None);
    player->PlayAnimation();
}

bool CharacterSelection::ShowDress(engine::GameObject* dressTemplate) {
    if (engine::GameObject* made =
            PlayerCustomization::ChildMadeFrom(playerSpawnPoint.Get(), dressTemplate->name)) {
        if (player && player->GetGameObject() != made)
            player->GetGameObject()->SetActive(false);
        made->SetActive(true);
        player = made->GetComponent<PlayerCustomization>();
        return false;
    }
    if (!playerSpawnPoint) {
        engine::Log::Error("CharacterSelection: no spawn point for the showcase character");
        return false;
    }
    if (player)
        player->GetGameObject()->SetActive(false);
    engine::GameObject* made = engine::Instantiate(dressTemplate, playerSpawnPoint.Get());
    if (!made)
        return false;
    // A showcase character stands where it is put.
    if (auto* tps = made->GetComponent<engine::ThirdPersonController>())
        tps->SetEnabled(false);
    made->SetActive(true);
    player = made->GetComponent<PlayerCustomization>();
    if (!player) {
        engine::Log::Error("CharacterSelection: {} has no PlayerCustomization", dressTemplate->name);
        return false;
    }
    player->SetAnimatorController(playerAnimatorController.asset);
    return true;
}

void CharacterSelection::BuildButtons(int tab) {
    engine::GameObject* buttonTemplate = _shopsInventory ? _shopsInventory->GetElementTemplate(tab) : nullptr;
    engine::RectTransform* container = itemsContainers[size_t(tab)].Get();
    const ShopsInventory::Shop* shop = CurrentShop();
    if (!buttonTemplate || !shop) {
        engine::Log::Error("CharacterSelection: no item-button template for tab {}", tab);
        return;
    }
    auto& buttons = TabButtons(tab);
    float x = 0.0f;
    for (size_t k = 0; k < shop->sprite.size(); ++k) {
        engine::GameObject* made = engine::Instantiate(buttonTemplate, container->GetGameObject());
        if (!made)
            continue;
        made->name = buttonTemplate->name + " " + std::to_string(k + 1);
        made->SetActive(true);
        if (auto* rect = made->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition.x = x + rect->sizeDelta.x * rect->pivot.x;
            x += rect->sizeDelta.x + itemSpacing;
        }
        auto* button = made->GetComponent<engine::Button>();
        if (button) {
            engine::Ref<CharacterSelection> self(this);
            button->onClick.AddListener([self, k] {
                if (self)
                    self->OnItemButtonClick(int(k));
            });
        }
        if (engine::GameObject* icon = made->Find("Icon"))
            if (auto* image = icon->GetComponent<engine::Image>())
                image->SetSprite(shop->sprite[k]);
        buttons.emplace_back(button);
        ShowChild(made, "PriceText", false);
    }
    container->sizeDelta.x = std::max(container->sizeDelta.x, x - itemSpacing);
}

void CharacterSelection::Highlight(int k) {
    const auto& buttons = TabButtons(_currentShopTypeIndex);
    for (const auto& b : buttons)
        if (engine::Button* button = b.Get())
            ShowChild(button->GetGameObject(), "SelectionIcon", false);
    if (k >= 0 && size_t(k) < buttons.size())
        if (engine::Button* button = buttons[size_t(k)].Get())
            ShowChild(button->GetGameObject(), "SelectionIcon", true);
}

void CharacterSelection::OnItemButtonClick(int k) {
    Highlight(k);
    if (_currentShopTypeIndex == kHairsTab) {
        GamePrefs::SetPlayerHairNo(k);
        if (player) {
            player->ApplyProp(_shopsInventory ? _shopsInventory->GetTemplate(kHairsTab, k) : nullptr,
                              ShopType::Hairs);
            player->PlayAnimation();
        }
        return;
    }
    GamePrefs::SetCurrentPlayerNo(k);
    engine::GameObject* dress = _shopsInventory ? _shopsInventory->GetTemplate(kDressesTab, k) : nullptr;
    if (!dress) {
        engine::Log::Error("CharacterSelection: no dress {}", k);
        return;
    }
    ShowDress(dress);
}

void CharacterSelection::Reflect(engine::TypeBuilder<CharacterSelection>& t) {
    t.Field("environment", &CharacterSelection::environment)
        .Field("itemsContainers", &CharacterSelection::itemsContainers)
        .Field("categoryButtons", &CharacterSelection::categoryButtons)
        .Field("playerSpawnPoint", &CharacterSelection::playerSpawnPoint)
        .Field("playerAnimatorController", &CharacterSelection::playerAnimatorController)
        .Field("itemSpacing", &CharacterSelection::itemSpacing)
        .Method("OnMainButtonClick", &CharacterSelection::OnMainButtonClick)
        .Method("OnItemButtonClick", &CharacterSelection::OnItemButtonClick);
}

} // namespace game
