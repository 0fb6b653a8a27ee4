/*
 * Turns JSON values into the typed fields of components and run-wide objects. ReadFields hands a
 * FieldsReader to the owner's field walk, and each declared field that has a member in the JSON
 * gets a ValueReader, which checks the form of the value before it writes. References are resolved
 * on the spot through the ReadScope, so the objects they name must exist before the walk starts. A
 * refused single value leaves its field as it was, and the reading goes on with the problem noted
 * in the scope's errors.
 */
#include "platform/data/FieldReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "platform/SceneObject.h"
#include "platform/data/BoundsReport.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/RunData.h"
#include "platform/data/TemplateLibrary.h"

namespace kd {
namespace {

constexpr const char* kObjectForms = "an object path, {\"template\": name} or null";
constexpr const char* kComponentForms =
    "an object path, {\"object\": path, \"component\": type}, {\"template\": name} or null";

// Judges the double before it is narrowed, since converting one beyond float's range is undefined
// behaviour. 1e39 is refused; 1e-50 passes and is rounded to zero, as only the size of a number is
// limited, not its precision.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// Expects a JSON integer. Non-negative numbers from a parsed file are stored as unsigned and are
// compared as such: read as a signed 64-bit number, 18446744073709551615 would turn into -1 and
// pass.
bool FitsInt(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    }
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// Reads a component's or data object's fields by name: each declared field from the member of
// its name, when there is one, then judged by the bounds its declaration states. A field's
// value is final once read (no other field's reading changes it), so one walk does both.
class FieldsReader final : public UniformFieldVisitor<FieldsReader> {
public:
    FieldsReader(const ReadScope& scope, const Json* fields, const std::string& path)
        : UniformFieldVisitor(true),
          scope_(scope),
          fields_(fields),
          path_(path),
          reporter_(scope, path),
          bounds_(reporter_) {}

    const std::vector<std::string>& Declared() const { return declared_; }

private:
    friend class UniformFieldVisitor<FieldsReader>;
    template <class T>
    void Field(std::string_view name, T& value) {
        // A call with a bound in force judges the value as it now stands, read from the file or
        // left at its default. It comes ahead of the null test so that bounds hold for a component
        // without "fields" too, and returns before the name is listed a second time.
        if (const FieldBound* bound = Bound()) {
            bounds_.Check(name, value, *bound);
            return;
        }
        // Listed before the member is looked up: a field that the file leaves out is still
        // declared, and can be suggested for a misspelt key.
        declared_.emplace_back(name);
        if (fields_ == nullptr) {
            return;
        }
        const auto member = fields_->find(name);
        if (member != fields_->end()) {
            ValueReader reader(scope_, *member, ChildPath(path_, name));
            reader.Visit(name, value);
        }
    }

