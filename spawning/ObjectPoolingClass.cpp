/*
 * Keeps idle copies of one template on a stack of references, beside a second list recording the
 * copies it has made. Taking pops and activates, giving back deactivates and pushes, and an empty
 * stack is met with a copy from the stock of spares. A copy in use is not on the stack, so it is
 * reused only if its user gives it back.
 */
#include "spawning/ObjectPoolingClass.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/TraceCopies.h"

namespace kd {

ObjectPoolingClass::ObjectPoolingClass(World& world, const SceneObject& templ, std::size_t expected)
    : prefab(templ), spares_(world, templ) {
    objeHavuzu.reserve(expected);
    made_.reserve(expected);
}

SceneObject& ObjectPoolingClass::MakeCopy() {
    SceneObject& copy = spares_.Take(prefab.LocalPosition(), prefab.LocalRotation());
    made_.emplace_back(&copy);
    // Nothing leaves made_, so the index just filled stays this copy's number; the first copy is
    // 0.
    TraceCopies::Note(copy, static_cast<int>(made_.size() - 1));
    return copy;
}

void ObjectPoolingClass::HavuzuDoldur(int miktar) {
    for (int i = 0; i < miktar; ++i) {
        HavuzaObjeEkle(MakeCopy());
    }
}

SceneObject& ObjectPoolingClass::HavuzdanObjeCek() {
    SceneObject* obje = nullptr;
    // A copy freed behind the pool's back (it never should be) is skipped, not handed out.
    while (obje == nullptr && !objeHavuzu.empty()) {
        obje = objeHavuzu.back().Get();
        objeHavuzu.pop_back();
    }
    if (obje != nullptr) {
        obje->SetActive(true);
    } else {
        obje = &MakeCopy();
    }
    if (TraceEvent e{"poolTake"}) {
        e.Field("kind", prefab.Name())
            .Field("copy", static_cast<int>(CopyNumber(*obje)))
            .Field("position", obje->Position());
    }
    return *obje;
}

void ObjectPoolingClass::HavuzaObjeEkle(SceneObject& obje) {
    // Tested before the object is touched, so a repeated return changes nothing but the log.
    if (IsWaiting(obje)) {
        LogLine("keepdash: " + obje.Name() + " was given back to its pool twice; kept once");
        return;
    }
    obje.SetActive(false);
    objeHavuzu.push_back(ObjectRef(&obje));
    if (TraceEvent e{"poolGiveBack"}) {
        e.Field("kind", prefab.Name())
            .Field("copy", static_cast<int>(CopyNumber(obje)))
            .Field("position", obje.Position());
    }
}

std::size_t ObjectPoolingClass::CopyNumber(const SceneObject& obje) const {
    const ObjectRef ref(&obje);
    // An object this pool did not make yields made_.size(), one past the last number.
    return static_cast<std::size_t>(std::find(made_.begin(), made_.end(), ref) - made_.begin());
}

bool ObjectPoolingClass::IsWaiting(const SceneObject& obje) const {
    const ObjectRef ref(&obje);
    return std::find(objeHavuzu.begin(), objeHavuzu.end(), ref) != objeHavuzu.end();
}

}  // namespace kd
