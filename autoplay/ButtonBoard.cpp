/*
 * Walks the scene for buttons whose click operations appear in the ranked table, keeps them sorted
 * most wanted first, and works out where each can be tapped. Refresh decides whether the kept list
 * still holds and, if not, calls Search, which rebuilds it and picks up the money label in the
 * same walk. TapPoint relies on none of that: it tests the object anew on each call.
 */
#include "autoplay/ButtonBoard.h"

#include <algorithm>
#include <cctype>

#include "autoplay/FieldView.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace kd {

namespace {

// Visits a parent before its children, and siblings by index; this is the scene order that the
// list keeps within a rank.
template <class Fn>
void ForEachObject(const SceneObject& object, Fn& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachObject(object.Child(i), fn);
    }
}

}  // namespace

// Ranks are the outer loop, so a button running several known operations gets its lowest rank:
// GameManager.UpgradeClose together with GameManager.NextGame gives 0, not 4.
int RankOf(const Button& button) {
    for (std::size_t rank = 0; rank < kButtonKinds.size(); ++rank) {
        if (std::find(button.onClick.begin(), button.onClick.end(), kButtonKinds[rank].operation) !=
            button.onClick.end()) {
            return static_cast<int>(rank);
        }
    }
    return -1;
}

int ShownNumber(const SceneObject* object) {
    if (object == nullptr) {
        return -1;
    }
    if (const Label* label = object->GetComponent<Label>()) {
        const std::string& text = label->text;
        const std::size_t digits = text.find_first_of("0123456789");
        if (digits != std::string::npos) {
            int value = 0;
            for (std::size_t i = digits; i < text.size() && std::isdigit(text[i]) != 0; ++i) {
                value = value * 10 + (text[i] - '0');
            }
            return value;
        }
    }
    // A missing label, or one without digits, leaves the search to the children, depth first. Zero
    // counts as a number found.
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (const int value = ShownNumber(&object->Child(i)); value >= 0) {
            return value;
        }
    }
    return -1;
}

ButtonBoard::ButtonBoard(std::string_view moneyCounter) : moneyCounter_(moneyCounter) {
    buttons_.reserve(16);
}

void ButtonBoard::Refresh(const World& world) {
    const bool stale = std::any_of(buttons_.begin(), buttons_.end(),
                                   [](const KnownButton& known) { return !known.object; });
    const bool due = world.FrameCount() >= searchedAt_ + kFramesBetweenSearches;
    if (!searched_ || stale || (buttons_.empty() && due)) {
        Search(world);
    }
}

void ButtonBoard::Search(const World& world) {
    buttons_.clear();
    searched_ = true;
    searchedAt_ = world.FrameCount();
    auto add = [this](const SceneObject& object) {
        if (object.Name() == moneyCounter_ && object.GetComponent<Label>() != nullptr) {
            money_ = ObjectRef(&object);
        }
        if (const Button* button = object.GetComponent<Button>()) {
            if (const int rank = RankOf(*button); rank >= 0) {
                buttons_.push_back({ObjectRef(&object), rank});
            }
        }
    };
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        ForEachObject(world.RootAt(i), add);
    }
    // The sort must be stable, or buttons of equal rank would lose their scene order.
    std::stable_sort(buttons_.begin(), buttons_.end(),
                     [](const KnownButton& a, const KnownButton& b) { return a.rank < b.rank; });
}

std::optional<Vec2> ButtonBoard::TapPoint(const World& world, UiSystem& ui,
                                          const SceneObject* object) {
    if (object == nullptr || !object->IsLive()) {
        return std::nullopt;
    }
    const Button* button = object->GetComponent<Button>();
    const Widget* widget = object->GetComponent<Widget>();
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    // ScreenBounds fills min and max and dereferences the widget, so it is tested last, after the
    // null check.
    if (button == nullptr || widget == nullptr || !button->interactable ||
        !ui.ScreenBounds(world, *widget, min, max)) {
        return std::nullopt;
    }
    const Vec2 centre = (min + max) * 0.5f;
    // A different button in front is returned instead of this one, which makes the comparison
    // fail.
    if (ui.ButtonAt(world, centre) != button) {
        return std::nullopt;
    }
    return centre;
}

}  // namespace kd
