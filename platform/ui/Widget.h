#pragma once
// Widgets: rectangles laid out on the screen (or on a canvas in the world) that labels, filled
// images and buttons draw in and are hit in.
//
// Layout, in reference pixels (the screen is `referenceWidth` of them wide, 540 unless a canvas
// says otherwise, and at least 16/9 of that high; the other side follows the screen's aspect, so
// a 9:16 portrait screen is 540×960, a 9:21 one 540×1260, and a 1280×720 landscape one 1707×960):
// - A widget sits in its parent rectangle: the nearest widget above it in the scene tree, else
//   its canvas, else the screen. Objects between that carry no widget only group.
// - `anchorMin` and `anchorMax` are fractions of the parent rectangle ((0,0) its lower-left,
//   (1,1) its upper-right). Equal anchors pin the widget to one point (an edge, a corner, the
//   centre); different anchors stretch it with the parent.
// - The widget's size is the anchors' span plus `size`. Its `pivot` (fractions of its own
//   rectangle) sits at the anchor point (the anchors lerped by the pivot) moved by the object's
//   local position x and y, in reference pixels. A widget anchored to the top-right corner with
//   pivot (1,1) at local position (-20,-20) keeps 20 reference pixels to both edges on every
//   screen.
// - The object's local scale (x, y) and its local rotation about z turn and scale the widget
//   and everything in it about its pivot, so pops, shakes and spins of the transform are seen.
//
// Screen widgets are hit-tested and drawn over the scene; world-canvas widgets are drawn in the
// world (UiSystem.h).

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

/// Roots a tree of widgets. Without a canvas above them widgets lie on the screen.
class Canvas final : public Component {
    KD_COMPONENT(Canvas)

public:
    void VisitFields(FieldVisitor& v) override {
        v("worldSpace", worldSpace);
        v("referenceWidth", referenceWidth);
        v("size", size);
        v("pixelsPerUnit", pixelsPerUnit);
        v("readFromFront", readFromFront);
    }

    /// Screen canvas: widgets on the screen. World canvas: widgets in this object's x-y plane,
    /// centred on its origin, following its world transform (a bar above a troll).
    bool worldSpace = false;
    /// Screen canvas: the screen's width in reference pixels (its height is at least 16/9 of it).
    float referenceWidth = 540.0f;
    /// World canvas: its rectangle in canvas pixels.
    Vec2 size{200.0f, 50.0f};
    /// World canvas: canvas pixels per world unit at a world scale of 1.
    float pixelsPerUnit = 100.0f;
    /// World canvas: true, its text reads from the side its forward axis points to (a canvas
    /// turned to face the camera); false, from behind it, looking along its forward axis.
    bool readFromFront = true;
};

/// The rectangle of a widget. Label, FilledImage and Button on the same object use it.
class Widget final : public Component {
    KD_COMPONENT(Widget)

public:
    void VisitFields(FieldVisitor& v) override {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("size", size);
        v("raycastTarget", raycastTarget);
    }

    void OnActivate() override;
    void OnDeactivate() override;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};  ///< reference pixels, added to the anchors' span
    /// A drawn widget (label, image or button) with this set catches the pointer: a press on it
    /// goes to the button on it or above it, and to no button below it.
    bool raycastTarget = true;
};

}  // namespace kd
