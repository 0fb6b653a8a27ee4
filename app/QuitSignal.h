#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT as a request to quit: the frame loops answer it with an
// orderly quit (the behaviours' quit steps run with the scene whole) instead of dying mid-frame.

namespace kd {

/// Makes those four signals set the quit flag, and SIGPIPE a failed write. Call once, before
/// the window opens (SDL then leaves the handlers alone).
void InstallQuitSignals();
/// True once one of the signals came.
bool QuitRequested();

}  // namespace kd
