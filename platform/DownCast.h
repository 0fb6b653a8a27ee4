#pragma once
// A checked downcast for the component and system lists, which are searched by type many times a
// frame. When the target class is final no other class can derive from it, so "is a T" is the
// same test as "is exactly a T": a comparison of type identities instead of dynamic_cast's walk
// of the class tree (a search that fails paid that walk for every entry it passed).

#include <type_traits>
#include <typeinfo>

namespace kd {

/// `base` as a T when it is one (or derives from it); null otherwise, and for a null `base`.
/// The same answer as dynamic_cast<T*>, for any T.
template <class T, class Base>
T* DownCast(Base* base) {
    if constexpr (std::is_final_v<std::remove_cv_t<T>>) {
        return base != nullptr && typeid(*base) == typeid(T) ? static_cast<T*>(base) : nullptr;
    } else {
        return dynamic_cast<T*>(base);
    }
}

}  // namespace kd
