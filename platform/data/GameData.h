#pragma once
// The game's data folder as the world's scene source.
//
//   game.json         the scene list (boot scene first) and the run-wide objects
//   scenes/*.json     the scenes game.json lists; a scene's name is its file name without .json
//   templates/*.json  one template each, named by its file name without .json
//
// Loading reads and checks everything at once: every file, every template and every scene is
// built, so that a bad file is reported before the first frame, never in play. Each scene is
// built with templates of its own, and that checked build is what the scene's first BuildScene
// adds (a scene is built once at start, not twice); every later BuildScene of a scene makes it
// anew from its data, with fresh templates. The run-wide objects are made once and kept for the
// whole run. docs/DATA.md describes the format.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/RunData.h"
#include "platform/data/SceneWriter.h"

namespace kd {

class TemplateLibrary;

/// File texts by path inside the data folder, with '/' between folders ("scenes/Boot.json").
using DataFiles = std::map<std::string, std::string>;

/// Every *.json file below `folder`. A missing folder or an unreadable file is reported.
DataFiles ReadDataFolder(const std::string& folder, DataErrors& errors);

class GameData final : public SceneSource {
public:
    /// A check of a whole scene that only the game knows (what its boot scene must hold), run on
    /// the objects of scene `index` of `file` as Load builds them; it adds its problems to
    /// `errors`. No step of any object has run. These are the objects that the scene's first
    /// BuildScene adds: a check reads them and leaves them as it found them.
    using SceneCheck = std::function<void(int index, const std::string& file,
                                          const std::vector<std::unique_ptr<SceneObject>>& objects,
                                          DataErrors& errors)>;

    /// Checks `files`, makes the run-wide objects and keeps each scene's checked build for its
    /// first load (held until then). Null, with every problem in `errors`, when anything is
    /// wrong; a template's problem is reported once, not once per scene. `registry` must
    /// outlive the result.
    /// A scene file with no objects is a problem too; `check`, when given, runs on every scene.
    static std::unique_ptr<GameData> Load(const ComponentRegistry& registry, const DataFiles& files,
                                          DataErrors& errors, const SceneCheck& check = {});
    /// The data that Load makes of `files` when they have passed Load's checks, and the game's,
    /// on this very build before (CheckRecord says so): they are not checked again, and nothing
    /// is built until it is needed; each scene's file is read at its first BuildScene, the
    /// templates at the first lookup of one. Null when the manifest, the list of files it names
    /// or the run-wide data no longer read; a scene or template that no longer reads is logged.
    static std::unique_ptr<GameData> LoadChecked(const ComponentRegistry& registry,
                                                 DataFiles files);
    ~GameData() override;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    int SceneCount() const override;
    /// The file name of scene `index` without .json; "" when out of range.
    std::string SceneName(int index) const override;
    /// Adds scene `index` with World::AddAll, so every object exists before the first creation
    /// step; its templates replace the previous ones. The scene's first call adds the objects
    /// and templates that Load built and checked, untouched since; every later call makes them
    /// anew from the data. Data that Load checked never fails here; should it fail, the problems
    /// are logged and nothing is added.
    void BuildScene(World& world, int index) override;

    /// The run-wide objects: made by Load, kept until this is destroyed, untouched by scenes.
    RunData& Run() { return runData_; }
    const RunData& Run() const { return runData_; }
    /// The template of the scene built last (before any: of scene 0's first load), or null.
    const SceneObject* Template(std::string_view name) const;
    /// `roots` as scene data, naming this data's templates and run-wide objects.
    SceneText Write(const std::vector<const SceneObject*>& roots) const;

private:
    struct Files;
    // A scene's objects with the templates they were built from (and may name).
    struct SceneBuild {
        std::unique_ptr<TemplateLibrary> templates;
        std::vector<std::unique_ptr<SceneObject>> objects;
        bool made = false;  // the objects are built (and checked); else only the templates may be
    };
    explicit GameData(const ComponentRegistry& registry);
    bool ReadFiles(const DataFiles& files, DataErrors& errors);
    bool ReadManifest(const DataFiles& files, DataErrors& errors);
    void ReadScenes(const DataFiles& files, DataErrors& errors);
    void ReadTemplates(const DataFiles& files, DataErrors& errors);
    void AddTemplates(TemplateLibrary& templates) const;
    void MakeRunData(DataErrors& errors);
    void CheckScenes(DataErrors& errors, const SceneCheck& check);
    std::unique_ptr<TemplateLibrary> BuildTemplates(DataErrors& errors) const;
    std::vector<std::unique_ptr<SceneObject>> BuildObjects(int index, TemplateLibrary& templates,
                                                           DataErrors& errors) const;
    TemplateLibrary* CurrentTemplates() const;

    const ComponentRegistry& registry_;
    std::unique_ptr<Files> files_;
    DataFiles checkedTexts_;  // by LoadChecked: the texts its files are read from when needed
    RunData runData_;
    std::vector<SceneBuild> firstLoads_;  // by scene; emptied by the scene's first BuildScene
    std::unique_ptr<TemplateLibrary> templates_;  // of the scene built last
};

}  // namespace kd
