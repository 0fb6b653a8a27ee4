#include "platform/data/GameData.h"

#include <filesystem>
#include <utility>

#include "platform/FileContents.h"
#include "platform/Log.h"
#include "platform/data/FieldReading.h"
#include "platform/data/FileReader.h"
#include "platform/data/JsonSupport.h"
#include "platform/data/TemplateLibrary.h"

namespace kd {
namespace {

const std::string kManifest = "game.json";
const std::string kTemplateFolder = "templates/";

// Folders are dropped: "scenes/Boot.json" and "extra/Boot.json" both give "Boot". Different paths
// can therefore clash, which is why both readers below compare names.
std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// One entry of game.json's "runData", made with its default field values and kept in `runData`.
DataObject* MakeRunObject(const ComponentRegistry& registry, RunData& runData, const Json& entry,
                          const std::string& path, DataErrors& errors) {
    // An entry that is not an object leaves both pointers null, so it ends in the same error as a
    // missing or non-string name or type.
    const Json* name = entry.is_object() ? Member(entry, "name") : nullptr;
    const Json* type = entry.is_object() ? Member(entry, "type") : nullptr;
    if (name == nullptr || !name->is_string() || type == nullptr || !type->is_string()) {
        errors.Add(kManifest, path,
                   "expected a run-wide object, {\"name\": name, \"type\": type, \"fields\": "
                   "{...}}, found " +
                       Describe(entry));
        return nullptr;
    }
    // An unknown key is reported but does not stop the object from being made; the error alone
    // makes Load fail.
    CheckKeys(entry, {"name", "type", "fields"}, kManifest, path, "a run-wide object", errors);
    const std::string& typeName = type->get_ref<const std::string&>();
    auto object = registry.CreateData(typeName);
    if (object == nullptr) {
        errors.Add(kManifest, ChildPath(path, "type"),
                   "unknown run-wide type " + Quoted(typeName) +
                       Suggestion(typeName, registry.DataTypeNames()));
        return nullptr;
    }
    // Ownership goes to `runData`; the pointer that comes back is for filling in the fields later.
    // Null here means the name is taken, and the caller then leaves this entry out of its second
    // pass.
    DataObject* added = runData.Add(name->get<std::string>(), std::move(object));
    if (added == nullptr) {
        errors.Add(kManifest, ChildPath(path, "name"),
                   "a second run-wide object named " + Quoted(name->get<std::string>()));
    }
    return added;
}

}  // namespace

struct GameData::Files {
    struct File {
        std::string path;  // inside the data folder
        std::string name;  // of the scene or template
        Json value;
        std::string_view text;  // still to be read into `value`: "" once read (or for Load)

        // Reads `source` now, or keeps it to be read by the first Value().
        void Read(std::string_view source, bool later, DataErrors& errors) {
            if (later) {
                text = source;
            } else {
                ParseJson(path, source, value, errors);
            }
        }
        // The value, read from the text first if it was kept for later.
        const Json& Value() {
            if (!text.empty()) {
                DataErrors errors;
                ParseJson(path, std::exchange(text, {}), value, errors);
                if (!errors.Empty()) {
                    LogLine("keepdash: " + path + " no longer reads:\n" + errors.Text());
                }
            }
            return value;
        }
    };
    bool checked = false;  // by LoadChecked: files are read when needed
    Json manifest;
    // In the order of game.json: a scene's position here is the index used by SceneName,
    // BuildScene and firstLoads_.
    std::vector<File> scenes;
    std::vector<File> templates;
};

DataFiles ReadDataFolder(const std::string& folder, DataErrors& errors) {
    namespace fs = std::filesystem;
    DataFiles files;
    // Error codes are used in place of exceptions. A step of the walk that fails ends the loop and
    // is reported after it, with the files read so far still returned.
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        errors.Add(folder, "", "no data folder here");
        return files;
    }
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".json") {
            continue;
        }
        // The key is relative and uses '/' on every platform, so that it matches the paths written
        // in game.json and the template prefix: "data/scenes/Boot.json" below "data" becomes
        // "scenes/Boot.json".
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        std::string text;
        std::string why;
        if (!ReadFileContents(it->path().string(), text, why)) {
            errors.Add(relative, "", why);
            continue;
        }
        files.emplace(relative, std::move(text));
    }
    if (error) {
        errors.Add(folder, "", "cannot be read: " + error.message());
    }
    return files;
}

GameData::GameData(const ComponentRegistry& registry)
    : registry_(registry), files_(std::make_unique<Files>()) {}

// Defined where Files and TemplateLibrary are complete types, as the unique_ptr members need in
// order to delete them.
GameData::~GameData() = default;

