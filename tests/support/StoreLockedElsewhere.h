#pragma once
// A second process that holds the write lock of a store file, as another running copy of the
// game does in the middle of its save, until the test lets it go. The two processes wait on
// each other through pipes, never on a timer.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kd::test {

class StoreLockedElsewhere {
public:
    /// Returns once the other process holds the lock (Held()), or has failed to take it.
    explicit StoreLockedElsewhere(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            sqlite3* db = nullptr;
            const bool locked =
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            char ignored = 0;
            (void)!read(release[0], &ignored, 1);  // returns when the test closes its end
            _exit(0);                              // the lock goes with the process
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char answer = 'n';
        held_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~StoreLockedElsewhere() { Release(); }
    StoreLockedElsewhere(const StoreLockedElsewhere&) = delete;
    StoreLockedElsewhere& operator=(const StoreLockedElsewhere&) = delete;

    bool Held() const { return held_; }

    /// Lets the lock go and waits until the other process is gone.
    void Release() {
        if (release_ >= 0) {
            close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace kd::test
