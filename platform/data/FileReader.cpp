/*
 * Builds the trees of scene objects that one JSON file describes, in two passes. ReadTree recurses
 * through the entries, making plain objects or, through ReadCopy, clones of templates, and the
 * components that entries name are queued in pending_. Finish then reads their fields, when all
 * the trees exist, so a reference may name an object that comes later in the file. The queue
 * points into both the JSON and the trees, so both must stay alive until Finish is done. A bad
 * entry is reported and left out, and the rest is still read.
 */
#include "platform/data/FileReader.h"

#include <algorithm>
#include <map>

#include "platform/SceneObject.h"
#include "platform/data/BoundsReport.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/TemplateLibrary.h"

namespace kd {
namespace {

const std::vector<std::string_view> kObjectKeys{"name",      "tag",        "active",
                                                "transform", "components", "children"};
// A copy adds "template" to the keys of a plain object, and its "components" entries set fields on
// components it already has instead of adding new ones.
const std::vector<std::string_view> kCopyKeys{"template",  "name",       "tag",     "active",
                                              "transform", "components", "children"};
const std::vector<std::string_view> kTransformKeys{"position", "rotation", "scale"};
const std::vector<std::string_view> kComponentKeys{"type", "fields"};

std::size_t CountObjects(const SceneObject& object) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        count += CountObjects(object.Child(i));
    }
    return count;
}

int Height(const SceneObject& object) {
    int below = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        below = std::max(below, Height(object.Child(i)));
    }
    return below + 1;
}

}  // namespace

// scope_ is given the member file_, as the parameter has been moved from by then. Its roots start
// as null and are set only for the span of Finish, so an object path read outside it would be
// refused.
FileReader::FileReader(std::string file, DataErrors& errors, const ComponentRegistry& registry,
                       TemplateLibrary* templates, const RunData* runData)
    : file_(std::move(file)), templates_(templates), scope_{file_,   errors,    registry,
                                                            nullptr, templates, runData} {}

std::vector<std::unique_ptr<SceneObject>> FileReader::ReadScene(const Json& value) {
    std::vector<std::unique_ptr<SceneObject>> trees;
    if (!value.is_object()) {
        Error("", "expected a scene, {\"objects\": [...]}, found " + Describe(value));
        return trees;
    }
    CheckKeys(value, {"objects"}, file_, "", "a scene file", scope_.errors);
    const Json* objects = Member(value, "objects");
    if (objects == nullptr) {
        Error("", "a scene file needs \"objects\": [...]");
        return trees;
    }
    if (!objects->is_array()) {
        Error("/objects", "expected a list of objects, found " + Describe(*objects));
        return trees;
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        if (auto tree = ReadTree((*objects)[i], ChildPath("/objects", i), 1)) {
            trees.push_back(std::move(tree));
        }
    }
    std::vector<SceneObject*> roots;
    roots.reserve(trees.size());
    for (const auto& tree : trees) {
        roots.push_back(tree.get());
    }
    Finish(roots);
    return trees;
}

std::unique_ptr<SceneObject> FileReader::ReadTree(const Json& value, const std::string& path,
                                                  int depth) {
    if (!value.is_object()) {
        Error(path, "expected an object, found " + Describe(value));
        return nullptr;
    }
    if (value.contains("template")) {
        return ReadCopy(value, path, depth);
    }
    // Asked before anything is created: this also stops the recursion at kMaxDepth levels, however
    // deep the JSON goes.
    if (!Room(1, depth, path)) {
        return nullptr;
    }
    auto object = std::make_unique<SceneObject>();
    ReadShell(*object, value, path);
    ReadChildren(*object, value, path, depth);
    return object;
}

void FileReader::ReadShell(SceneObject& object, const Json& value, const std::string& path) {
    CheckKeys(value, kObjectKeys, file_, path, "an object", scope_.errors);
    ReadIdentity(object, value, path);
    if (const Json* components = Member(value, "components")) {
        ReadComponents(object, *components, ChildPath(path, "components"));
    }
}

void FileReader::ReadChildren(SceneObject& object, const Json& value, const std::string& path,
                              int depth) {
    const Json* children = Member(value, "children");
    if (children == nullptr) {
        return;
    }
    const std::string listPath = ChildPath(path, "children");
    if (!children->is_array()) {
        Error(listPath, "expected a list of objects, found " + Describe(*children));
        return;
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        if (auto child = ReadTree((*children)[i], ChildPath(listPath, i), depth + 1)) {
            object.AddChild(std::move(child));
        }
    }
}

