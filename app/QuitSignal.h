#pragma once
// SIGINT and SIGTERM as a request to quit: the frame loops answer it with an orderly quit
// (the behaviours' quit steps run with the scene whole) instead of dying mid-frame.

namespace kd {

/// Makes SIGINT and SIGTERM set the quit flag. Call once, before the window opens (SDL then
/// leaves the handlers alone).
void InstallQuitSignals();
/// True once either signal came.
bool QuitRequested();

}  // namespace kd
