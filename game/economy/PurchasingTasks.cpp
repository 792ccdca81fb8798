/*
 * Gives a level's events named methods for switching between the in-level store and the HUD, and
 * registers the shopping list's fields. Opening switches menus at once, while closing goes through
 * a delayed call. The purchase flags and events held here are driven by GamePlayStore.
 */
#include "game/economy/PurchasingTasks.h"

#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"

namespace game {

void PurchasingTasks::PurchasingEntity::Reflect(engine::TypeBuilder<PurchasingEntity>& t) {
    t.Field("storeType", &PurchasingEntity::storeType)
        .Field("itemName", &PurchasingEntity::itemName)
        .Field("isPurchased", &PurchasingEntity::isPurchased)
        .Field("onItemPurchase", &PurchasingEntity::onItemPurchase);
}

void PurchasingTasks::Reflect(engine::TypeBuilder<PurchasingTasks>& t) {
    t.Field("tasks", &PurchasingTasks::tasks)
        .Field("onPurchasingTasksCompletion", &PurchasingTasks::onPurchasingTasksCompletion)
        .Method("OpenGamePlayStore", &PurchasingTasks::OpenGamePlayStore)
        .Method("CloseGamePlayStore", &PurchasingTasks::CloseGamePlayStore)
        .Method("DelayToCloseGamePlayStore", &PurchasingTasks::DelayToCloseGamePlayStore);
}

// Does nothing when there is no SharedUI, as does the way back.
void PurchasingTasks::OpenGamePlayStore() {
    if (SharedUI* ui = SharedUI::Instance)
        ui->SwitchMenu(GamePrefs::GamePlayStore);
}

void PurchasingTasks::CloseGamePlayStore() {
    Invoke(&PurchasingTasks::DelayToCloseGamePlayStore, 1.0f);
}

// The delayed half of CloseGamePlayStore; it is registered too, so an event can call it directly
// to return without the wait.
void PurchasingTasks::DelayToCloseGamePlayStore() {
    if (SharedUI* ui = SharedUI::Instance)
        ui->SwitchMenu(GamePrefs::HUD);
}

} // namespace game
