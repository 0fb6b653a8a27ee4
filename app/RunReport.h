#pragma once
// How a run stands, for headless runs and the --report line.

#include <string>
#include <string_view>
#include <vector>

#include "app/LevelLog.h"

namespace kd {

class World;

/// "won" once the level is won, "lost" once it is lost, "running" otherwise.
std::string_view Outcome(const World& world);
/// True once the current level is won or lost.
bool LevelEnded(const World& world);
/// One JSON object: outcome, level, frames, real and scaled seconds, money, the weapon and castle
/// levels, enemies spawned and killed by kind, the attack circle's x scale, and `levels`: one
/// entry per level played (LevelLog::Levels).
std::string ReportJson(const World& world, const std::vector<LevelRecord>& levels);

}  // namespace kd
