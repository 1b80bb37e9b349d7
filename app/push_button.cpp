#include "push_button.h"

#include <QKeyEvent>

namespace kgh::app {

void PushButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (event->isAutoRepeat() || (event->modifiers() & held)) {
        event->ignore();
        return;
    }
    click();
}

} // namespace kgh::app
