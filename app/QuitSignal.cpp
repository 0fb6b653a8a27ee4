#include "app/QuitSignal.h"

#include <csignal>
#include <initializer_list>

namespace kd {

namespace {
volatile std::sig_atomic_t quitFlag = 0;

void OnSignal(int) {
    quitFlag = 1;
}
}  // namespace

void InstallQuitSignals() {
    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the run as Ctrl-C does, with the quit
    // save.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(signal, OnSignal);
    }
    // A trace or log piped to a reader that has gone is a failed write, reported at the end,
    // not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
}

bool QuitRequested() {
    return quitFlag != 0;
}

}  // namespace kd
