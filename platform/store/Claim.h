#pragma once
// One running copy of the game per store: an advisory lock on a side file, held for the life of
// the object. Internal to the preference store.

#include <string>

namespace kd::store {

class Claim {
public:
    Claim() = default;
    /// Lets the lock go (as the process's end does, however it ends).
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    /// Takes the lock of the store at `path` ("<path>.lock", made if missing) without waiting;
    /// "" once held, else why not (another process holds it, or the side file cannot be made).
    std::string Take(const std::string& path);

private:
    int fd_ = -1;
};

}  // namespace kd::store
