/*
 * Names the game's own types to a component registry and registers its operations, so that data
 * files and scripts can refer to both by name. GameSetup::Open has both done before it reads the
 * data folder, the types first; RegisterAllTypes puts the platform's types into the same registry
 * just ahead of these. The two lists hold no logic of their own.
 */
#include "app/GameRegistry.h"

#include "abilities/AbilityManager.h"
#include "abilities/ComboRefsManager.h"
#include "abilities/EnemySelectorController.h"
#include "abilities/RefController.h"
#include "abilities/ShockWaveController.h"
#include "abilities/VacuumController.h"
#include "castle/ArcherController.h"
#include "castle/ArrowController.h"
#include "castle/BallistaController.h"
#include "castle/CannonBallController.h"
#include "castle/CannonController.h"
#include "castle/CastleManager.h"
#include "castle/CastlePartController.h"
#include "enemies/BodyController.h"
#include "enemies/CharacterManager.h"
#include "enemies/CopyMotion.h"
#include "enemies/EnemyArcherController.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyTrollController.h"
#include "enemies/MaskController.h"
#include "enemies/RagdollLimbsController.h"
#include "environment/ObstacleController.h"
#include "game/GameManager.h"
#include "game/GoalGuideController.h"
#include "game/LevelSummary.h"
#include "game/PauseController.h"
#include "game/SceneLoadManager.h"
#include "game/SoundSwitchController.h"
#include "game/TutorialController.h"
#include "game/UtilScript.h"
#include "gamebase/SaveScript.h"
#include "hero/CircleController.h"
#include "hero/HeroMovementController.h"
#include "pickups/CoinManager.h"
#include "pickups/DropKeeperController.h"
#include "pickups/RewardManager.h"
#include "platform/data/ComponentRegistry.h"
#include "spawning/SpawnManager.h"

namespace kd {

// The registry belongs to one GameSetup, so this runs for each setup that is opened, not once for
// the process. A new behaviour needs its header above and a line here before a scene or template
// can hold it.
void RegisterGameComponents(ComponentRegistry& registry) {
    // The progress record goes in through RegisterData, not Register: it lives among the run-wide
    // objects, where GameSetup::Prepare finds it, binds it to the store and loads it.
    registry.RegisterData<SaveScript>();
    registry.Register<SceneLoadManager>();
    registry.Register<GameManager>();
    registry.Register<GoalGuideController>();
    registry.Register<LevelSummary>();
    registry.Register<HeroMovementController>();
    registry.Register<CircleController>();
    registry.Register<EnemyController>();
    registry.Register<EnemyArcherController>();
    registry.Register<EnemyTrollController>();
    registry.Register<MaskController>();
    registry.Register<BodyController>();
    registry.Register<CharacterManager>();
    registry.Register<RagdollLimbsController>();
    registry.Register<CopyMotion>();
    registry.Register<CastleManager>();
    registry.Register<CastlePartController>();
    registry.Register<ArrowController>();
    registry.Register<CannonBallController>();
    registry.Register<ArcherController>();
    registry.Register<BallistaController>();
    registry.Register<CannonController>();
    registry.Register<SpawnManager>();
    registry.Register<CoinManager>();
    registry.Register<DropKeeperController>();
    registry.Register<RewardManager>();
    registry.Register<AbilityManager>();
    registry.Register<VacuumController>();
    registry.Register<ShockWaveController>();
    registry.Register<ComboRefsManager>();
    registry.Register<RefController>();
    registry.Register<EnemySelectorController>();
    registry.Register<ObstacleController>();
    registry.Register<PauseController>();
    registry.Register<TutorialController>();
    registry.Register<SoundSwitchController>();
}

// Takes no registry: operations are reached through static calls on Operations, not through a
// setup's own object. Input scripts use that route too, as ApplyWindowAction invokes
// "PauseController.TogglePause" by its text.
void RegisterGameOperations() {
    RegisterGameManagerOperations();
    RegisterHeroOperations();
    RegisterCastleOperations();
    RegisterAbilityOperations();
    RegisterSelectorOperations();
    RegisterCharacterOperations();
    UtilScript::RegisterOperations();
    RegisterPauseOperations();
    RegisterTutorialOperations();
    RegisterSoundSwitchOperations();
}

}  // namespace kd
