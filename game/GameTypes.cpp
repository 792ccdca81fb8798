/*
 * Enters the game's listed components, data types, enumerations and one state behaviour in the
 * type registry, after the engine's own types. It is one straight list run once behind a static
 * flag, and each entry ties a C++ type to the string it is known by. The components all name
 * engine::Behaviour as their base, which is why the engine's registration has to run first.
 */
#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/animation/StateBehaviourTypes.h"
#include "engine/serialize/Reflect.h"
#include "game/activities/Assignment.h"
#include "game/activities/BallScript.h"
#include "game/activities/CheckAssignment.h"
#include "game/activities/CollisionDetection.h"
#include "game/activities/DanceCompetition.h"
#include "game/activities/KarateMatch.h"
#include "game/activities/DialoguesPanel.h"
#include "game/activities/MessageBehaviour.h"
#include "game/activities/MissDetector.h"
#include "game/activities/PhotoCapturing.h"
#include "game/activities/Quiz.h"
#include "game/activities/QuizDuster.h"
#include "game/activities/ScoreCheck.h"
#include "game/activities/SportCompetition.h"
#include "game/activities/SportsMatch.h"
#include "game/activities/SpyDetector.h"
#include "game/activities/TalkingPerson.h"
#include "game/activities/Tutorial.h"
#include "game/activities/TypeDialouge.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/CPHandler.h"
#include "game/ads/CP_Interstitial.h"
#include "game/ads/CP_Single.h"
#include "game/ads/Callbacks.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/LevelBasedParams.h"
#include "game/core/MissionObjectives.h"
#include "game/core/PickableItemsInventory.h"
#include "game/economy/CoinMove.h"
#include "game/economy/CurrencyCounter.h"
#include "game/economy/GamePlayCoinsStore.h"
#include "game/economy/GamePlayStore.h"
#include "game/economy/GamePlayStoreInventory.h"
#include "game/economy/PurchasingTasks.h"
#include "game/effects/AnimationEventTrigger.h"
#include "game/effects/CutSceneSkip.h"
#include "game/effects/ImageFader.h"
#include "game/effects/MovableTextEffect.h"
#include "game/effects/PopUpUI.h"
#include "game/effects/SceneEventTrigger.h"
#include "game/frontend/BGSound.h"
#include "game/frontend/CharacterSelection.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/OnClickEvents.h"
#include "game/frontend/OutlinerController.h"
#include "game/frontend/PlayerCustomization.h"
#include "game/frontend/PropProperties.h"
#include "game/frontend/SettingsScript.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/ShopsInventory.h"
#include "game/frontend/SoundController.h"
#include "game/player/CurveMovement.h"
#include "game/player/FollowAI.h"
#include "game/player/PlayGround.h"
#include "game/player/PlayerController.h"
#include "game/player/SpawnObject.h"
#include "game/player/SpawnObjectForTimeline.h"
#include "game/player/vPickupItem.h"