void FileReader::Finish(const std::vector<SceneObject*>& roots) {
    std::unordered_map<std::string_view, std::pair<SceneObject*, int>> byName;
    for (SceneObject* root : roots) {
        // try_emplace keeps the first root of a name, and the count starts at 0 because the
        // increment below runs for every root. Two roots named "Lamp" end as the first one with a
        // count of 2, which ResolvePath refuses as ambiguous. The keys are views of the names, so
        // no root may be renamed while the map is in use.
        auto& [first, count] = byName.try_emplace(root->Name(), root, 0).first->second;
        (void)first;
        ++count;
    }
    scope_.roots = &roots;
    scope_.rootsByName = &byName;
    for (const Pending& pending : pending_) {
        Component& component = *pending.component;
        ReadFields(scope_, pending.fields, pending.path, component.TypeName(),
                   [&component](FieldVisitor& visitor) { component.VisitFields(visitor); });
    }
    // Kept apart from the loop above so that every queued component has its final field values
    // before the first CheckBounds runs.
    for (const Pending& pending : pending_) {
        BoundsReporter reporter(scope_, pending.path);
        pending.component->CheckBounds(reporter);
    }
    pending_.clear();
    // These point at the caller's list and at the local map, which is destroyed on return.
    scope_.roots = nullptr;
    scope_.rootsByName = nullptr;
}

// ---- pieces of an object entry ----------------------------------------------------------

std::unique_ptr<SceneObject> FileReader::ReadCopy(const Json& value, const std::string& path,
                                                  int depth) {
    CheckKeys(value, kCopyKeys, file_, path, "a template copy", scope_.errors);
    // ReadTree comes here only when the key is present, hence no test for null.
    const Json& named = *Member(value, "template");
    const std::string namePath = ChildPath(path, "template");
    if (!named.is_string()) {
        Error(namePath, "expected a template name, found " + Describe(named));
        return nullptr;
    }
    if (templates_ == nullptr) {
        Error(namePath, "no template can be copied here");
        return nullptr;
    }
    std::string why;
    const SceneObject* original = templates_->Acquire(named.get<std::string>(), why);
    if (original == nullptr) {
        Error(namePath, why);
        return nullptr;
    }
    // Room is needed for the whole clone, and asked before it is made. A template of height 2
    // copied at depth 3 reaches down to level 3 + 2 - 1 = 4.
    if (!Room(CountObjects(*original), depth + Height(*original) - 1, path)) {
        return nullptr;
    }
    // What the entry gives is laid over the clone, so whatever it leaves out stays as the template
    // has it.
    auto copy = original->CloneTree();
    ReadIdentity(*copy, value, path);
    if (const Json* overrides = Member(value, "components")) {
        ReadOverrides(*copy, *overrides, ChildPath(path, "components"), named.get<std::string>());
    }
    ReadChildren(*copy, value, path, depth);
    return copy;
}

void FileReader::ReadIdentity(SceneObject& object, const Json& value, const std::string& path) {
    if (const Json* name = Member(value, "name")) {
        // Starts from the present name because ValueReader leaves its target alone on a wrong
        // type: the object then keeps the name it had. The tag and the active flag work the same
        // way.
        std::string text = object.Name();
        const std::string namePath = ChildPath(path, "name");
        ValueReader(scope_, *name, namePath).Visit("name", text);
        if (text.find('/') != std::string::npos) {
            Error(namePath, "a name cannot hold '/', which separates the names in object paths");
        } else {
            object.SetName(std::move(text));
        }
    }
    if (const Json* tag = Member(value, "tag")) {
        std::string text = object.Tag();
        ValueReader(scope_, *tag, ChildPath(path, "tag")).Visit("tag", text);
        object.SetTag(std::move(text));
    }
    if (const Json* active = Member(value, "active")) {
        bool flag = object.ActiveSelf();
        ValueReader(scope_, *active, ChildPath(path, "active")).Visit("active", flag);
        object.SetActive(flag);
    }
    if (const Json* transform = Member(value, "transform")) {
        ReadTransform(object, *transform, ChildPath(path, "transform"));
    }
}

void FileReader::ReadTransform(SceneObject& object, const Json& value, const std::string& path) {
    if (!value.is_object()) {
        Error(path, "expected {\"position\", \"rotation\", \"scale\"}, found " + Describe(value));
        return;
    }
    CheckKeys(value, kTransformKeys, file_, path, "a transform", scope_.errors);
    // Read into copies of the present values, so a part that is missing or wrong is written back
    // unchanged: {"position": [1, 2, 3]} on a template copy keeps the template's rotation and
    // scale.
    Vec3 position = object.LocalPosition();
    Quat rotation = object.LocalRotation();
    Vec3 scale = object.LocalScale();
    if (const Json* member = Member(value, "position")) {
        ValueReader(scope_, *member, ChildPath(path, "position")).Visit("position", position);
    }
    if (const Json* member = Member(value, "rotation")) {
        ValueReader(scope_, *member, ChildPath(path, "rotation"))
            .Visit("rotation", RotationField{&rotation});
    }
    if (const Json* member = Member(value, "scale")) {
        ValueReader(scope_, *member, ChildPath(path, "scale")).Visit("scale", scale);
    }
    object.SetLocalPosition(position);
    object.SetLocalRotation(rotation);
    object.SetLocalScale(scale);
}

