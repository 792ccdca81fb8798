/*
 * Runs the in-level store: it shows the catalogue and the level's shopping list, and turns a click
 * into a purchase. Start finds both data sources through GamePlayManager before it fills the slots
 * and rows. A click leads through BuyItem to BuyCallBack, which checks the balance and takes the
 * price, and then to SetTaskStatus, which ticks the matching lines and fires their events.
 * Products and list lines are matched by exact name.
 */
#include "game/economy/GamePlayStore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/economy/CurrencyCounter.h"
#include "game/economy/GamePlayStoreInventory.h"
#include "game/economy/PurchasingTasks.h"
#include "game/frontend/SharedUI.h"

#include <algorithm>

namespace game {
namespace {

// Accepts a null parent and returns null for a missing child or component, so callers need a
// single check.
template <class T>
T* ChildComponent(engine::GameObject* parent, std::string_view name) {
    engine::GameObject* child = parent ? parent->Find(name) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
}

// Gives callers a lasting empty list to refer to when there is no inventory.
const std::vector<Product>& NoProducts() {
    static const std::vector<Product> none;
    return none;
}

} // namespace

void GamePlayStore::Reflect(engine::TypeBuilder<GamePlayStore>& t) {
    t.Field("items", &GamePlayStore::items)
        .Field("listItems", &GamePlayStore::listItems)
        .Field("_currentStoreType", &GamePlayStore::_currentStoreType)
        .Method("BuyItem", &GamePlayStore::BuyItem);
}

void GamePlayStore::Start() {
    if (GamePlayManager* manager = GamePlayManager::Instance) {
        _gamePlayStoreInventory = manager->gamePlayStoreInventory.Get();
        if (LevelBasedParams* level = manager->currentLevel.Get())
            _purchasingTasks = level->GetGameObject()->GetComponent<PurchasingTasks>();
    }
    SetStoreData();
    SetListData();
}

// Start calls this once; each further call would add another click listener to every slot's
// button.
void GamePlayStore::SetStoreData() {
    switch (_currentStoreType) {
    case StoreType::FoodStore: {
        const auto& foods = _gamePlayStoreInventory ? _gamePlayStoreInventory->foodsList : NoProducts();
        // Stops at the shorter of the two lists; slots beyond the catalogue keep what they were
        // authored with.
        for (size_t i = 0; i < items.size() && i < foods.size(); ++i) {
            engine::GameObject* slot = items[i].Get();
            if (!slot)
                continue;
            engine::GameObject* face = slot->GetTransform().ChildCount() > 0
                                           ? slot->GetTransform().GetChild(0)->GetGameObject()
                                           : nullptr;
            if (auto* text = ChildComponent<engine::Text>(face, "NameText"))
                text->SetText(foods[i].name);
            if (auto* text = ChildComponent<engine::Text>(face, "PriceText"))
                text->SetText(std::to_string(foods[i].price));
            if (auto* icon = ChildComponent<engine::Image>(face, "ItemIcon"))
                icon->SetSprite(foods[i].sprite);
            if (auto* button = slot->GetComponent<engine::Button>()) {
                engine::Ref<GamePlayStore> self(this);
                // The listener holds a Ref, not a bare this, because the button may outlive the
                // store. It keeps the index and looks the name up at click time, so it checks the
                // range again.
                button->onClick.AddListener([self, i] {
                    GamePlayStore* store = self.Get();
                    if (store && store->_gamePlayStoreInventory &&
                        i < store->_gamePlayStoreInventory->foodsList.size())
                        store->BuyItem(store->_gamePlayStoreInventory->foodsList[i].name);
                });
            }
        }
        break;
    }
    case StoreType::GiftStore:
        break;
    default:
        engine::Log::Error("GamePlayStore is empty SetStoreData()");
    }
}

// Line i of the list belongs to row i, the same pairing SetTaskStatus uses for the check marks.
void GamePlayStore::SetListData() {
    PurchasingTasks* list = _purchasingTasks.Get();
    if (!list)
        return;
    for (size_t i = 0; i < list->tasks.size() && i < listItems.size(); ++i)
        if (auto* text = ChildComponent<engine::Text>(listItems[i].Get(), "ItemName"))
            text->SetText(list->tasks[i].itemName);
}

void GamePlayStore::BuyItem(const std::string& name) {
    switch (_currentStoreType) {
    case StoreType::FoodStore:
        BuyCallBack(name, _gamePlayStoreInventory ? _gamePlayStoreInventory->foodsList : NoProducts());
        break;
    case StoreType::GiftStore:
        break;
    default:
        engine::Log::Error("GamePlayStore is empty BuyItem()");
    }
}

// Product names should be unique in the catalogue: the scan goes on after a match, and each entry
// with that name is charged separately.
void GamePlayStore::BuyCallBack(const std::string& name, const std::vector<Product>& list) {
    // A copy: a purchase's events may change what the list refers to.
    const std::vector<Product> products = list;
    for (const Product& product : products) {
        if (product.name != name)
            continue;
        // A balance equal to the price is enough: 300 coins buy a product of 300 and leave 0.
        if (GamePrefs::Coins() < product.price) {
            engine::Log::Info("Not Enough Coins for GamePlayStore");
            if (SharedUI* ui = SharedUI::Instance)
                ui->SubMenu(GamePrefs::NoCoins);
            continue;
        }
        if (CurrencyCounter* counter = CurrencyCounter::Instance)
            counter->UpdateCurrency(-product.price);
        else
            GamePrefs::SetCoins(std::max(0, GamePrefs::Coins() - product.price));
        // Comes after the debit, so purchase events already see the reduced balance.
        SetTaskStatus(product.name);
    }
}

void GamePlayStore::SetTaskStatus(const std::string& boughtItemName) {
    PurchasingTasks* list = _purchasingTasks.Get();
    if (!list)
        return;
    for (size_t i = 0; i < list->tasks.size(); ++i) {
        if (list->tasks[i].itemName != boughtItemName)
            continue;
        // Set before the events and the completion check, which has to count this line.
        list->tasks[i].isPurchased = true;
        // A line without a row is still marked as bought; it just has no check to show.
        if (i < listItems.size())
            if (engine::GameObject* check = listItems[i].Get() ? listItems[i]->Find("Check") : nullptr)
                check->SetActive(true);
        list->tasks[i].onItemPurchase.Invoke();
        // A handler may have destroyed the list. This check reads the reference anew and is false
        // when it is gone, so list is used below only while it exists.
        if (AreAllTasksCompleted()) {
            engine::Log::Info("PurchasingComplete");
            list->onPurchasingTasksCompletion.Invoke();
        }
        list = _purchasingTasks.Get(); // the events may end the level
        if (!list)
            return;
    }
}

// False without a list, but true for a list with no lines, as all_of is for an empty range.
bool GamePlayStore::AreAllTasksCompleted() const {
    const PurchasingTasks* list = _purchasingTasks.Get();
    return list && std::all_of(list->tasks.begin(), list->tasks.end(),
                               [](const PurchasingTasks::PurchasingEntity& e) { return e.isPurchased; });
}

} // namespace game
