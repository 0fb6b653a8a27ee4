#pragma once
// The user interface of one world: lays out the live widgets, hit-tests the pointer against the
// screen's buttons, and lists what the renderer draws.
//
// Buttons (input phase, after the pointer state is set, before any behaviour's step):
// - a press over a button holds it; the release fires it when it comes over the same button,
//   still live and interactable; a release elsewhere, or a press whose button stopped being live,
//   fires nothing. A press and a release within one frame fire it in that frame.
// - the topmost drawn widget under the pointer decides: its own button or the nearest above it
//   in the tree; a drawn widget with no button there blocks the ones beneath.
// - the pointer reaches the world as well: nothing is consumed.
// Screens and tabs are ordinary objects: SetActive shows and hides them with their widgets.
//
// Draw order is scene order (depth first, parents before children); on one object the image
// comes before the label. Layout follows the transforms at the moment of the call.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/World.h"
#include "platform/ui/FilledImage.h"
#include "platform/ui/Label.h"

namespace kd {

class Button;
class Canvas;
class Widget;

/// One thing to draw: a filled image or a label.
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    bool worldSpace = false;
    /// Maps the widget's own rectangle, from (0,0) to `size`, to screen pixels (x right, y up,
    /// z 0) for a screen item, or to world coordinates for a world item. Exact: it carries every
    /// scale and rotation above the widget.
    Mat4 transform{1.0f};
    Vec2 size{0.0f};  ///< the rectangle in its own pixels (reference pixels on the screen)

    // Screen items, in screen pixels (for world items these are left at their defaults):
    Vec2 center{0.0f};      ///< where the rectangle's centre is drawn
    Vec2 extent{0.0f};      ///< width and height before the transforms' scale (size × ScreenScale)
    Vec2 scale{1.0f};       ///< the transforms' scale, multiplied down the tree
    float rotation = 0.0f;  ///< degrees counter-clockwise, summed down the tree

    Color color{1.0f};
    // Image:
    float fill = 1.0f;  ///< already limited to 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    // Text (laid out in the rectangle's own pixels, then mapped by `transform`):
    std::string_view text;  ///< valid until the label's text changes
    float fontSize = 0.0f;  ///< line height in the rectangle's own pixels
    TextAlign align = TextAlign::Center;
    bool shrinkToFit = false;  ///< draw smaller when the text is wider than the rectangle

    const SceneObject* object = nullptr;
};

class UiSystem final : public WorldSystem {
public:
    UiSystem();

    void OnInput(World& world) override;
    void OnSceneUnloaded(World& world) override;

    /// Lays out every live widget now and returns the screen items, in draw order. Valid until
    /// the next layout (any call below) or the next frame.
    std::span<const UiDrawItem> ScreenItems(const World& world);
    /// The same for the world canvases' items.
    std::span<const UiDrawItem> WorldItems(const World& world);

    /// Screen pixels per reference pixel for a screen canvas of `referenceWidth`: the largest
    /// that leaves the screen at least `referenceWidth` reference pixels wide and 16/9 of that
    /// high, so a layout made for a 9:16 portrait screen fits any screen, landscape windows too.
    static float ScreenScale(const World& world, float referenceWidth = 540.0f);
    /// The screen-pixel bounds of `widget` after layout and transforms; false when it is not a
    /// live screen widget.
    bool ScreenBounds(const World& world, const Widget& widget, Vec2& min, Vec2& max);
    /// The button a press at `point` (screen pixels) would hold, by the rules above; null if none.
    Button* ButtonAt(const World& world, Vec2 point);
    /// The button held by the press in progress, or null.
    Button* PressedButton() const;
    /// Lays out the screen now and keeps that layout for every question above until the world's
    /// next frame begins or a widget becomes live or stops being live: for a caller that asks
    /// many of them between two frames and changes no widget, transform or screen meanwhile (the
    /// built-in player looking for a button to tap). The world canvases are laid out when drawn.
    void HoldLayoutUntilNextFrame(const World& world);

    /// A widget became live or stopped being live: the widget list is rebuilt before its next use.
    void MarkDirty() { dirty_ = true; }
    /// Marks the UiSystem of `part`'s world, if any, dirty. For the widget components' own
    /// activation and deactivation steps.
    static void PartChanged(const Component& part);

private:
    struct Entry {
        Widget* widget = nullptr;
        Label* label = nullptr;
        FilledImage* image = nullptr;
        Button* button = nullptr;
        const Canvas* canvas = nullptr;  // null: the screen
        bool worldSpace = false;
        int parent = -1;           // entry index of the parent widget, or -1
        Mat4 toSpace{1.0f};        // widget pixels to screen pixels or world
        Vec2 size{0.0f};           // widget pixels
        float screenScale = 1.0f;  // screen pixels per reference pixel
        Vec2 scale{1.0f};
        float rotation = 0.0f;
        // What the last placing read of the widget itself, and whether it moved the widget;
        // a child of an unmoved parent whose own inputs are the bits they were keeps its place.
        // A top widget also reads the space it is placed in: the screen, or its world canvas
        // (whose pose the chain stamp follows). No padding: compared bit for bit.
        struct Inputs {
            std::uint64_t poseStamp = 0;
            std::uint64_t chainStamp = 0;
            Vec2 anchorMin{0.0f};
            Vec2 anchorMax{0.0f};
            Vec2 pivot{0.0f};
            Vec2 size{0.0f};
            Vec2 space{0.0f};
            float spaceScale = 0.0f;
            float spaceFlags = 0.0f;
        };
        Inputs placedWith;
        bool placed = false;
        bool moved = true;
    };

    // What a layout places: the screen's widgets alone (enough for bounds and hit tests), or
    // the world canvases' as well (for drawing).
    enum class LayoutScope { Screen, Everything };

    void Gather(const World& world);
    void Collect(const SceneObject& object, const Canvas* canvas, int parent);
    void Layout(const World& world, LayoutScope scope);
    void PlaceChild(Entry& entry);
    void PlaceTop(const World& world, Entry& entry);
    static void PlaceIn(Entry& entry, Vec2 parentSize, const Mat4& parentToSpace, Vec2 parentScale,
                        float parentRotation);
    static Entry::Inputs InputsOf(const Widget& widget);
    static Entry::Inputs TopInputsOf(const World& world, const Entry& entry);
    void List();
    int EntryAt(Vec2 point) const;
    void Press(const World& world, Vec2 point);
    void Release(const World& world, Vec2 point);

    std::vector<Entry> entries_;  // live widgets in draw order
    std::vector<UiDrawItem> screenItems_;
    std::vector<UiDrawItem> worldItems_;
    ObjectRef pressed_;
    std::uint32_t pressedLife_ = 0;
    bool dirty_ = true;
    bool held_ = false;
    std::uint64_t heldFrame_ = 0;  // the frame a held layout belongs to
};

}  // namespace kd