void FileReader::ReadComponents(SceneObject& object, const Json& list, const std::string& path) {
    if (!list.is_array()) {
        Error(path, "expected a list of components, found " + Describe(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string entryPath = ChildPath(path, i);
        if (!entry.is_object()) {
            Error(entryPath, "expected a component, {\"type\": name, \"fields\": {...}}, found " +
                                 Describe(entry));
            continue;
        }
        CheckKeys(entry, kComponentKeys, file_, entryPath, "a component", scope_.errors);
        const Json* type = Member(entry, "type");
        if (type == nullptr || !type->is_string()) {
            Error(type == nullptr ? entryPath : ChildPath(entryPath, "type"),
                  type == nullptr ? "a component needs a \"type\""
                                  : "expected a component type name, found " + Describe(*type));
            continue;
        }
        const std::string& name = type->get_ref<const std::string&>();
        auto component = scope_.registry.CreateComponent(name);
        if (component == nullptr) {
            Error(ChildPath(entryPath, "type"),
                  "unknown component type " + Quoted(name) +
                      Suggestion(name, scope_.registry.ComponentTypeNames()));
            continue;
        }
        Component& added = object.AddComponent(std::move(component));
        // The object owns the component by now and the queue holds only its address. The fields
        // wait for Finish, as they may refer to objects not yet made. An entry without "fields" is
        // queued with null, so that its bounds are checked as well.
        pending_.push_back(
            Pending{&added, Member(entry, "fields"), ChildPath(entryPath, "fields")});
    }
}

// Sets fields on components that the top object of the clone already has. Entries are matched by
// type and order: the second entry for a type sets the second component of that type. Components
// that no entry matches are not queued, so Finish neither reads nor checks them.
void FileReader::ReadOverrides(SceneObject& copy, const Json& list, const std::string& path,
                               std::string_view templateName) {
    if (!list.is_array()) {
        Error(path, "expected a list of components to set, found " + Describe(list));
        return;
    }
    std::map<std::string, std::size_t, std::less<>> seen;  // entries so far, per type
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const std::string entryPath = ChildPath(path, i);
        const Json* type = entry.is_object() ? Member(entry, "type") : nullptr;
        if (type == nullptr || !type->is_string()) {
            Error(entryPath,
                  "expected a component to set, {\"type\": name, \"fields\": {...}}, "
                  "found " +
                      Describe(entry));
            continue;
        }
        CheckKeys(entry, kComponentKeys, file_, entryPath, "a component", scope_.errors);
        const std::string& name = type->get_ref<const std::string&>();
        // The number of earlier entries for this type, which is the index of the component to set;
        // a name not seen yet starts at 0.
        const std::size_t wanted = seen[name]++;
        std::size_t index = 0;
        Component* match = nullptr;
        for (const auto& component : copy.Components()) {
            // index rises only when the type name matches, since && stops before it otherwise.
            // With wanted at 1 and components BoxCollider, Rigidbody, BoxCollider, the first is
            // passed over at index 0, Rigidbody is not counted and the last matches at index 1.
            if (component->TypeName() == name && index++ == wanted) {
                match = component.get();
                break;
            }
        }
        if (match == nullptr) {
            Error(ChildPath(entryPath, "type"),
                  "template " + Quoted(templateName) +
                      (wanted == 0 ? " has no " + name + " to set"
                                   : " has only " + std::to_string(wanted) + " " + name));
            continue;
        }
        pending_.push_back(Pending{match, Member(entry, "fields"), ChildPath(entryPath, "fields")});
    }
}

// Reserves places for `objects` more objects that reach down to level `depth`, and counts them
// only when it returns true. Exactly kMaxDepth levels and kMaxObjects objects are still allowed.
bool FileReader::Room(std::size_t objects, int depth, const std::string& path) {
    if (depth > kMaxDepth) {
        Error(path, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return false;
    }
    if (objects_ + objects > kMaxObjects) {
        // Reported once per reader, so a huge file does not repeat the error for each refused
        // entry. full_ silences only the message: the sum is tested anew on later calls, and a
        // small entry can still fit after a large template copy was refused.
        if (!full_) {
            Error(path, "more than " + std::to_string(kMaxObjects) + " objects in one file");
        }
        full_ = true;
        return false;
    }
    objects_ += objects;
    return true;
}

}  // namespace kd
