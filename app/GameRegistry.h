#pragma once
// The game's part of start-up: its component and data types for the scene loader, and its
// public operations for buttons and animation events.

namespace kd {

class ComponentRegistry;

/// Makes every game behaviour and the progress record known to the loader.
void RegisterGameComponents(ComponentRegistry& registry);
/// Registers every public operation that the scene's buttons may name.
void RegisterGameOperations();

}  // namespace kd
