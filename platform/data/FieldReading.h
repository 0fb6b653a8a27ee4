#pragma once
// Internal to kd_data: reading field values from JSON through the components' own field lists
// (VisitFields), with every reference resolved and every wrong value, or value out of its
// declared bounds, reported.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Fields.h"
#include "platform/data/JsonSupport.h"

namespace kd {

class ComponentRegistry;
class RunData;
class SceneObject;
class TemplateLibrary;

/// What the references of one file can reach, and where its problems go.
struct ReadScope {
    const std::string& file;
    DataErrors& errors;
    const ComponentRegistry& registry;
    /// The file's top-level objects, which object paths start from; null where no scene object
    /// may be named (run-wide objects).
    const std::vector<SceneObject*>* roots = nullptr;
    TemplateLibrary* templates = nullptr;
    const RunData* runData = nullptr;
    /// The same roots by name, with how many share it: paths start here without a scan.
    const std::unordered_map<std::string_view, std::pair<SceneObject*, int>>* rootsByName = nullptr;

    void Error(const std::string& path, std::string what) const;
};

/// Reads `value` into whatever single field is visited; the visited name is not used.
class ValueReader final : public FieldVisitor {
public:
    ValueReader(const ReadScope& scope, const Json& value, std::string path)
        : scope_(scope), value_(value), path_(std::move(path)) {}

    void Visit(std::string_view name, bool& value) override;
    void Visit(std::string_view name, int& value) override;
    void Visit(std::string_view name, float& value) override;
    void Visit(std::string_view name, std::string& value) override;
    void Visit(std::string_view name, Vec2& value) override;
    void Visit(std::string_view name, Vec3& value) override;
    void Visit(std::string_view name, Vec4& value) override;
    void Visit(std::string_view name, RotationField value) override;
    void Visit(std::string_view name, ObjectRef& value) override;
    void Visit(std::string_view name, ComponentRefField value) override;
    void Visit(std::string_view name, DataRefField value) override;
    void Visit(std::string_view name, ListField& value) override;

private:
    template <int N>
    bool ReadNumbers(float (&out)[N]);
    /// The object a reference names; null (reported) when it names nothing. `component` gets the
    /// "component" member's text, when the form allows one.
    SceneObject* ResolveObject(std::string* component);
    SceneObject* ResolveTemplate(const Json& named, const std::string& where) const;
    SceneObject* ResolvePath(std::string_view text, const std::string& path);
    void NoObject(const std::string& path, const std::string& walked, std::string_view name,
                  const SceneObject* parent) const;
    void Wrong(std::string_view expected) const;

    const ReadScope& scope_;
    const Json& value_;
    std::string path_;
};

/// Reads an object of fields by name into a component or data object: every declared field
/// whose name is a member of `fields` (null: none) is read, the rest keep their values; members
/// that name no declared field are reported as unknown fields of `owner`, and so is every bound
/// a declaration states that its field's value breaks.
void ReadFields(const ReadScope& scope, const Json* fields, const std::string& path,
                std::string_view owner, const std::function<void(FieldVisitor&)>& visitFields);

}  // namespace kd
