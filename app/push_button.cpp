// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "push_button.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <xcb/xcb.h>

namespace kgh::app {

namespace {

class HeldKeyFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit HeldKeyFilter(QObject *parent)
        : QObject(parent), onX11_(QGuiApplication::platformName() == QLatin1String("xcb"))
    {
    }

    // On X11 every release is seen here, also one that goes to a window blocked by a message box
    // (a quick tap that opens a box is released before the box has the keyboard), which Qt drops
    // before any event filter sees it.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        // The high bit marks events sent by another client.
        if ((static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) != XCB_KEY_RELEASE)
            return false;
        const auto *release = static_cast<const xcb_key_release_event_t *>(message);
        for (Key *key : {&returnKey_, &enterKey_}) {
            if (key->down && key->scanCode == release->detail)
                key->release(release->time);
        }
        return false;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // The release of a key held while the program lost the keyboard goes elsewhere; on X11,
        // so can the release of a press that closed a box, while the keyboard passes from the box
        // back to the window. X11 repeats a held key as a release and a press with one time
        // stamp (Qt asks for no other kind), which the time stamps tell apart all the same.
        if (event->type() == QEvent::ApplicationDeactivate || (onX11_ && event->type() == QEvent::WindowUnblocked)) {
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
            if (!keyEvent->isAutoRepeat())
                key->release(keyEvent->timestamp());
            return false;
        }
        const bool repeat = keyEvent->isAutoRepeat() || key->down ||
                            (key->released && keyEvent->timestamp() == key->releasedAt);
        key->down = true;
        key->scanCode = keyEvent->nativeScanCode();
        return repeat;
    }

private:
    struct Key {
        bool down = false;
        bool released = false;
        quint64 releasedAt = 0;
        quint32 scanCode = 0; // of the last press: the key on the keyboard

        void release(quint64 at)
        {
            down = false;
            released = true;
            releasedAt = at;
        }
    };
    Key returnKey_;
    Key enterKey_;
    const bool onX11_;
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
    QCoreApplication::instance()->installNativeEventFilter(installed);
}

} // namespace kgh::app
