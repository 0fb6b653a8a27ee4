#pragma once
// The game's animation sets as shipped, loaded once per test program (KEEPDASH_DATA_DIR is the
// source data folder).

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/anim/AnimationSet.h"

namespace kd::test {

inline std::shared_ptr<const AnimationLibrary> GameAnimations() {
    static const std::shared_ptr<const AnimationLibrary> library = [] {
        auto loaded = std::make_shared<AnimationLibrary>();
        DataErrors errors;
        if (!loaded->LoadFile(std::string(KEEPDASH_DATA_DIR) + "/animations/characters.json",
                              errors)) {
            throw std::runtime_error(errors.Text());
        }
        return loaded;
    }();
    return library;
}

}  // namespace kd::test
