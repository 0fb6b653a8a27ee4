/*
 * Maps pooled copies to their numbers through one list shared by both methods: Note appends an
 * entry, and Of looks an object up by climbing its parents.
 */
#include "platform/TraceCopies.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/Trace.h"

namespace kd {

namespace {

std::vector<std::pair<ObjectRef, int>>& Noted() {
    static std::vector<std::pair<ObjectRef, int>> noted;
    return noted;
}

}  // namespace

void TraceCopies::Note(const SceneObject& copy, int number) {
    if (!Trace::Enabled()) {
        return;
    }
    auto& noted = Noted();
    // Copies of an earlier scene are gone: their entries go as the new scene's copies come.
    std::erase_if(noted, [](const auto& entry) { return entry.first.Get() == nullptr; });
    noted.emplace_back(ObjectRef(&copy), number);
}

// The object itself is tried before its parents, so the nearest noted one wins; for an object
// noted twice, the earlier entry is found.
int TraceCopies::Of(const SceneObject& object) {
    for (const SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        const ObjectRef ref(at);
        const auto& noted = Noted();
        const auto found = std::find_if(noted.begin(), noted.end(),
                                        [&ref](const auto& entry) { return entry.first == ref; });
        if (found != noted.end()) {
            return found->second;
        }
    }
    return -1;
}

}  // namespace kd
