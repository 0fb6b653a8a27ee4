#include "platform/ui/Widget.h"

#include "platform/World.h"
#include "platform/ui/UiSystem.h"

namespace kd {
namespace {

void TellUi(const Component& widget) {
    if (UiSystem* ui = widget.GetWorld()->FindSystem<UiSystem>()) {
        ui->MarkDirty();
    }
}

}  // namespace

void Widget::OnActivate() {
    TellUi(*this);
}

void Widget::OnDeactivate() {
    TellUi(*this);
}

}  // namespace kd