    const ReadScope& scope_;
    const Json* fields_;
    const std::string& path_;
    // Must stay declared before bounds_, which is built from it: members are initialised in the
    // order of their declaration.
    BoundsReporter reporter_;
    DeclaredBounds bounds_;
    std::vector<std::string> declared_;
};

}  // namespace

void ReadScope::Error(const std::string& path, std::string what) const {
    errors.Add(file, path, std::move(what));
}

// ---- plain values -----------------------------------------------------------------------

void ValueReader::Wrong(std::string_view expected) const {
    scope_.Error(path_, "expected " + std::string(expected) + ", found " + Describe(value_));
}

void ValueReader::Visit(std::string_view, bool& value) {
    if (value_.is_boolean()) {
        value = value_.get<bool>();
    } else {
        Wrong("true or false");
    }
}

void ValueReader::Visit(std::string_view, int& value) {
    // A number written as 3.0 is stored as a floating-point value, so it is refused here even
    // though it is whole.
    if (!value_.is_number_integer()) {
        Wrong("a whole number");
    } else if (!FitsInt(value_)) {
        scope_.Error(path_, Describe(value_) + " is out of range for a whole number");
    } else {
        value = static_cast<int>(value_.get<std::int64_t>());
    }
}

void ValueReader::Visit(std::string_view, float& value) {
    if (!value_.is_number()) {
        Wrong("a number");
    } else if (!FitsFloat(value_.get<double>())) {
        scope_.Error(path_, Describe(value_) + " is out of range for a number");
    } else {
        value = static_cast<float>(value_.get<double>());
    }
}

void ValueReader::Visit(std::string_view, std::string& value) {
    if (value_.is_string()) {
        value = value_.get<std::string>();
    } else {
        Wrong("a string");
    }
}

// Checks the form of the whole list first, then the range of each number, so [1, "a", 3] is
// reported at the list and [1, 1e39, 3] at its element 1. On false `out` may be partly filled;
// callers read into a local array and touch the field only on true.
template <int N>
bool ValueReader::ReadNumbers(float (&out)[N]) {
    bool numbers = value_.is_array() && value_.size() == N;
    for (std::size_t i = 0; numbers && i < N; ++i) {
        numbers = value_[i].is_number();
    }
    if (!numbers) {
        Wrong("a list of " + std::to_string(N) + " numbers");
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const double number = value_[i].get<double>();
        if (!FitsFloat(number)) {
            scope_.Error(ChildPath(path_, i),
                         Describe(value_[i]) + " is out of range for a number");
            return false;
        }
        out[i] = static_cast<float>(number);
    }
    return true;
}

void ValueReader::Visit(std::string_view, Vec2& value) {
    float v[2];
    if (ReadNumbers(v)) {
        value = Vec2(v[0], v[1]);
    }
}

void ValueReader::Visit(std::string_view, Vec3& value) {
    float v[3];
    if (ReadNumbers(v)) {
        value = Vec3(v[0], v[1], v[2]);
    }
}

void ValueReader::Visit(std::string_view, Vec4& value) {
    float v[4];
    if (ReadNumbers(v)) {
        value = Vec4(v[0], v[1], v[2], v[3]);
    }
}

void ValueReader::Visit(std::string_view, RotationField value) {
    float v[3];
    if (ReadNumbers(v)) {
        *value.rotation = EulerRotation(Vec3(v[0], v[1], v[2]));
    }
}

void ValueReader::Visit(std::string_view, ListField& list) {
    const std::size_t fixed = list.FixedSize();
    if (!value_.is_array()) {
        Wrong(fixed == 0 ? "a list" : "a list of " + std::to_string(fixed));
        return;
    }
    // Gives the list the file's length before any element is read, and refuses a length that a
    // fixed-size list cannot take. From here on a bad element does not undo the others: its slot
    // keeps what Resize left there.
    if (!list.Resize(value_.size())) {
        Wrong("a list of exactly " + std::to_string(list.Size()));
        return;
    }
    for (std::size_t i = 0; i < value_.size(); ++i) {
        ValueReader element(scope_, value_[i], ChildPath(path_, i));
        list.VisitElement(i, element);
    }
}

// ---- references -------------------------------------------------------------------------

void ValueReader::Visit(std::string_view, ObjectRef& value) {
    // An explicit null clears the reference, while a name that resolves to nothing has been
    // reported by ResolveObject and leaves the field alone.
    if (value_.is_null()) {
        value = ObjectRef();
    } else if (SceneObject* object = ResolveObject(nullptr)) {
        value = ObjectRef(object);
    }
}

// Sets object and component together, or neither when something is wrong. With a "component"
// given, the first component of that type name decides; without one, the first that the field
// accepts is taken, in the order of Components(). So a field of an abstract type such as Collider
// can be given just an object path.
void ValueReader::Visit(std::string_view, ComponentRefField field) {
    if (value_.is_null()) {
        *field.object = ObjectRef();
        *field.component = nullptr;
        return;
    }
    std::string wanted;
    SceneObject* object = ResolveObject(&wanted);
    if (object == nullptr) {
        return;
    }
    const std::string fieldType = scope_.registry.NameOf(field.type);
    for (const auto& component : object->Components()) {
        if (!wanted.empty() && component->TypeName() != wanted) {
            continue;
        }
        if (field.accepts(component.get())) {
            *field.object = ObjectRef(object);
            *field.component = component.get();
            return;
        }
        // The named type was found but does not suit the field. Going on would end in the message
        // that the object has no such component, which would be false.
        if (!wanted.empty()) {
            scope_.Error(path_, Quoted(object->Name()) + "'s " + wanted + " is not a " + fieldType);
            return;
        }
    }
    scope_.Error(path_,
                 Quoted(object->Name()) + " has no " + (wanted.empty() ? fieldType : wanted));
}

// The object's type must be the field's exactly, not one derived from it: the target is an untyped
// pointer to the whole object, from dynamic_cast<void*>, and carries no type by which a reader
// could adjust it.
void ValueReader::Visit(std::string_view, DataRefField field) {
    if (value_.is_null()) {
        *field.target = nullptr;
        return;
    }
    if (!value_.is_string()) {
        Wrong("the name of a run-wide object, or null");
        return;
    }
    const std::string& name = value_.get_ref<const std::string&>();
    DataObject* object = scope_.runData != nullptr ? scope_.runData->Find(name) : nullptr;
    if (object == nullptr) {
        const std::vector<std::string_view> names =
            scope_.runData != nullptr ? scope_.runData->Names() : std::vector<std::string_view>{};
        scope_.Error(path_, "no run-wide object " + Quoted(name) +
                                (names.empty() ? ": game.json lists none (its \"runData\")"
                                               : Suggestion(name, names)));
    } else if (typeid(*object) != field.type) {
        scope_.Error(path_, Quoted(name) + " is a " + std::string(object->TypeName()) + ", not a " +
                                scope_.registry.NameOf(field.type));
    } else {
        *field.target = dynamic_cast<void*>(object);
    }
}

SceneObject* ValueReader::ResolveObject(std::string* component) {
    if (value_.is_string()) {
        return ResolvePath(value_.get_ref<const std::string&>(), path_);
    }
    if (!value_.is_object()) {
        Wrong(component != nullptr ? kComponentForms : kObjectForms);
        return nullptr;
    }
    std::vector<std::string_view> keys{"object", "template"};
    if (component != nullptr) {
        keys.emplace_back("component");
    }
    CheckKeys(value_, keys, scope_.file, path_, "a reference", scope_.errors);
    const auto object = value_.find("object");
    const auto named = value_.find("template");
    // Equal when both are missing or both are present, so a reference with neither key is refused
    // just like one with both.
    if ((object == value_.end()) == (named == value_.end())) {
        scope_.Error(path_, "a reference names either an \"object\" or a \"template\"");
        return nullptr;
    }
    // For a plain object reference "component" is not among `keys`, so it is left to CheckKeys and
    // not read here.
    if (const auto type = value_.find("component"); component != nullptr && type != value_.end()) {
        if (!type->is_string()) {
            scope_.Error(ChildPath(path_, "component"),
                         "expected a component type name, found " + Describe(*type));
            return nullptr;
        }
        *component = type->get<std::string>();
    }
    if (object != value_.end()) {
        if (!object->is_string()) {
            scope_.Error(ChildPath(path_, "object"),
                         "expected an object path, found " + Describe(*object));
            return nullptr;
        }
        return ResolvePath(object->get_ref<const std::string&>(), ChildPath(path_, "object"));
    }
    return ResolveTemplate(*named, ChildPath(path_, "template"));
}

SceneObject* ValueReader::ResolveTemplate(const Json& named, const std::string& where) const {
    if (!named.is_string()) {
        scope_.Error(where, "expected a template name, found " + Describe(named));
        return nullptr;
    }
    const std::string& name = named.get_ref<const std::string&>();
    SceneObject* root = scope_.templates != nullptr ? scope_.templates->Root(name) : nullptr;
    if (root == nullptr) {
        scope_.Error(where,
                     "no template " + Quoted(name) +
                         (scope_.templates != nullptr ? Suggestion(name, scope_.templates->Names())
                                                      : std::string()));
    }
    return root;
}

// Walks the path one name at a time, from the roots down. For "Room/Door" the first slash is at 4,
// so "Room" is looked up among the roots and start becomes 5; no further slash is found, and
// "Door" is sought among Room's children and returned. Matching is exact, and each name on the way
// must be unique among its siblings.
SceneObject* ValueReader::ResolvePath(std::string_view text, const std::string& path) {
    // rootsByName is used without a test of its own, so whoever sets roots must set it as well.
    if (scope_.roots == nullptr) {
        scope_.Error(path, "a run-wide object cannot refer to scene objects");
        return nullptr;
    }
    SceneObject* current = nullptr;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        // On the last name slash is npos, and substr cuts the huge length to what is left. A path
        // that ends in '/' makes start equal to the size, which substr allows, and gives an empty
        // name.
        const std::string_view name = text.substr(start, slash - start);
        SceneObject* found = nullptr;
        int matches = 0;
        if (current == nullptr) {
            if (const auto it = scope_.rootsByName->find(name); it != scope_.rootsByName->end()) {
                std::tie(found, matches) = it->second;
            }
        } else {
            for (std::size_t i = 0; i < current->ChildCount(); ++i) {
                if (current->Child(i).Name() == name) {
                    found = &current->Child(i);
                    ++matches;
                }
            }
        }
        const std::string walked(text.substr(0, slash));
        if (matches == 0) {
            NoObject(path, walked, name, current);
            return nullptr;
        }
        if (matches > 1) {
            scope_.Error(path, Quoted(walked) + " names " + std::to_string(matches) +
                                   " objects; give them different names to refer to one");
            return nullptr;
        }
        current = found;
        if (slash == std::string_view::npos) {
            return current;
        }
        start = slash + 1;
    }
}

