#pragma once
// A pool of inactive copies of one template, reused last in, first out. The spawn manager owns
// one per kind of pooled object and is the only code that takes from or gives back to a pool.

#include <cstddef>
#include <vector>

#include "platform/World.h"
#include "spawning/CopyStock.h"

namespace kd {

class ObjectPoolingClass {
public:
    /// An empty pool of copies of `templ`, which must outlive the pool. The stack is reserved
    /// for `expected` copies so that steady play does not grow it.
    ObjectPoolingClass(World& world, const SceneObject& templ, std::size_t expected = 32);

    /// Makes `miktar` copies and gives each back, so each ends inactive on the stack. Each
    /// copy's creation step (and activation step, for an active template) runs first.
    void HavuzuDoldur(int miktar);
    /// Makes `count` spare copies ahead, out of the world and off the stack: the copies that a
    /// pool grows by in play come from them while they last, so that growing does not allocate.
    void MakeSpares(std::size_t count) { spares_.MakeAhead(count); }
    /// Pops the copy given back last and activates it; on an empty stack makes a new copy (a
    /// spare while one is left), as active as the template, and returns it without stacking it.
    SceneObject& HavuzdanObjeCek();
    /// Deactivates `obje` and pushes it. A copy already waiting on the stack is not pushed a
    /// second time (it would be handed out twice).
    void HavuzaObjeEkle(SceneObject& obje);

    /// Copies waiting on the stack.
    std::size_t WaitingCount() const { return objeHavuzu.size(); }

private:
    SceneObject& MakeCopy();
    bool IsWaiting(const SceneObject& obje) const;
    /// The copy's number for the trace: its place in the order the pool made its copies.
    std::size_t CopyNumber(const SceneObject& obje) const;

    const SceneObject& prefab;
    std::vector<ObjectRef> objeHavuzu;
    std::vector<ObjectRef> made_;  // every copy, in the order made
    CopyStock spares_;
};

}  // namespace kd
