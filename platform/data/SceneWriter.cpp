/*
 * Turns scene objects into indented JSON text. All objects below the roots are first indexed by
 * path; then each tree is walked, with one visitor giving every component field its member and
 * another turning the field's value into JSON. Reference fields go back to the shared writer,
 * which picks a path, a template name or null and counts the inexact ones. The finished value is
 * then laid out as text, and the count is read once the last root is done.
 */
#include "platform/data/SceneWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/SceneObject.h"
#include "platform/data/JsonSupport.h"

namespace kd {
namespace {

// The shortest decimal that reads back as the same float, so that 0.3f is written as 0.3.
Json Number(float value) {
    char text[32];
    // to_chars writes no terminator, but strtod needs one; the buffer's last byte was held back
    // for it.
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = '\0';
    // The detour through text matters because JSON numbers are doubles: 0.3f widened directly
    // would print as 0.30000001192092896.
    return std::strtod(text, nullptr);
}

// Euler angles come back from a quaternion with float noise; 1/10000 of a degree is below any
// pose that matters, and 89.99999 reads better as 90.
Json Degrees(float value) {
    double rounded = std::round(static_cast<double>(value) * 1e4) / 1e4;
    // Rounding can reach a full turn: 359.99997 becomes 360.0 and is written as 0. The comparison
    // with 0.0 also holds for negative zero, so its sign is dropped.
    if (rounded >= 360.0 || rounded == 0.0) {
        rounded = 0.0;
    }
    return rounded;
}

template <class V>
Json Numbers(const V& vector) {
    Json list = Json::array();
    for (int i = 0; i < V::length(); ++i) {
        list.push_back(Number(vector[i]));
    }
    return list;
}

// Carries what the whole write shares: the path of each object, how many objects have each path,
// and the count of inexact references. The index is filled in the constructor, before any object
// is written, because a field may refer to an object that comes later in the file.
class Writer {
public:
    Writer(const std::vector<const SceneObject*>& roots, const WriteNames& names) : names_(names) {
        for (const SceneObject* root : roots) {
            Index(*root, "");
        }
    }

    Json Object(const SceneObject& object);
    Json Reference(const SceneObject* target, std::string_view component);
    std::string_view DataName(const void* target) const {
        return names_.dataName ? names_.dataName(target) : std::string_view();
    }
    void Inexact() { ++inexact_; }
    std::size_t InexactCount() const { return inexact_; }

private:
    void Index(const SceneObject& object, const std::string& parent) {
        // Names are joined with slashes from the root down, so Hand below Arm below Robot gets
        // Robot/Arm/Hand.
        const std::string path = parent.empty() ? object.Name() : parent + "/" + object.Name();
        paths_.emplace(&object, path);
        // Two siblings of the same name bring this to 2, which is how Unique learns that the path
        // is ambiguous.
        ++uses_[path];
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            Index(object.Child(i), path);
        }
    }
    // A path is exact only if every leading part of it is unique too. With two roots A, of which
    // one has a child B, A/B is counted once but A twice, so A/B is refused. For A/B/C the loop
    // checks A and A/B, and the last line checks the whole.
    bool Unique(const std::string& path) const {
        if (path.empty()) {
            return false;
        }
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (Uses(path.substr(0, slash)) != 1) {
                return false;
            }
        }
        return Uses(path) == 1;
    }
    int Uses(const std::string& path) const {
        const auto it = uses_.find(path);
        return it == uses_.end() ? 0 : it->second;
    }

    // Held by reference, so the names passed in must outlive the writer.
    const WriteNames& names_;
    std::map<const SceneObject*, std::string> paths_;
    std::map<std::string, int> uses_;
    std::size_t inexact_ = 0;
};

// Writes whatever single field is visited into `out`.
class ValueWriter final : public FieldVisitor {
public:
    ValueWriter(Writer& writer, Json& out) : writer_(writer), out_(out) {}

    // The field's name goes unused in these overloads: out_ is already the slot to fill, be it an
    // object member or a list element.
    void Visit(std::string_view, bool& value) override { out_ = value; }
    void Visit(std::string_view, int& value) override { out_ = value; }
    void Visit(std::string_view, float& value) override { out_ = Number(value); }
    void Visit(std::string_view, std::string& value) override { out_ = value; }
    void Visit(std::string_view, Vec2& value) override { out_ = Numbers(value); }
    void Visit(std::string_view, Vec3& value) override { out_ = Numbers(value); }
    void Visit(std::string_view, Vec4& value) override { out_ = Numbers(value); }
    void Visit(std::string_view, RotationField value) override {
        const Vec3 degrees = EulerAngles(*value.rotation);
        out_ = Json::array({Degrees(degrees.x), Degrees(degrees.y), Degrees(degrees.z)});
    }
    void Visit(std::string_view, ObjectRef& value) override {
        out_ = writer_.Reference(value.Get(), {});
    }
    void Visit(std::string_view, ComponentRefField value) override {
        const SceneObject* object = value.object->Get();
        // An unset reference is fully described by null, so it is not counted as inexact.
        if (object == nullptr || *value.component == nullptr) {
            out_ = nullptr;
            return;
        }
        // The short form names the first component that fits; any other needs its type.
        std::string_view type;
        for (const auto& component : object->Components()) {
            if (value.accepts(component.get())) {
                if (component.get() != *value.component) {
                    type = (*value.component)->TypeName();
                }
                // The first fit settles it. If it is the target itself, type stays empty, and an
                // empty type makes Reference write the short form.
                break;
            }
        }
        out_ = writer_.Reference(object, type);
    }
    void Visit(std::string_view, DataRefField value) override {
        const std::string_view name =
            *value.target != nullptr ? writer_.DataName(*value.target) : std::string_view();
        if (name.empty()) {
            // Null is exact for an unset field; only a target that is set but has no name loses
            // information and is counted.
            if (*value.target != nullptr) {
                writer_.Inexact();
            }
            out_ = nullptr;
        } else {
            out_ = name;
        }
    }
    void Visit(std::string_view, ListField& list) override {
        out_ = Json::array();
        for (std::size_t i = 0; i < list.Size(); ++i) {
            Json element;
            // Each element gets a writer of its own, bound to a local slot, so elements take the
            // same route as single fields, references and nested lists included.
            ValueWriter writer(writer_, element);
            list.VisitElement(i, writer);
            out_.push_back(std::move(element));
        }
    }

private:
    Writer& writer_;
    Json& out_;
};

