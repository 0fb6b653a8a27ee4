/*
 * Turns the template files of a data folder into root objects in two passes. Build first makes
 * each root and reads its shell, then Complete fills in children and finishes the references. A
 * copy met on the way goes through Acquire, which completes the wanted template first, so the
 * order of building follows the copies and not only the names. The state of each entry and the
 * building_ chain stop that recursion at a cycle.
 */
#include "platform/data/TemplateLibrary.h"

#include <utility>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/data/FileReader.h"

namespace kd {

TemplateLibrary::TemplateLibrary(const ComponentRegistry& registry, const RunData* runData)
    : registry_(registry), runData_(runData) {}

// Defined here, where SceneObject and FileReader are complete types, as the unique_ptr members of
// Entry need.
TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::Add(std::string name, std::string file, const Json& value) {
    Entry entry;
    entry.name = name;
    entry.file = std::move(file);
    entry.value = &value;
    // When the name is already taken, emplace leaves the first entry as it is.
    entries_.emplace(std::move(name), std::move(entry));
}

void TemplateLibrary::Build(DataErrors& errors) {
    errors_ = &errors;
    // Every root with its components first, so that any field may name any template.
    for (auto& [name, entry] : entries_) {
        entry.root = std::make_unique<SceneObject>(entry.name);
        entry.reader = std::make_unique<FileReader>(entry.file, errors, registry_, this, runData_);
        const Json& value = *entry.value;
        if (!value.is_object()) {
            errors.Add(entry.file, "", "expected a template, one object, found " + Describe(value));
            // Done keeps Complete away from the unusable value. The bare root stays, so lookups by
            // this name still find an object.
            entry.state = State::kDone;
        } else if (value.contains("template")) {
            errors.Add(entry.file, "/template",
                       "a template file holds an object of its own, not a copy of a template");
            entry.state = State::kDone;
        } else {
            entry.reader->ReadShell(*entry.root, value, "");
        }
    }
    for (auto& [name, entry] : entries_) {
        Complete(entry);
    }
    errors_ = nullptr;
}

void TemplateLibrary::BuildOnFirstUse(std::function<void(TemplateLibrary&)> add) {
    pending_ = std::move(add);
}

void TemplateLibrary::BuildPending() {
    if (!pending_) {
        return;
    }
    // Emptied before the build starts, because Names, Root and Acquire call BuildPending again and
    // would otherwise start the same build anew.
    const std::function<void(TemplateLibrary&)> add = std::exchange(pending_, nullptr);
    add(*this);
    DataErrors errors;
    Build(errors);
    if (!errors.Empty()) {
        LogLine("keepdash: the templates no longer build:\n" + errors.Text());
    }
}

void TemplateLibrary::Complete(Entry& entry) {
    if (entry.state != State::kWaiting || entry.reader == nullptr) {
        return;
    }
    entry.state = State::kBuilding;
    building_.push_back(&entry);
    entry.reader->ReadChildren(*entry.root, *entry.value, "", 1);
    entry.reader->Finish({entry.root.get()});
    building_.pop_back();
    entry.reader.reset();
    entry.state = State::kDone;
}

SceneObject* TemplateLibrary::Root(std::string_view name) {
    BuildPending();
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.root.get();
}

const SceneObject* TemplateLibrary::Acquire(std::string_view name, std::string& why) {
    BuildPending();
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        why = "no template " + Quoted(name) + Suggestion(name, Names());
        return nullptr;
    }
    Entry& entry = it->second;
    Complete(entry);
    if (entry.state == State::kBuilding) {
        std::string chain;
        bool inCycle = false;
        // Templates outside the cycle are skipped. With c copying a and a and b copying each
        // other, building_ holds c, a, b when a is asked for again, and the message ends in "a ->
        // b -> a".
        for (const Entry* outer : building_) {
            inCycle = inCycle || outer == &entry;
            if (inCycle) {
                chain += outer->name + " -> ";
            }
        }
        why = "template " + Quoted(name) + " includes itself: " + chain + entry.name;
        return nullptr;
    }
    return entry.root.get();
}

// Needs no BuildPending: until a build has run there are no roots to match.
std::string_view TemplateLibrary::NameOf(const SceneObject& root) const {
    for (const auto& [name, entry] : entries_) {
        if (entry.root.get() == &root) {
            return name;
        }
    }
    return {};
}

std::vector<std::string_view> TemplateLibrary::Names() {
    BuildPending();
    std::vector<std::string_view> names;
    names.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace kd
