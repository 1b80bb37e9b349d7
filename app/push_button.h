#pragma once

#include <QPushButton>

namespace kgh::app {

// A button of the main window. Enter or Return clicks it only while it has the focus, only
// without Shift, Ctrl or Alt, and only once per press: a held key must not start one run
// after another.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kgh::app
