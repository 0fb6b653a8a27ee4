#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/SceneObject.h"
#include "platform/maths/GlmFunctions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"

namespace kd {
namespace {

// For widgets with no canvas above them; keep it equal to the defaults of Canvas::referenceWidth
// and ScreenScale.
constexpr float kDefaultReferenceWidth = 540.0f;

Mat4 Translation(Vec2 offset) {
    return glm::translate(Mat4(1.0f), Vec3(offset, 0.0f));
}

Mat4 Scaling(Vec2 factor) {
    return glm::scale(Mat4(1.0f), Vec3(factor, 1.0f));
}

// A widget turns only in the screen's plane: the angle of its local x axis about z.
float AngleAboutZ(Quat rotation) {
    const Vec3 x = rotation * kRight;
    return glm::degrees(maths::Atan2(x.y, x.x));
}

Vec2 Apply(const Mat4& m, Vec2 point) {
    return Vec2(m * Vec4(point, 0.0f, 1.0f));
}

// Where a world canvas's pixels lie: in its x-y plane, centred on its origin.
Mat4 CanvasToWorld(const Canvas& canvas) {
    // A zero or negative density would divide by zero or flip the canvas, so it counts as one
    // pixel per unit.
    const float unitsPerPixel = canvas.pixelsPerUnit > 0.0f ? 1.0f / canvas.pixelsPerUnit : 1.0f;
    const float mirror = canvas.readFromFront ? -1.0f : 1.0f;
    // Applied right to left: centre, scale, then place in the world. A 200 by 50 canvas at 100
    // pixels per unit spans 2 by 0.5 units about its origin; the mirror flips x alone.
    return canvas.Object().WorldMatrix() * Scaling({unitsPerPixel * mirror, unitsPerPixel}) *
           Translation(-canvas.size * 0.5f);
}

}  // namespace

UiSystem::UiSystem() {
    entries_.reserve(256);
    screenItems_.reserve(256);
    worldItems_.reserve(64);
}

void UiSystem::PartChanged(const Component& part) {
    if (UiSystem* ui = part.GetWorld()->FindSystem<UiSystem>()) {
        ui->MarkDirty();
    }
}

// By the shorter side, so that a landscape screen gets the HUD of the portrait screen its
// height would make, not one blown up to its width; a screen squarer than 9:16 by 9/16 of its
// longer side, so that bands laid out for a 9:16 screen still fit along it.
float UiSystem::ScreenScale(const World& world, float referenceWidth) {
    constexpr float kTallest = 16.0f / 9.0f;  // the reference screen's height over its width
    const Vec2 screen = world.ScreenSize();
    const float scale = std::min(screen.x / referenceWidth, screen.y / (referenceWidth * kTallest));
    return scale > 0.0f && referenceWidth > 0.0f ? scale : 1.0f;
}

// ---- input --------------------------------------------------------------------------------

void UiSystem::OnInput(World& world) {
    const Pointer& pointer = world.Input();
    if (!pointer.WentDown() && !pointer.CameUp()) {
        return;
    }
    Layout(world, LayoutScope::Screen);
    if (pointer.WentDown() && pointer.CameUp()) {
        // Both in one frame: still held means an old press ended before a new one began.
        if (pointer.Held()) {
            Release(world, pointer.ReleasePosition());
            Press(world, pointer.PressPosition());
        } else {
            Press(world, pointer.PressPosition());
            Release(world, pointer.ReleasePosition());
        }
    } else if (pointer.WentDown()) {
        Press(world, pointer.PressPosition());
    } else {
        Release(world, pointer.ReleasePosition());
    }
}

void UiSystem::OnSceneUnloaded(World& world) {
    (void)world;
    // Entries and items hold plain pointers into the scene's objects, so they must not outlive it.
    entries_.clear();
    screenItems_.clear();
    worldItems_.clear();
    pressed_ = ObjectRef();
    dirty_ = true;
}

void UiSystem::Press(const World& world, Vec2 point) {
    Button* button = ButtonAt(world, point);
    pressed_ = button != nullptr ? button->Object().Handle() : ObjectRef();
    // The life count is kept beside the handle because the handle alone cannot tell whether the
    // object is still in the life it had at the press.
    pressedLife_ = button != nullptr ? button->Object().LifeCount() : 0;
}

void UiSystem::Release(const World& world, Vec2 point) {
    SceneObject* held = pressed_.Get();
    // Let go before the click, wherever the release lands, so operations run by Click find no
    // button held.
    pressed_ = ObjectRef();
    Button* button = ButtonAt(world, point);
    // Interactable is read at the release only: a button that is not interactable can still be
    // held, and PressedButton reports it.
    if (button != nullptr && held == &button->Object() && held->LifeCount() == pressedLife_ &&
        button->interactable) {
        button->Click();
    }
}

Button* UiSystem::PressedButton() const {
    SceneObject* held = pressed_.Get();
    if (held == nullptr || !held->IsLive() || held->LifeCount() != pressedLife_) {
        return nullptr;
    }
    return held->GetComponent<Button>();
}

Button* UiSystem::ButtonAt(const World& world, Vec2 point) {
    Layout(world, LayoutScope::Screen);
    for (int i = EntryAt(point); i >= 0; i = entries_[i].parent) {
        if (entries_[i].button != nullptr) {
            return entries_[i].button;
        }
    }
    return nullptr;
}

// The topmost screen widget under `point` that catches the pointer, or -1.
int UiSystem::EntryAt(Vec2 point) const {
    // Entries are in draw order, so the search runs backwards to meet the topmost first.
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
        const Entry& e = entries_[i];
        const bool catches = e.button != nullptr || e.label != nullptr || e.image != nullptr;
        if (e.worldSpace || !catches || !e.widget->raycastTarget) {
            continue;
        }
        const Mat4& m = e.toSpace;
        // The determinant of the x-y part is the widget's area scale; near zero the matrix has no
        // usable inverse.
        if (std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]) < 1e-12f) {
            continue;  // scaled to nothing
        }
        // Taking the point into the widget's own pixels makes a turned or scaled widget a plain
        // rectangle test. Points on the edges count as inside.
        const Vec2 local = Apply(glm::inverse(m), point);
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= e.size.x && local.y <= e.size.y) {
            return i;
        }
    }
    return -1;
}

