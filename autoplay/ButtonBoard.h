#pragma once
// The buttons the built-in player knows, found on the screen by the operations they run and
// ranked by how much it wants them: go on after a win, buy a castle part, buy a sword, open the
// shop, close a shop that offers nothing, use an ability, start again after a loss, resume a
// pause. A button counts as shown only where a tap at its centre reaches it, not a screen in
// front of it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gamebase/Ability.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kd {

class Button;
class SceneObject;
class UiSystem;
class World;

/// What a button the player taps does.
enum class ButtonUse {
    NextGame,
    BuyCastle,
    BuySword,
    OpenShop,
    CloseShop,
    UseAbility,
    Restart,
    Resume
};

/// A kind of button the player taps: the operation that tells it, what it does, which ability.
struct ButtonKind {
    std::string_view operation;
    ButtonUse use = ButtonUse::NextGame;
    std::optional<Ability> ability;
};

/// Every kind of button the player taps, most wanted first: a kind's rank is its index.
inline constexpr std::array<ButtonKind, 10> kButtonKinds{{
    {"GameManager.NextGame", ButtonUse::NextGame, std::nullopt},
    {"CastleManager.UpgradeCastle", ButtonUse::BuyCastle, std::nullopt},
    {"HeroMovementController.UpgradeWeapon", ButtonUse::BuySword, std::nullopt},
    {"GameManager.UpgradeOpen", ButtonUse::OpenShop, std::nullopt},
    {"GameManager.UpgradeClose", ButtonUse::CloseShop, std::nullopt},
    {"AbilityManager.Shock", ButtonUse::UseAbility, Ability::Shock},
    {"AbilityManager.Vacuum", ButtonUse::UseAbility, Ability::Vacuum},
    {"AbilityManager.ComboAttack", ButtonUse::UseAbility, Ability::Combo},
    {"GameManager.RestartGame", ButtonUse::Restart, std::nullopt},
    {"PauseController.Resume", ButtonUse::Resume, std::nullopt},
}};

/// The rank of the most wanted kind whose operation the button runs; -1 when it runs none.
int RankOf(const Button& button);
/// The number a label on `object` or under it shows ("$120", "85"); -1 for none or a null object.
int ShownNumber(const SceneObject* object);

/// A button of the screen, found once per scene.
struct KnownButton {
    /// What it is.
    const ButtonKind& Kind() const { return kButtonKinds[static_cast<std::size_t>(rank)]; }

    ObjectRef object;
    int rank = 0;
};

class ButtonBoard {
public:
    /// `moneyCounter`: the name of the label that shows the money.
    explicit ButtonBoard(std::string_view moneyCounter);

    /// Searches the scene for the buttons when the known ones may be out of date: before the
    /// first search, when one of them is gone, and every so often while none is known.
    void Refresh(const World& world);
    /// The buttons known, most wanted first, in scene order within a rank.
    std::span<const KnownButton> Known() const { return buttons_; }
    /// Where to tap a known button, if it can be tapped now: live, interactable, on the screen
    /// and not covered at its centre by a screen in front of it.
    static std::optional<Vec2> TapPoint(const World& world, UiSystem& ui,
                                        const KnownButton& known) {
        return TapPoint(world, ui, known.object.Get());
    }
    /// The same for any button's `object`; none for a null one.
    static std::optional<Vec2> TapPoint(const World& world, UiSystem& ui,
                                        const SceneObject* object);
    /// The money the counter shows; -1 while it is not known.
    int Money() const { return ShownNumber(money_.Get()); }

private:
    void Search(const World& world);

    std::string_view moneyCounter_;
    std::vector<KnownButton> buttons_;
    ObjectRef money_;
    std::uint64_t searchedAt_ = 0;
    bool searched_ = false;
};

}  // namespace kd
