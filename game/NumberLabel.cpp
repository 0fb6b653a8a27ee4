#include "game/NumberLabel.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/ui/Label.h"

namespace kd {

// Nine labels at every frame: to_chars, not snprintf, which parsed its format each time.
void ShowNumber(const Ref<Label>& label, std::string_view prefix, int value) {
    if (Label* l = label.Get()) {
        char text[32];
        char* const digits = std::copy(prefix.begin(), prefix.end(), text);
        const char* const end = std::to_chars(digits, std::end(text), value).ptr;
        l->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
}

}  // namespace kd