// ---- layout -------------------------------------------------------------------------------

void UiSystem::HoldLayoutUntilNextFrame(const World& world) {
    Layout(world, LayoutScope::Screen);
    held_ = true;
    heldFrame_ = world.FrameCount();
}

namespace {

// Bit for bit: what a placing leaves in an entry.
template <class Entry>
bool SamePlace(const Entry& a, const Entry& b) {
    // Comparing bits lets a NaN equal itself, where == would report a move at each placing.
    const auto same = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    return same(a.toSpace, b.toSpace) && same(a.size, b.size) && same(a.scale, b.scale) &&
           same(a.rotation, b.rotation) && same(a.screenScale, b.screenScale);
}

}  // namespace

void UiSystem::Gather(const World& world) {
    // New entries start unplaced, so the next pass places every one of them.
    entries_.clear();
    for (std::size_t i = 0; i < world.RootCount(); ++i) {
        Collect(world.RootAt(i), nullptr, -1);
    }
    dirty_ = false;
}

void UiSystem::Collect(const SceneObject& object, const Canvas* canvas, int parent) {
    // An object that is not live hides its whole subtree.
    if (!object.IsLive()) {
        return;
    }
    if (const Canvas* own = object.GetComponent<Canvas>()) {
        canvas = own;
        // A canvas starts a new tree: widgets on or below it no longer lay out in a widget above
        // it.
        parent = -1;
    }
    if (Widget* widget = object.GetComponent<Widget>()) {
        Entry entry;
        entry.widget = widget;
        entry.label = object.GetComponent<Label>();
        entry.image = object.GetComponent<FilledImage>();
        entry.button = object.GetComponent<Button>();
        entry.canvas = canvas;
        entry.worldSpace = canvas != nullptr && canvas->worldSpace;
        entry.parent = parent;
        // The index is taken before the push, so a parent's index is lower than its children's.
        // Indices stay valid when the vector grows, where pointers would not.
        parent = static_cast<int>(entries_.size());
        entries_.push_back(entry);
    }
    // An object without a widget passes on the parent it was given, so it only groups.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Collect(object.Child(i), canvas, parent);
    }
}

