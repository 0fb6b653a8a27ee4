#pragma once
// A line of text in its widget's rectangle, centred vertically.

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

enum class TextAlign { Left, Center, Right };

class Label final : public Component {
    KD_COMPONENT(Label)

public:
    /// Replaces the text, reusing the string's storage.
    void SetText(std::string_view value) { text.assign(value); }
    /// `alignment` as read: "left", "right", anything else centres.
    TextAlign Align() const;

    /// Tell the UiSystem to list this part again (it may sit on a widget already laid out).
    void OnActivate() override;
    void OnDeactivate() override;

    void VisitFields(FieldVisitor& v) override {
        v("text", text);
        v("fontSize", fontSize).Within(1.0f, 1000.0f);  // letters are drawn at it
        v("color", color);
        v("alignment", alignment);
        v("shrinkToFit", shrinkToFit);
    }

    std::string text;
    float fontSize = 32.0f;  ///< line height, reference pixels
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string alignment = "center";  ///< "left", "center" or "right"
    /// Text wider than the widget is drawn smaller, to the widget's width, rather than past
    /// its edges (a counter that may grow to ten digits).
    bool shrinkToFit = false;
};

}  // namespace kd