std::unique_ptr<GameData> GameData::Load(const ComponentRegistry& registry, const DataFiles& files,
                                         DataErrors& errors, const SceneCheck& check) {
    std::unique_ptr<GameData> data(new GameData(registry));
    // A list of its own, so that the result depends on this load alone and not on what the
    // caller's list already held.
    DataErrors found;
    // Objects are built only from files that all parse, so that one broken file does not show
    // up again as a missing template in every scene.
    if (data->ReadFiles(files, found)) {
        data->MakeRunData(found);
        data->CheckScenes(found, check);
    }
    errors.Append(found);
    return found.Empty() ? std::move(data) : nullptr;
}

std::unique_ptr<GameData> GameData::LoadChecked(const ComponentRegistry& registry,
                                                DataFiles files) {
    std::unique_ptr<GameData> data(new GameData(registry));
    data->checkedTexts_ = std::move(files);
    data->files_->checked = true;
    DataErrors errors;
    if (!data->ReadFiles(data->checkedTexts_, errors)) {
        return nullptr;
    }
    data->MakeRunData(errors);
    data->firstLoads_.resize(static_cast<std::size_t>(data->SceneCount()));
    // What Template finds before the first load: scene 0's templates, as Load's.
    DataErrors none;  // a library built on first use reports to the log
    data->firstLoads_.front().templates = data->BuildTemplates(none);
    return errors.Empty() ? std::move(data) : nullptr;
}

bool GameData::ReadFiles(const DataFiles& files, DataErrors& errors) {
    const std::size_t before = errors.Count();
    if (!ReadManifest(files, errors)) {
        return false;
    }
    ReadScenes(files, errors);
    ReadTemplates(files, errors);
    return errors.Count() == before;
}

bool GameData::ReadManifest(const DataFiles& files, DataErrors& errors) {
    const auto manifest = files.find(kManifest);
    if (manifest == files.end()) {
        errors.Add(kManifest, "", "missing: the data folder needs a game.json listing the scenes");
        return false;
    }
    return ParseJson(kManifest, manifest->second, files_->manifest, errors);
}

void GameData::ReadScenes(const DataFiles& files, DataErrors& errors) {
    const Json& manifest = files_->manifest;
    const Json* scenes = manifest.is_object() ? Member(manifest, "scenes") : nullptr;
    if (scenes == nullptr || !scenes->is_array() || scenes->empty()) {
        errors.Add(kManifest, scenes == nullptr ? "" : "/scenes",
                   "game.json needs \"scenes\": a list of scene files, the boot scene first");
        return;
    }
    CheckKeys(manifest, {"scenes", "runData"}, kManifest, "", "game.json", errors);
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        const std::string where = ChildPath("/scenes", i);
        const auto file = entry.is_string() ? files.find(entry.get<std::string>()) : files.end();
        if (!entry.is_string()) {
            errors.Add(kManifest, where,
                       "expected the path of a scene file, found " + Describe(entry));
            continue;
        }
        if (file == files.end()) {
            errors.Add(kManifest, where,
                       "no file " + Quoted(entry.get<std::string>()) + " in the data folder");
            continue;
        }
        Files::File scene{file->first, Stem(file->first), nullptr, {}};
        for (const Files::File& other : files_->scenes) {
            if (other.name == scene.name) {
                errors.Add(kManifest, where, "a second scene named " + Quoted(scene.name));
            }
        }
        scene.Read(file->second, files_->checked, errors);
        files_->scenes.push_back(std::move(scene));
    }
}

void GameData::ReadTemplates(const DataFiles& files, DataErrors& errors) {
    for (const auto& [path, text] : files) {
        if (!path.starts_with(kTemplateFolder) || !path.ends_with(".json")) {
            continue;
        }
        Files::File entry{path, Stem(path), nullptr, {}};
        for (const Files::File& other : files_->templates) {
            if (other.name == entry.name) {
                errors.Add(path, "",
                           "a second template named " + Quoted(entry.name) + " (the first is " +
                               other.path + ")");
            }
        }
        entry.Read(text, files_->checked, errors);
        files_->templates.push_back(std::move(entry));
    }
}