// Most widgets stay where they are from one layout to the next (the built-in player asks for
// several a frame): a child whose parent did not move and whose own fields and pose are the
// bits they were, or a top widget whose fields, pose and space are, is not placed again, since
// it would come out where it is. The questions about the screen leave the world canvases
// alone: their widgets (a health bar over each enemy) follow the enemies and move every frame,
// yet only drawing reads them.
void UiSystem::Layout(const World& world, LayoutScope scope) {
    if (dirty_) {
        Gather(world);
        held_ = false;
    }
    const bool screenHeld = held_ && heldFrame_ == world.FrameCount();
    held_ = screenHeld;
    if (screenHeld && scope == LayoutScope::Screen) {
        return;
    }
    for (Entry& entry : entries_) {
        const bool skipped = entry.worldSpace ? scope == LayoutScope::Screen : screenHeld;
        if (skipped) {
            continue;
        }
        if (entry.parent >= 0) {
            PlaceChild(entry);
        } else {
            PlaceTop(world, entry);
        }
    }
}

// A world widget's parent is a world widget too (each canvas starts a tree of its own), and a
// parent comes before its children in the list: its `moved` is always of the same layout.
void UiSystem::PlaceChild(Entry& entry) {
    const Entry& parent = entries_[entry.parent];
    const Entry::Inputs inputs = InputsOf(*entry.widget);
    if (entry.placed && !parent.moved &&
        std::memcmp(&inputs, &entry.placedWith, sizeof inputs) == 0) {
        entry.moved = false;
        return;
    }
    const Entry before = entry;
    entry.screenScale = parent.screenScale;
    PlaceIn(entry, parent.size, parent.toSpace, parent.scale, parent.rotation);
    entry.placedWith = inputs;
    entry.placed = true;
    entry.moved = !SamePlace(before, entry);
}

void UiSystem::PlaceTop(const World& world, Entry& entry) {
    const Entry::Inputs inputs = TopInputsOf(world, entry);
    if (entry.placed && std::memcmp(&inputs, &entry.placedWith, sizeof inputs) == 0) {
        entry.moved = false;
        return;
    }
    const Entry before = entry;
    entry.placedWith = inputs;
    entry.placed = true;
    if (entry.worldSpace) {
        entry.screenScale = 1.0f;
        PlaceIn(entry, entry.canvas->size, CanvasToWorld(*entry.canvas), Vec2(1.0f), 0.0f);
    } else {
        const float reference =
            entry.canvas != nullptr ? entry.canvas->referenceWidth : kDefaultReferenceWidth;
        const float scale = ScreenScale(world, reference);
        entry.screenScale = scale;
        PlaceIn(entry, world.ScreenSize() / scale, Scaling(Vec2(scale)), Vec2(1.0f), 0.0f);
    }
    entry.moved = !SamePlace(before, entry);
}

UiSystem::Entry::Inputs UiSystem::InputsOf(const Widget& widget) {
    Entry::Inputs inputs;
    // The chain and space fields stay zero for a child, whose surroundings are covered by
    // parent.moved instead.
    inputs.poseStamp = widget.Object().PoseStamp();
    inputs.anchorMin = widget.anchorMin;
    inputs.anchorMax = widget.anchorMax;
    inputs.pivot = widget.pivot;
    inputs.size = widget.size;
    return inputs;
}

UiSystem::Entry::Inputs UiSystem::TopInputsOf(const World& world, const Entry& entry) {
    Entry::Inputs inputs = InputsOf(*entry.widget);
    for (const SceneObject* object = &entry.widget->Object(); object != nullptr;
         object = object->Parent()) {
        // One maximum stands for the whole chain, which relies on a newer pose change carrying a
        // higher stamp.
        inputs.chainStamp = std::max(inputs.chainStamp, object->PoseStamp());
    }
    if (entry.worldSpace) {
        const Canvas& canvas = *entry.canvas;
        // CanvasToWorld reads the canvas's world matrix, which any object above the canvas can
        // change.
        for (const SceneObject* object = &canvas.Object(); object != nullptr;
             object = object->Parent()) {
            inputs.chainStamp = std::max(inputs.chainStamp, object->PoseStamp());
        }
        inputs.space = canvas.size;
        inputs.spaceScale = canvas.pixelsPerUnit;
        inputs.spaceFlags = canvas.readFromFront ? 1.0f : 0.0f;
    } else {
        inputs.space = world.ScreenSize();
        inputs.spaceScale =
            entry.canvas != nullptr ? entry.canvas->referenceWidth : kDefaultReferenceWidth;
    }
    return inputs;
}

