#pragma once
// Writes scene objects back as data, in the format the loader reads: every object with its
// name, tag, active flag, transform, components with all their fields, and children. A tool's
// way to save what it built, and the tests' way to see that every kind of field reads back as
// it was written.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class SceneObject;

/// Names for what a reference may point at outside the objects written.
struct WriteNames {
    /// The template whose root is the object, or "" when it is none.
    std::function<std::string_view(const SceneObject&)> templateName;
    /// The run-wide object (as a DataRef holds it), or "" when it is none.
    std::function<std::string_view(const void*)> dataName;
};

/// The text of a written scene.
struct SceneText {
    std::string json;
    /// References the text cannot name exactly: one to an object that is neither written nor
    /// named, or to an object whose path (or the path of a parent) several objects share. Each
    /// is written as null or as the shared path.
    std::size_t inexactReferences = 0;
};

/// A scene file holding `roots`, in order, with the objects below them. Template copies are
/// written out in full.
SceneText WriteScene(const std::vector<const SceneObject*>& roots, const WriteNames& names = {});

}  // namespace kd