void GameData::MakeRunData(DataErrors& errors) {
    const Json* list = Member(files_->manifest, "runData");
    if (list == nullptr) {
        return;
    }
    if (!list->is_array()) {
        errors.Add(kManifest, "/runData",
                   "expected a list of run-wide objects, found " + Describe(*list));
        return;
    }
    // All objects first, so that one may name another that comes later in the list.
    std::vector<std::pair<DataObject*, std::size_t>> made;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (DataObject* object =
                MakeRunObject(registry_, runData_, (*list)[i], ChildPath("/runData", i), errors)) {
            // The list index is kept because refused entries leave gaps: if entry 1 of three
            // fails, `made` holds indexes 0 and 2, and the fields must come from those entries.
            made.emplace_back(object, i);
        }
    }
    const ReadScope scope{kManifest, errors, registry_, nullptr, nullptr, &runData_};
    for (const auto& [object, index] : made) {
        DataObject& target = *object;
        ReadFields(scope, Member((*list)[index], "fields"),
                   ChildPath(ChildPath("/runData", index), "fields"), target.TypeName(),
                   [&target](FieldVisitor& visitor) { target.VisitFields(visitor); });
    }
}

void GameData::CheckScenes(DataErrors& errors, const SceneCheck& check) {
    DataErrors again;  // every scene's templates come from the same files: reported once
    for (int i = 0; i < SceneCount(); ++i) {
        SceneBuild& build = firstLoads_.emplace_back();
        build.templates = BuildTemplates(i == 0 ? errors : again);
        const std::size_t before = errors.Count();
        build.objects = BuildObjects(i, *build.templates, errors);
        build.made = true;
        const std::string& file = files_->scenes[static_cast<std::size_t>(i)].path;
        if (errors.Count() > before) {
            continue;  // already reported; what is left of it proves nothing
        }
        if (build.objects.empty()) {
            // A run would show nothing and never end.
            errors.Add(file, "/objects", "a scene needs at least one object");
        } else if (check) {
            check(i, file, build.objects, errors);
        }
    }
}

std::unique_ptr<TemplateLibrary> GameData::BuildTemplates(DataErrors& errors) const {
    auto templates = std::make_unique<TemplateLibrary>(registry_, &runData_);
    if (files_->checked) {
        templates->BuildOnFirstUse([this](TemplateLibrary& library) { AddTemplates(library); });
    } else {
        AddTemplates(*templates);
        templates->Build(errors);
    }
    return templates;
}

void GameData::AddTemplates(TemplateLibrary& templates) const {
    for (Files::File& file : files_->templates) {
        templates.Add(file.name, file.path, file.Value());
    }
}

std::vector<std::unique_ptr<SceneObject>> GameData::BuildObjects(int index,
                                                                 TemplateLibrary& templates,
                                                                 DataErrors& errors) const {
    Files::File& scene = files_->scenes[static_cast<std::size_t>(index)];
    FileReader reader(scene.path, errors, registry_, &templates, &runData_);
    return reader.ReadScene(scene.Value());
}

TemplateLibrary* GameData::CurrentTemplates() const {
    if (templates_ != nullptr || firstLoads_.empty()) {
        return templates_.get();
    }
    return firstLoads_.front().templates.get();
}

int GameData::SceneCount() const {
    return static_cast<int>(files_->scenes.size());
}

std::string GameData::SceneName(int index) const {
    return index >= 0 && index < SceneCount() ? files_->scenes[static_cast<std::size_t>(index)].name
                                              : std::string();
}

void GameData::BuildScene(World& world, int index) {
    if (index < 0 || index >= SceneCount()) {
        LogLine("keepdash: no scene " + std::to_string(index) + " in the data");
        return;
    }
    // Not made: the first load has taken the checked build already, or LoadChecked left it to
    // be made now.
    SceneBuild build = std::exchange(firstLoads_[static_cast<std::size_t>(index)], SceneBuild());
    if (!build.made) {
        DataErrors errors;
        if (build.templates == nullptr) {
            build.templates = BuildTemplates(errors);
        }
        build.objects = BuildObjects(index, *build.templates, errors);
        if (!errors.Empty()) {
            LogLine("keepdash: scene " + Quoted(SceneName(index)) + " not loaded:\n" +
                    errors.Text());
            return;
        }
    }
    // The old scene is gone already (World::LoadScene unloads first), so its templates may go.
    templates_ = std::move(build.templates);
    world.AddAll(std::move(build.objects));
}

const SceneObject* GameData::Template(std::string_view name) const {
    TemplateLibrary* templates = CurrentTemplates();
    return templates != nullptr ? templates->Root(name) : nullptr;
}

SceneText GameData::Write(const std::vector<const SceneObject*>& roots) const {
    WriteNames names;
    // The library is looked up once, when the lambda is made; the pointer stays good because
    // `names` does not outlive this call. Without a library, each root gets an empty template
    // name.
    names.templateName = [templates = CurrentTemplates()](const SceneObject& root) {
        return templates != nullptr ? templates->NameOf(root) : std::string_view();
    };
    names.dataName = [this](const void* object) { return runData_.NameOf(object); };
    return WriteScene(roots, names);
}

}  // namespace kd
