#include "app/GameSetup.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "app/GameRegistry.h"
#include "enemies/CharacterManager.h"
#include "game/GameManager.h"
#include "game/SceneLoadManager.h"
#include "gamebase/GameSounds.h"
#include "gamebase/SaveScript.h"
#include "platform/Sound.h"
#include "platform/World.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Melody.h"
#include "platform/audio/Tone.h"
#include "platform/data/BoundsCheck.h"
#include "platform/data/CheckRecord.h"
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
    registry.Register<Melody>();
    RegisterGameComponents(registry);
}

namespace {

// The scene that the boot scene's loader asks for.
constexpr std::string_view kMainScene = "Main Scene";
constexpr std::string_view kAnimationFile = "animations/characters.json";

template <class T>
bool HoldsLive(const SceneObject& object) {
    if (!object.ActiveSelf()) {
        return false;
    }
    if (object.GetComponent<T>() != nullptr) {
        return true;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (HoldsLive<T>(object.Child(i))) {
            return true;
        }
    }
    return false;
}

template <class T>
bool AnyHoldsLive(const std::vector<std::unique_ptr<SceneObject>>& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const auto& o) { return HoldsLive<T>(*o); });
}

// A boot scene that loads nothing would show an empty screen for ever (a first scene that is the
// main scene itself needs no loader), and a main scene without its game manager plays no level.
void CheckScene(int index, const std::string& file,
                const std::vector<std::unique_ptr<SceneObject>>& objects, DataErrors& errors) {
    if (std::filesystem::path(file).stem() == kMainScene) {
        if (!AnyHoldsLive<GameManager>(objects)) {
            errors.Add(file, "/objects",
                       "the main scene plays no level: it needs an active object with a "
                       "GameManager");
        }
    } else if (index == 0 && !AnyHoldsLive<SceneLoadManager>(objects)) {
        errors.Add(file, "/objects",
                   "the boot scene (the first of game.json's scenes) loads nothing: it needs an "
                   "active object with a SceneLoadManager");
    }
}

bool HasChildNamed(const SceneObject& object, std::string_view name) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (object.Child(i).Name() == name) {
            return true;
        }
    }
    return false;
}

// A sound the game plays without a recipe would be silence, which nobody would notice in a test.
// (Without the whole template the game plays silent, and says so.)
// True when none is missing.
bool CheckSoundRecipes(const GameData& data, DataErrors& errors) {
    const SceneObject* sounds = data.Template("Sounds");
    if (sounds == nullptr) {
        return true;
    }
    bool whole = true;
    auto expect = [&](std::string_view name) {
        if (!HasChildNamed(*sounds, name)) {
            whole = false;
            errors.Add("templates/Sounds.json", "/children",
                       "has no child named '" + std::string(name) +
                           "': the game plays that sound, so it needs a recipe");
        }
    };
    std::for_each(sounds::kAll.begin(), sounds::kAll.end(), expect);
    std::for_each(sounds::kMusic.begin(), sounds::kMusic.end(), expect);
    return whole;
}

bool HasScene(const GameData& data, std::string_view name) {
    for (int i = 0; i < data.SceneCount(); ++i) {
        if (data.SceneName(i) == name) {
            return true;
        }
    }
    return false;
}

// The loader's view of the animation library: which sets exist and which triggers they take.
class LibraryNames final : public AnimationNames {
public:
    // Keeps a reference, not a copy, so the library has to outlive this object. GameSetup declares
    // animations_ before animationNames_ and therefore destroys it later.
    explicit LibraryNames(const AnimationLibrary& library) : library_(library) {}
    bool HasSet(std::string_view set) const override { return library_.FindSet(set) != nullptr; }
    bool HasTrigger(std::string_view set, std::string_view trigger) const override {
        // An unknown set answers false, just as an unknown trigger in a known set does.
        const AnimationSet* found = library_.FindSet(set);
        return found != nullptr && found->TriggerIndex(trigger) != Transition::kNoTrigger;
    }

private:
    const AnimationLibrary& library_;
};

}  // namespace

// Defined here because the header only forward-declares AnimationNames, and the unique_ptr member
// needs the complete type to delete it.
GameSetup::GameSetup() = default;
GameSetup::~GameSetup() = default;

// The animations first: the scenes' bounds checks look up the sets they name. A bad animation
// file does not keep the scenes from being checked, so that every problem is reported at once.
std::unique_ptr<GameSetup> GameSetup::Open(const std::string& dataDir, DataErrors& errors,
                                           const std::string& cacheDir) {
    std::unique_ptr<GameSetup> setup(new GameSetup());
    RegisterAllTypes(setup->registry_);
    RegisterGameOperations();
    // A list of the folder's own: `errors` may hold others already, and only the folder's say
    // that there is nothing to load. They follow the animations' in the report.
    DataErrors folderErrors;
    const DataFiles files = ReadDataFolder(dataDir, folderErrors);
    const bool animationsRead = setup->ReadAnimations(dataDir, files, errors);
    errors.Append(folderErrors);
    if (!folderErrors.Empty()) {
        return nullptr;
    }
    auto record = std::make_unique<CheckRecord>(cacheDir, dataDir, files);
    if (animationsRead && record->Passed()) {
        // A copy: should the manifest no longer read, the files are checked after all.
        setup->data_ = GameData::LoadChecked(setup->registry_, files);
        if (setup->data_ != nullptr) {
            return setup;
        }
    }
    setup->data_ = GameData::Load(setup->registry_, files, errors, CheckScene);
    if (setup->data_ == nullptr || !animationsRead) {
        return nullptr;
    }
    if (!HasScene(*setup->data_, kMainScene)) {
        errors.Add("game.json", "/scenes",
                   "no scene named '" + std::string(kMainScene) +
                       "' (a file scenes/Main Scene.json), which the boot scene loads");
        return nullptr;
    }
    if (!CheckSoundRecipes(*setup->data_, errors)) {
        return nullptr;
    }
    setup->unrecordedPass_ = std::move(record);
    return setup;
}

// From the folder's text when it was read, so that the file is read once.
bool GameSetup::ReadAnimations(const std::string& dataDir, const DataFiles& files,
                               DataErrors& errors) {
    const std::string path = dataDir + "/" + std::string(kAnimationFile);
    auto animations = std::make_shared<AnimationLibrary>();
    const auto text = files.find(std::string(kAnimationFile));
    const bool read = text != files.end() ? animations->LoadText(text->second, path, errors)
                                          : animations->LoadFile(path, errors);
    if (!read) {
        return false;
    }
    animations_ = std::move(animations);
    animationNames_ = std::make_unique<LibraryNames>(*animations_);
    registry_.SetAnimationNames(animationNames_.get());
    return true;
}

void GameSetup::KeepCheckRecord() const {
    if (unrecordedPass_ != nullptr) {
        unrecordedPass_->KeepPassed();
    }
}

void GameSetup::Prepare(World& world, PreferenceStore& store, std::uint64_t seed) const {
    world.SetPreferences(&store);
    world.AddSystem(std::make_unique<UiSystem>());
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<AnimationSystem>(animations_));
    world.AddSystem(std::make_unique<EffectsSystem>(seed));
    RagdollCount::Install(world);
    SoundSystem::Install(world);
    world.SetSceneSource(data_.get());
    for (const std::string_view name : data_->Run().Names()) {
        // Names that yield no SaveScript are skipped. Bind comes before Load because Load takes no
        // argument and depends on the store bound to it.
        if (auto* progress = data_->Run().Find<SaveScript>(name)) {
            progress->Bind(store);
            progress->Load();
        }
    }
}

}  // namespace kd