// Writes each visited field into the member of its name.
class FieldsWriter final : public UniformFieldVisitor<FieldsWriter> {
public:
    FieldsWriter(Writer& writer, Json& out) : writer_(writer), out_(out) {}

private:
    friend class UniformFieldVisitor<FieldsWriter>;
    template <class T>
    void Field(std::string_view name, T& value) {
        // operator[] adds a null member when the name is new, and the writer fills it in place.
        // That reference must be used at once: ordered JSON keeps its members in a vector, so
        // adding the next one may move them.
        ValueWriter writer(writer_, out_[std::string(name)]);
        writer.Visit(name, value);
    }

    Writer& writer_;
    Json& out_;
};

// Builds one object and, by recursion, everything below it. The members appear in the file in the
// order they are assigned here. Visiting the component fields may call back into Reference, so the
// inexact count can grow while this runs.
Json Writer::Object(const SceneObject& object) {
    Json out = Json::object();
    out["name"] = object.Name();
    out["tag"] = object.Tag();
    out["active"] = object.ActiveSelf();
    // RotationField holds a pointer, so the rotation needs a named local to point at. Using
    // ValueWriter gives the transform the same rounded Euler degrees as any rotation field.
    Quat rotation = object.LocalRotation();
    Json rotationValue;
    ValueWriter(*this, rotationValue).Visit("rotation", RotationField{&rotation});
    out["transform"] = Json{{"position", Numbers(object.LocalPosition())},
                            {"rotation", std::move(rotationValue)},
                            {"scale", Numbers(object.LocalScale())}};
    Json components = Json::array();
    for (const auto& component : object.Components()) {
        Json fields = Json::object();
        FieldsWriter writer(*this, fields);
        component->VisitFields(writer);
        components.push_back(Json{{"type", component->TypeName()}, {"fields", std::move(fields)}});
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        children.push_back(Object(object.Child(i)));
    }
    out["children"] = std::move(children);
    return out;
}

// Tries a path among the written objects first, then the caller's template name, and falls back to
// null. A bare target becomes a string such as "Robot/Arm", or an object with a "template" member;
// when a component type is given, the result is an object that also has a "component" member.
Json Writer::Reference(const SceneObject* target, std::string_view component) {
    if (target == nullptr) {
        return nullptr;
    }
    Json reference;
    if (const auto path = paths_.find(target); path != paths_.end()) {
        if (!Unique(path->second)) {
            // The shared path is still written, since it says more than null would.
            Inexact();
        }
        reference = component.empty() ? Json(path->second)
                                      : Json{{"object", path->second}, {"component", component}};
    } else if (const std::string_view name =
                   names_.templateName ? names_.templateName(*target) : std::string_view();
               !name.empty()) {
        reference = component.empty() ? Json{{"template", name}}
                                      : Json{{"template", name}, {"component", component}};
    } else {
        Inexact();
        reference = nullptr;
    }
    return reference;
}

// Indented like Json::dump(2), but a list of plain values stays on one line: vectors and
// colours read as [1.0, 2.0, 3.0].
void Print(const Json& value, int indent, std::string& out) {
    const auto newline = [&out](int spaces) {
        out += '\n';
        out.append(static_cast<std::size_t>(spaces), ' ');
    };
    const auto plain = [](const Json& element) { return !element.is_structured(); };
    // Empty containers skip the two indented branches: an empty object reaches the final dump as
    // {}, and an empty list comes out of the one-line branch as [].
    if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ",";
            first = false;
            newline(indent + 2);
            // Wrapping the key in a Json string gives it quotes and escapes. The replace handler
            // substitutes invalid UTF-8, where the default one would throw.
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
            Print(member, indent + 2, out);
        }
        newline(indent);
        out += '}';
    } else if (value.is_array() && !value.empty() &&
               !std::all_of(value.begin(), value.end(), plain)) {
        // One object or list among the elements is enough to put every element on a line of its
        // own, plain ones included.
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i == 0 ? "" : ",";
            newline(indent + 2);
            Print(value[i], indent + 2, out);
        }
        newline(indent);
        out += ']';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ", ") +
                   value[i].dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

SceneText WriteScene(const std::vector<const SceneObject*>& roots, const WriteNames& names) {
    Writer writer(roots, names);
    Json objects = Json::array();
    for (const SceneObject* root : roots) {
        objects.push_back(writer.Object(*root));
    }
    // A braced pair that starts with a string becomes an object member, so this is an object with
    // the single key "objects".
    const Json scene{{"objects", std::move(objects)}};
    SceneText text;
    Print(scene, 0, text.json);
    text.json += '\n';
    // Read after the loop, as each Object call may have raised the count.
    text.inexactReferences = writer.InexactCount();
    return text;
}

}  // namespace kd
