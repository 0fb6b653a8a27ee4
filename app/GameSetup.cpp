#include "app/GameSetup.h"

#include "game/GameRegistry.h"
#include "game/SaveScript.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Tone.h"
#include "platform/fx/EffectsSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/graphics/BlobShadow.h"
#include "platform/graphics/DirectionalLight.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

void RegisterAllTypes(ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
    registry.Register<RigidBody>();
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<Joint>();
    registry.Register<MeshRenderer>();
    registry.Register<Material>();
    registry.Register<BlobShadow>();
    registry.Register<DirectionalLight>();
    registry.Register<Animator>();
    registry.Register<ParticleSystem>();
    registry.Register<Canvas>();
    registry.Register<Widget>();
    registry.Register<Label>();
    registry.Register<FilledImage>();
    registry.Register<Button>();
    registry.Register<Tone>();
    RegisterGameComponents(registry);
}

std::unique_ptr<GameSetup> GameSetup::Open(const std::string& dataDir, DataErrors& errors) {
    std::unique_ptr<GameSetup> setup(new GameSetup());
    RegisterAllTypes(setup->registry_);
    RegisterGameOperations();
    setup->data_ = GameData::Open(setup->registry_, dataDir, errors);
    if (setup->data_ == nullptr) {
        return nullptr;
    }
    auto animations = std::make_shared<AnimationLibrary>();
    const std::string animationFile = dataDir + "/animations/characters.json";
    std::string error;
    if (!animations->LoadFile(animationFile, error)) {
        // The library's message starts with the file; the error list adds it itself.
        const std::string prefix = animationFile + ": ";
        errors.Add(animationFile, "",
                   error.starts_with(prefix) ? error.substr(prefix.size()) : error);
        return nullptr;
    }
    setup->animations_ = std::move(animations);
    return setup;
}

void GameSetup::Prepare(World& world, PreferenceStore& store, std::uint64_t seed) const {
    world.SetPreferences(&store);
    world.AddSystem(std::make_unique<UiSystem>());
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<AnimationSystem>(animations_));
    world.AddSystem(std::make_unique<EffectsSystem>(seed));
    SoundSystem::Install(world);
    world.SetSceneSource(data_.get());
    for (const std::string_view name : data_->Run().Names()) {
        if (auto* progress = data_->Run().Find<SaveScript>(name)) {
            progress->Bind(store);
            progress->Load();
        }
    }
}

}  // namespace kd
