#include "app/QuitSignal.h"

#include <csignal>

namespace kd {

namespace {
volatile std::sig_atomic_t quitFlag = 0;

void OnSignal(int) {
    quitFlag = 1;
}
}  // namespace

void InstallQuitSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

bool QuitRequested() {
    return quitFlag != 0;
}

}  // namespace kd
