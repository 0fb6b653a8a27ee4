#include "game/GoalGuideController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "castle/CastleManager.h"
#include "game/GameManager.h"
#include "gamebase/Tags.h"
#include "hero/HeroMovementController.h"
#include "platform/Camera.h"
#include "platform/World.h"
#include "platform/graphics/CameraView.h"
#include "platform/maths/Maths.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"

namespace kd {

namespace {

// The longest line the guide writes (its text buffers' size); its labels hold that much from the
// start, so that a longer line in play takes no heap.
constexpr std::size_t kLongestText = 128;
constexpr float kMaskMarkHeight = 0.5f;  // the marker points at the mask's middle, not its foot

// The level a kind is shown at once it reaches the level's limit, or 0 when no purchase is left
// to make (a second round, where a press on the buy button is all the limit asks).
int TargetLevel(int shownLevel, int level, int limit) {
    const int left = std::max(0, limit - level);
    return left > 0 ? shownLevel + left : 0;
}

// "SWORD to Lv.3", or "SWORD" alone without a level to reach.
int Describe(char* out, std::size_t size, const char* kind, int target) {
    return target > 0 ? std::snprintf(out, size, "%s to Lv.%d", kind, target)
                      : std::snprintf(out, size, "%s", kind);
}

void Show(const Ref<Label>& label, std::string_view text) {
    if (Label* l = label.Get(); l != nullptr && l->text != text) {
        l->SetText(text);
    }
}

}  // namespace

void GoalGuideController::VisitFields(FieldVisitor& v) {
    v("_hint", _hint);
    v("_goal", _goal);
    v("_goalText", _goalText);
    v("_maskBanner", _maskBanner);
    v("bannerSeconds", bannerSeconds);
    v("_maskMarker", _maskMarker);
    v("_markerArrow", _markerArrow);
    v("markerClearLeft", markerClearLeft);
    v("markerClearRight", markerClearRight);
    v("markerClearBottom", markerClearBottom);
    v("markerClearTop", markerClearTop);
    v("_swordCaption", _swordCaption);
    v("_castleCaption", _castleCaption);
    v("_shopNote", _shopNote);
}

void GoalGuideController::OnFirstFrame() {
    if (const Label* caption = _swordCaption.Get()) {
        _needMore = caption->text;
    }
    for (const Ref<Label>* label : {&_goalText, &_swordCaption, &_castleCaption, &_shopNote}) {
        if (Label* l = label->Get()) {
            l->text.reserve(kLongestText);
        }
    }
    SetActive(_maskBanner, false);
    SetActive(_maskMarker, false);
}

void GoalGuideController::OnFrame() {
    const GameManager* game = GameManager::instance.Get();
    if (game == nullptr) {
        return;
    }
    const HeroMovementController* hero = game->_hero.Get();
    const bool over = game->Win || game->Lost;
    SetActive(_hint, hero != nullptr && hero->Throws() == 0 && !over);
    FollowMask(*game);
    ShowGoal(*game);
    ShowShop(*game);
}

void GoalGuideController::FollowMask(const GameManager& game) {
    if (game.MaskDrop && !_maskSeen) {
        // The drop is a fresh copy at the root of the scene, made in the frame MaskDrop is set.
        _maskSeen = true;
        World& world = *GetWorld();
        for (std::size_t i = 0; i < world.RootCount() && !_mask; ++i) {
            SceneObject& root = world.RootAt(i);
            if (root.IsLive() && root.Tag() == tags::kMask) {
                _mask = ObjectRef(&root);
            }
        }
        if (_mask) {
            StartRoutine(Announcing());
        }
    }
    const SceneObject* mask = _mask.Get();
    if (mask == nullptr || !mask->IsLive() || game.Win || game.Lost) {
        _mask = ObjectRef();
        SetActive(_maskBanner, false);
        SetActive(_maskMarker, false);
        return;
    }
    PlaceMarker(mask->Position() + kUp * kMaskMarkHeight);
}

Routine GoalGuideController::Announcing() {
    SetActive(_maskBanner, true);
    co_await Wait(bannerSeconds);
    SetActive(_maskBanner, false);
}

// The marker sits where the line toward the mask, from the middle of the room the HUD's bands
// leave, meets that room's edge; its arrow is turned along the line.
void GoalGuideController::PlaceMarker(Vec3 target) {
    SceneObject* marker = _maskMarker.Get();
    World& world = *GetWorld();
    const Camera* camera = Camera::Main(world);
    if (marker == nullptr || camera == nullptr) {
        return;
    }
    const Vec2 screen = world.ScreenSize();
    const CameraView view = CameraView::Of(*camera, screen);
    const Vec2 centre = screen * 0.5f;
    Vec2 toward{0.0f};
    bool seen = false;
    if (const std::optional<Vec2> at = view.WorldToScreen(target)) {
        toward = *at - centre;
        seen = glm::all(glm::greaterThanEqual(*at, Vec2{0.0f})) &&
               glm::all(glm::lessThanEqual(*at, screen));
    } else {  // behind the camera: its side and height tell the way
        const Vec3 offset = target - view.position;
        toward = {glm::dot(offset, view.right), glm::dot(offset, view.up)};
    }
    if (seen || glm::dot(toward, toward) < 1e-6f) {
        marker->SetActive(false);
        return;
    }
    const float scale = UiSystem::ScreenScale(world);
    const Vec2 low{markerClearLeft, markerClearBottom};
    const Vec2 high = screen / scale - Vec2{markerClearRight, markerClearTop};
    const Vec2 middle = (low + glm::max(high, low)) * 0.5f;
    const Vec2 room = glm::max((high - low) * 0.5f, Vec2{0.0f});
    const Vec2 way = toward / scale;
    const float reach = std::min(std::abs(way.x) > 1e-6f ? room.x / std::abs(way.x) : 1e9f,
                                 std::abs(way.y) > 1e-6f ? room.y / std::abs(way.y) : 1e9f);
    marker->SetActive(true);
    marker->SetLocalPosition({middle - centre / scale + way * reach, 0.0f});
    if (SceneObject* arrow = _markerArrow.Get()) {
        // The arrow is drawn pointing right; a turn about z turns a widget counter-clockwise.
        arrow->SetLocalEulerAngles({0.0f, 0.0f, glm::degrees(maths::Atan2(toward.y, toward.x))});
    }
}

void GoalGuideController::ShowGoal(const GameManager& game) {
    const HeroMovementController* hero = game._hero.Get();
    const CastleManager* castle = game._castle.Get();
    const bool swordDone = hero == nullptr || hero->maxUpgrade;
    const bool castleDone = castle == nullptr || castle->maxUpgrade;
    const int swordTarget =
        swordDone ? 0
                  : TargetLevel(game._pricesWValue + 1, hero->weaponValue, game.currentLevelWLimit);
    const int castleTarget = castleDone ? 0
                                        : TargetLevel(game._pricesCValue + 1, castle->_partValue,
                                                      game.currentLevelCLimit);
    if (game.Win || game.Lost || (game.MaskDrop && !_mask)) {
        _step = Step::Hidden;
    } else if (game.MaskDrop) {
        _step = Step::PickMask;
    } else if (game.Finish) {
        _step = Step::TouchCoin;
    } else if (swordDone && castleDone) {
        _step = Step::Save;
    } else {
        _step = Step::Upgrade;
    }
    SetActive(_goal, _step != Step::Hidden);
    const int key = static_cast<int>(_step) * 1000000 + (swordDone ? 0 : 1 + swordTarget) * 1000 +
                    (castleDone ? 0 : 1 + castleTarget);
    if (key == _goalKey) {
        return;
    }
    _goalKey = key;
    char text[kLongestText] = {};
    switch (_step) {
        case Step::Hidden:
            break;
        case Step::Upgrade: {
            char sword[48] = {};
            char castlePart[48] = {};
            Describe(sword, sizeof sword, "SWORD", swordTarget);
            Describe(castlePart, sizeof castlePart, "CASTLE", castleTarget);
            if (!swordDone && !castleDone) {
                std::snprintf(text, sizeof text, "To win: upgrade %s and %s", sword, castlePart);
            } else {
                std::snprintf(text, sizeof text, "To win: upgrade %s",
                              swordDone ? castlePart : sword);
            }
            break;
        }
        case Step::Save:
            std::snprintf(text, sizeof text, "To win: keep over $%d, then touch a coin",
                          GameManager::kFinishMoney);
            break;
        case Step::TouchCoin:
            std::snprintf(text, sizeof text, "Touch a coin to drop the mask!");
            break;
        case Step::PickMask:
            std::snprintf(text, sizeof text, "The mask fell: pick up the mask!");
            break;
    }
    Show(_goalText, text);
}

void GoalGuideController::ShowShop(const GameManager& game) {
    const bool swordAtLimit = game._hero && game._hero->maxUpgrade;
    const bool castleAtLimit = game._castle && game._castle->maxUpgrade;
    ShowCard(_swordCaption, game._priceWText, swordAtLimit);
    ShowCard(_castleCaption, game._priceCText, castleAtLimit);

    const SceneObject* buySword = game.upWButton.Get();
    const SceneObject* buyCastle = game.upCButton.Get();
    const bool offered = (buySword != nullptr && buySword->ActiveSelf()) ||
                         (buyCastle != nullptr && buyCastle->ActiveSelf());
    // Nothing offered: the kind below its limit is too dear (the other is at its limit, or
    // both are too dear).
    const bool onlyCastleLeft = swordAtLimit && !castleAtLimit;
    const bool onlySwordLeft = castleAtLimit && !swordAtLimit;
    const int key = offered          ? 0
                    : onlyCastleLeft ? 1 + game._currentPricesC * 4
                    : onlySwordLeft  ? 2 + game._currentPricesW * 4
                                     : 3;
    if (key == _noteKey) {
        return;
    }
    _noteKey = key;
    char text[kLongestText] = {};
    if (!offered && (onlyCastleLeft || onlySwordLeft)) {
        std::snprintf(text, sizeof text, "Nothing to buy yet: the %s costs $%d",
                      onlyCastleLeft ? "CASTLE" : "SWORD",
                      onlyCastleLeft ? game._currentPricesC : game._currentPricesW);
    } else if (!offered) {
        std::snprintf(text, sizeof text, "Nothing to buy yet: collect more coins");
    }
    Show(_shopNote, text);
}

// At the limit there is nothing to pay: the price goes and the plate says so.
void GoalGuideController::ShowCard(const Ref<Label>& caption, const Ref<Label>& price,
                                   bool atLimit) {
    Show(caption, atLimit ? kAtLimit : std::string_view(_needMore));
    if (Label* label = price.Get()) {
        label->Object().SetActive(!atLimit);
    }
}

}  // namespace kd
