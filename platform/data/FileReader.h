#pragma once
// Internal to kd_data: builds the objects of one data file (a scene or a template) from its
// JSON, in two passes. The first makes every object, component and template copy with default
// field values; the second (Finish) reads the fields, when every object that a reference may
// name exists, and then checks each component's bounds.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/FieldReading.h"

namespace kd {

class Component;

class FileReader {
public:
    /// Objects nested deeper than this, template copies included, are refused.
    static constexpr int kMaxDepth = 64;
    /// A file whose objects, template copies included, would pass this count is refused.
    static constexpr std::size_t kMaxObjects = 100000;

    FileReader(std::string file, DataErrors& errors, const ComponentRegistry& registry,
               TemplateLibrary* templates, const RunData* runData);
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    /// The objects of a scene file's "objects" list; `value` must outlive Finish.
    std::vector<std::unique_ptr<SceneObject>> ReadScene(const Json& value);
    /// One object tree from an entry of "objects" or "children": a new object or a template
    /// copy. Null (reported) when the entry is not an object or the file grows too large.
    std::unique_ptr<SceneObject> ReadTree(const Json& value, const std::string& path, int depth);
    /// The name, tag, active flag, transform and components of `object`, from an object entry.
    void ReadShell(SceneObject& object, const Json& value, const std::string& path);
    /// The children of an object entry, added under `object`.
    void ReadChildren(SceneObject& object, const Json& value, const std::string& path, int depth);
    /// Reads the fields of every component made so far, with object paths starting at `roots`,
    /// then checks their bounds.
    void Finish(const std::vector<SceneObject*>& roots);

    const std::string& File() const { return file_; }

private:
    struct Pending {
        Component* component;
        const Json* fields;  // null when the entry gives none
        std::string path;    // of the component entry's fields
    };

    std::unique_ptr<SceneObject> ReadCopy(const Json& value, const std::string& path, int depth);
    void ReadIdentity(SceneObject& object, const Json& value, const std::string& path);
    void ReadTransform(SceneObject& object, const Json& value, const std::string& path);
    void ReadComponents(SceneObject& object, const Json& list, const std::string& path);
    void ReadOverrides(SceneObject& copy, const Json& list, const std::string& path,
                       std::string_view templateName);
    bool Room(std::size_t objects, int depth, const std::string& path);
    void Error(const std::string& path, std::string what) { scope_.Error(path, std::move(what)); }

    std::string file_;
    TemplateLibrary* templates_;
    ReadScope scope_;
    std::vector<Pending> pending_;
    std::size_t objects_ = 0;
    bool full_ = false;  // the object limit was reported
};

}  // namespace kd
