/*
 * Has the UiSystem gather its list again when a widget comes or goes.
 */
#include "platform/ui/Widget.h"

#include "platform/ui/UiSystem.h"

namespace kd {

void Widget::OnActivate() {
    UiSystem::PartChanged(*this);
}

void Widget::OnDeactivate() {
    UiSystem::PartChanged(*this);
}

}  // namespace kd
