#pragma once
// Everything a world needs to run the game, shared by the program, its tests and benchmarks:
// every library's types for the scene loader, the game's operations, the data folder, the
// animation sets, the world's systems and the progress record bound to the store.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/GameData.h"

namespace kd {

class AnimationLibrary;
class AnimationNames;
class CheckRecord;
class PreferenceStore;
class World;

class GameSetup {
public:
    /// Reads the data folder `dataDir` (scenes, templates, animations). Null with the problems
    /// in `errors` when anything in it is bad. With a `cacheDir`, files that the cache's
    /// CheckRecord says passed on this build are not checked again, and each scene and the
    /// templates are built only when first needed (GameData::LoadChecked).
    static std::unique_ptr<GameSetup> Open(const std::string& dataDir, DataErrors& errors,
                                           const std::string& cacheDir = {});
    /// Records in the cache that the data passed, when Open checked it with a `cacheDir`: once
    /// the start has succeeded, since a run that stops with an error writes nothing.
    void KeepCheckRecord() const;

    /// Prepares `world` to run the game on `store`: its systems, the store, the scene source,
    /// and the progress record filled from the store, before the first scene is made (so the
    /// castle and the hero start from the stored progress in the first scene too).
    /// `seed` seeds the effects' own generator, which never touches the game's random sequence.
    void Prepare(World& world, PreferenceStore& store, std::uint64_t seed) const;

    /// The loaded data: scenes, templates, run-wide objects.
    GameData& Data() const { return *data_; }

    ~GameSetup();

private:
    GameSetup();
    bool ReadAnimations(const std::string& dataDir, const DataFiles& files, DataErrors& errors);

    ComponentRegistry registry_;
    std::shared_ptr<AnimationLibrary> animations_;
    std::unique_ptr<AnimationNames> animationNames_;
    std::unique_ptr<GameData> data_;
    std::unique_ptr<CheckRecord> unrecordedPass_;  // null: nothing to record
};

/// Registers every platform and game type that data files may name.
void RegisterAllTypes(ComponentRegistry& registry);

}  // namespace kd