void UiSystem::PlaceIn(Entry& entry, Vec2 parentSize, const Mat4& parentToSpace, Vec2 parentScale,
                       float parentRotation) {
    const Widget& w = *entry.widget;
    const SceneObject& object = w.Object();
    const Vec2 low = parentSize * w.anchorMin;
    const Vec2 high = parentSize * w.anchorMax;
    entry.size = glm::max(high - low + w.size, Vec2(0.0f));
    const Vec2 pivotAt = low + (high - low) * w.pivot + Vec2(object.LocalPosition());
    const Vec2 scale(object.LocalScale());
    const float angle = AngleAboutZ(object.LocalRotation());
    const Mat4 local =
        Translation(pivotAt) *
        glm::mat4_cast(maths::AngleAxis(glm::radians(angle), Vec3(0.0f, 0.0f, 1.0f))) *
        Scaling(scale) * Translation(-w.pivot * entry.size);
    entry.toSpace = parentToSpace * local;
    entry.scale = parentScale * scale;
    entry.rotation = parentRotation + angle;
}

// ---- drawing ------------------------------------------------------------------------------

std::span<const UiDrawItem> UiSystem::ScreenItems(const World& world) {
    Layout(world, LayoutScope::Everything);
    List();
    return screenItems_;
}

std::span<const UiDrawItem> UiSystem::WorldItems(const World& world) {
    Layout(world, LayoutScope::Everything);
    List();
    return worldItems_;
}

void UiSystem::List() {
    // Rebuilt at each call because colours, texts and fills are not among the inputs Layout
    // compares.
    screenItems_.clear();
    worldItems_.clear();
    for (const Entry& entry : entries_) {
        UiDrawItem item;
        item.worldSpace = entry.worldSpace;
        item.transform = entry.toSpace;
        item.size = entry.size;
        item.object = &entry.widget->Object();
        if (!entry.worldSpace) {
            item.center = Apply(entry.toSpace, entry.size * 0.5f);
            // Leaves out the transforms' scale, which goes separately in item.scale: 100 reference
            // pixels at screen scale 2 give 200, even while a pop doubles the widget.
            item.extent = entry.size * entry.screenScale;
            item.scale = entry.scale;
            item.rotation = entry.rotation;
        }
        auto& list = entry.worldSpace ? worldItems_ : screenItems_;
        if (const FilledImage* image = entry.image) {
            item.kind = UiDrawItem::Kind::Image;
            item.color = image->color;
            item.fill = image->ShownFill();
            item.fillMethod = image->Method();
            list.push_back(item);
        }
        if (const Label* label = entry.label) {
            item.kind = UiDrawItem::Kind::Text;
            item.color = label->color;
            // The same item may just have served the image, so its fill is set back to full.
            item.fill = 1.0f;
            item.text = label->text;
            item.fontSize = label->fontSize;
            item.align = label->Align();
            item.shrinkToFit = label->shrinkToFit;
            list.push_back(item);
        }
    }
}

bool UiSystem::ScreenBounds(const World& world, const Widget& widget, Vec2& min, Vec2& max) {
    Layout(world, LayoutScope::Screen);
    for (const Entry& entry : entries_) {
        if (entry.widget != &widget) {
            continue;
        }
        if (entry.worldSpace) {
            return false;
        }
        const Vec2 corners[] = {Vec2(0.0f), {entry.size.x, 0.0f}, entry.size, {0.0f, entry.size.y}};
        min = max = Apply(entry.toSpace, corners[0]);
        for (const Vec2 corner : corners) {
            const Vec2 at = Apply(entry.toSpace, corner);
            min = glm::min(min, at);
            max = glm::max(max, at);
        }
        return true;
    }
    return false;
}

}  // namespace kd
