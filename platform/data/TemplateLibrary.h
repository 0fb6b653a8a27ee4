#pragma once
// Internal to kd_data: the templates of a data folder, built from their files for one scene.
//
// Every template's root object and its components exist before any template is built, so that
// a field may name any template (or a component on its root), itself included. A template copy
// inside another template needs the copied one complete, so those are built first; a template
// that would copy itself, directly or through others, is reported. A library of templates that
// have passed these checks before may wait for its first lookup to be built at all.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/JsonSupport.h"

namespace kd {

class ComponentRegistry;
class FileReader;
class RunData;
class SceneObject;

class TemplateLibrary {
public:
    TemplateLibrary(const ComponentRegistry& registry, const RunData* runData);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    /// Adds template `name`, read from `file`; `value` must outlive Build. Before Build only.
    void Add(std::string name, std::string file, const Json& value);
    /// Builds every template added. Problems go to `errors`.
    void Build(DataErrors& errors);
    /// Instead of Add and Build: at the first Root, Acquire or Names, `add` adds every template
    /// and Build runs, its problems (of templates that passed Build before: none) logged.
    void BuildOnFirstUse(std::function<void(TemplateLibrary&)> add);

    /// The root of template `name` (complete once Build has returned), or null.
    SceneObject* Root(std::string_view name);
    /// The complete template `name`, to be copied; null, with `why` said, when there is no such
    /// template or when it is still being built (the copy would include it in itself).
    const SceneObject* Acquire(std::string_view name, std::string& why);
    /// The name of the template whose root is `root`, or "".
    std::string_view NameOf(const SceneObject& root) const;
    /// Every template name, in name order.
    std::vector<std::string_view> Names();

private:
    enum class State { kWaiting, kBuilding, kDone };
    struct Entry {
        std::string name;
        std::string file;
        const Json* value = nullptr;
        std::unique_ptr<SceneObject> root;
        std::unique_ptr<FileReader> reader;
        State state = State::kWaiting;
    };

    void Complete(Entry& entry);
    void BuildPending();

    const ComponentRegistry& registry_;
    const RunData* runData_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<const Entry*> building_;  // the chain of templates being built, outermost first
    DataErrors* errors_ = nullptr;        // set while Build runs
    std::function<void(TemplateLibrary&)> pending_;  // adds the templates of a build put off
};

}  // namespace kd