namespace game {

// Each type's fields and methods are in its own file (its static Reflect);
// this is only the list. Keep it grouped by folder.
void RegisterGameTypes() {
    // Later calls do nothing, so a second caller is harmless. The flag is a plain bool without a
    // lock, which fits the single call at start-up.
    static bool done = false;
    if (done)
        return;
    // Set ahead of the work, so a call that came back here during registration would return
    // instead of starting the list again.
    done = true;
    // Has to precede the list, since a base must be registered before the types built on it. A
    // game type derived from another game type would likewise have to come after that one; at
    // present they all derive straight from Behaviour, so the order within the list is free.
    engine::RegisterEngineTypes();
    using engine::RegisterComponent;
    using engine::RegisterData;

    // core
    RegisterData<MissionObjectives>("MissionObjectives");
    // Data types go through RegisterData, which takes no base, while components name theirs as the
    // second template argument.
    RegisterData<PickableItemsInventory>("PickableItemsInventory");
    // The string is what a type is found by, apart from the C++ name. Renaming a class is possible
    // with the string left as it is; changing the string cuts off content that uses the old one.
    RegisterComponent<GameManager, engine::Behaviour>("GameManager");
    RegisterComponent<GamePlayManager, engine::Behaviour>("GamePlayManager");
    RegisterComponent<LevelBasedParams, engine::Behaviour>("LevelBasedParams");
    RegisterComponent<GamePlayUIManager, engine::Behaviour>("GamePlayUIManager");
    RegisterComponent<Controls, engine::Behaviour>("Controls");

    // player
    RegisterComponent<PlayerController, engine::Behaviour>("PlayerController");
    RegisterComponent<vPickupItem, engine::Behaviour>("vPickupItem");
    // Enumerations stand next to the components of their folder. They may come before or after
    // them, as long as both are in before content is loaded.
    engine::EnumNames::Register<ItemType>({{"LeftHand", ItemType::LeftHand},
                                           {"RightHand", ItemType::RightHand},
                                           {"BothHands", ItemType::BothHands}});
    // LeftHand and RightHand are names in ItemType too. The enumeration is the template argument,
    // so each keeps its own set, and a name added to one is not known to the other.
    engine::EnumNames::Register<ItemParent>({{"RightHand", ItemParent::RightHand},
                                             {"LeftHand", ItemParent::LeftHand},
                                             {"Spine", ItemParent::Spine}});
    // A new enumerator needs a pair here as well, or it has no name that text could use.
    engine::EnumNames::Register<FollowingType>(
        {{"Player", FollowingType::Player}, {"Waypoints", FollowingType::Waypoints}});
    RegisterComponent<CurveMovement, engine::Behaviour>("CurveMovement");
    RegisterComponent<FollowAI, engine::Behaviour>("FollowAI");
    RegisterComponent<SpawnObject, engine::Behaviour>("SpawnObject");
    RegisterComponent<SpawnObjectForTimeline, engine::Behaviour>("SpawnObjectForTimeline");
    RegisterComponent<PlayGround, engine::Behaviour>("PlayGround");

    // activities
    engine::EnumNames::Register<TypeMessage>({{"Void", TypeMessage::Void},
                                              {"Bool", TypeMessage::Bool},
                                              {"Int", TypeMessage::Int},
                                              {"Float", TypeMessage::Float},
                                              {"String", TypeMessage::String}});
    // A state behaviour has its own register call and no base argument, so it must not be moved to
    // RegisterComponent with its neighbours.
    engine::RegisterStateBehaviour<MessageBehaviour>("MessageBehaviour");
    RegisterComponent<TalkingPerson, engine::Behaviour>("TalkingPerson");
    RegisterComponent<Quiz, engine::Behaviour>("Quiz");
    RegisterComponent<QuizDuster, engine::Behaviour>("QuizDuster");
    RegisterComponent<ScoreCheck, engine::Behaviour>("ScoreCheck");
    RegisterComponent<Assignment, engine::Behaviour>("Assignment");
    RegisterComponent<CheckAssignment, engine::Behaviour>("CheckAssignment");
    RegisterComponent<PhotoCapturing, engine::Behaviour>("PhotoCapturing");
    RegisterComponent<SpyDetector, engine::Behaviour>("SpyDetector");
    RegisterComponent<DialoguesPanel, engine::Behaviour>("DialoguesPanel");
    // The spelling is part of the registered name. Correcting it here alone would leave content
    // that says TypeDialouge without a match.
    RegisterComponent<TypeDialouge, engine::Behaviour>("TypeDialouge");
    RegisterComponent<Tutorial, engine::Behaviour>("Tutorial");
    // Each pair carries its value, so the order of the pairs need not follow the declaration of
    // the enumeration.
    engine::EnumNames::Register<BallType>(
        {{"SoccerBall", BallType::SoccerBall}, {"BasketBall", BallType::BasketBall}});
    RegisterComponent<SportsMatch, engine::Behaviour>("SportsMatch");
    RegisterComponent<BallScript, engine::Behaviour>("BallScript");
    RegisterComponent<SportCompetition, engine::Behaviour>("SportCompetition");
    RegisterComponent<MissDetector, engine::Behaviour>("MissDetector");
    RegisterComponent<DanceCompetition, engine::Behaviour>("DanceCompetition");
    RegisterComponent<CollisionDetection, engine::Behaviour>("CollisionDetection");
    RegisterComponent<KarateMatch, engine::Behaviour>("KarateMatch");

    // economy
    RegisterComponent<CurrencyCounter, engine::Behaviour>("CurrencyCounter");
    RegisterComponent<CoinMove, engine::Behaviour>("CoinMove");
    engine::EnumNames::Register<StoreType>(
        {{"FoodStore", StoreType::FoodStore}, {"GiftStore", StoreType::GiftStore}});
    // The inventory is registered as data, while GamePlayStore and GamePlayCoinsStore below are
    // components.
    RegisterData<GamePlayStoreInventory>("GamePlayStoreInventory");
    RegisterComponent<PurchasingTasks, engine::Behaviour>("PurchasingTasks");
    RegisterComponent<GamePlayStore, engine::Behaviour>("GamePlayStore");
    RegisterComponent<GamePlayCoinsStore, engine::Behaviour>("GamePlayCoinsStore");

    // effects
    RegisterComponent<ImageFader, engine::Behaviour>("ImageFader");
    RegisterComponent<SceneEventTrigger, engine::Behaviour>("SceneEventTrigger");
    RegisterComponent<AnimationEventTrigger, engine::Behaviour>("AnimationEventTrigger");
    RegisterComponent<MovableTextEffect, engine::Behaviour>("MovableTextEffect");
    RegisterComponent<PopUpUI, engine::Behaviour>("PopUpUI");
    RegisterComponent<CutSceneSkip, engine::Behaviour>("CutSceneSkip");

    // frontend
    RegisterComponent<SoundController, engine::Behaviour>("SoundController");
    RegisterComponent<BGSound, engine::Behaviour>("BGSound");
    RegisterComponent<SharedUI, engine::Behaviour>("SharedUI");
    RegisterComponent<MenusManager, engine::Behaviour>("MenusManager");
    RegisterComponent<OnClickEvents, engine::Behaviour>("OnClickEvents");
    RegisterComponent<LevelSelectionScript, engine::Behaviour>("LevelSelectionScript");
    RegisterComponent<SettingsScript, engine::Behaviour>("SettingsScript");
    // None has a pair like the real shops, so that it can be written out by name.
    engine::EnumNames::Register<ShopType>(
        {{"None", ShopType::None}, {"Dresses", ShopType::Dresses}, {"Hairs", ShopType::Hairs}});
    // Data again, in the middle of components: the groups follow the folders, not the kind of
    // type.
    RegisterData<ShopsInventory>("ShopsInventory");
    RegisterComponent<CharacterSelection, engine::Behaviour>("CharacterSelection");
    RegisterComponent<PlayerCustomization, engine::Behaviour>("PlayerCustomization");
    RegisterComponent<PropProperties, engine::Behaviour>("PropProperties");
    RegisterComponent<OutlinerController, engine::Behaviour>("OutlinerController");

    // ads
    RegisterComponent<AdmobManager, engine::Behaviour>("AdmobManager");
    RegisterComponent<Callbacks, engine::Behaviour>("Callbacks");
    RegisterComponent<RewardedAdsController, engine::Behaviour>("RewardedAdsController");
    RegisterComponent<CPHandler, engine::Behaviour>("CPHandler");
    // The underscore belongs to the registered name, here and in CP_Interstitial.
    RegisterComponent<CP_Single, engine::Behaviour>("CP_Single");
    RegisterComponent<CP_Interstitial, engine::Behaviour>("CP_Interstitial");
}

} // namespace game
