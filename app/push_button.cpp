#include "push_button.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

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

namespace {

class HeldKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationDeactivate) {
            // The release of a key held while the program lost the keyboard goes elsewhere.
            returnKey_.down = enterKey_.down = false;
            return false;
        }
        // A key event reaches the program's window first, then the control with the focus:
        // each one is judged once, on its way into the window.
        if (!receiver->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        Key *key = nullptr;
        if (keyEvent->key() == Qt::Key_Return)
            key = &returnKey_;
        else if (keyEvent->key() == Qt::Key_Enter)
            key = &enterKey_;
        else
            return false;
        if (event->type() == QEvent::KeyRelease) {
            if (!keyEvent->isAutoRepeat()) {
                key->down = false;
                key->released = true;
                key->releasedAt = keyEvent->timestamp();
            }
            return false;
        }
        const bool repeat = keyEvent->isAutoRepeat() || key->down ||
                            (key->released && keyEvent->timestamp() == key->releasedAt);
        key->down = true;
        return repeat;
    }

private:
    struct Key {
        bool down = false;
        bool released = false;
        quint64 releasedAt = 0;
    };
    Key returnKey_;
    Key enterKey_;
};

} // namespace

void installHeldKeyFilter()
{
    // Goes with the application object; a second filter would take the first one's presses for
    // repeats.
    static QPointer<HeldKeyFilter> installed;
    if (installed)
        return;
    installed = new HeldKeyFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

} // namespace kgh::app