// Suggests from the level where the walk stopped: the roots when parent is null, else the parent's
// children.
void ValueReader::NoObject(const std::string& path, const std::string& walked,
                           std::string_view name, const SceneObject* parent) const {
    std::vector<std::string_view> names;
    if (parent == nullptr) {
        for (const SceneObject* root : *scope_.roots) {
            names.emplace_back(root->Name());
        }
    } else {
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            names.emplace_back(parent->Child(i).Name());
        }
    }
    const std::string where =
        parent != nullptr ? ": " + Quoted(parent->Name()) + " has no child " + Quoted(name) : "";
    scope_.Error(path,
                 "no object " + Quoted(walked) + " in this file" + where + Suggestion(name, names));
}

// ---- fields by name ---------------------------------------------------------------------

void ReadFields(const ReadScope& scope, const Json* fields, const std::string& path,
                std::string_view owner, const std::function<void(FieldVisitor&)>& visitFields) {
    if (fields != nullptr && !fields->is_object()) {
        scope.Error(path, "expected an object of fields, found " + Describe(*fields));
        return;
    }
    FieldsReader reader(scope, fields, path);
    visitFields(reader);
    if (fields == nullptr) {
        return;
    }
    const std::vector<std::string_view> declared(reader.Declared().begin(),
                                                 reader.Declared().end());
    // Runs after the walk because only then is the list of declared names complete; checked
    // earlier, a valid key could be taken for unknown.
    for (const auto& [key, value] : fields->items()) {
        if (std::find(declared.begin(), declared.end(), key) == declared.end()) {
            scope.Error(ChildPath(path, key), std::string(owner) + " has no field " + Quoted(key) +
                                                  Suggestion(key, declared));
        }
    }
}

}  // namespace kd
