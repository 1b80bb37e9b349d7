// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "form1.h"

#include <limits>
#include <type_traits>
#include <variant>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QWindow>

#include "accessibility.h"
#include "application.h"
#include "device_size.h"
#include "keys.h"
#include "layout.h"
#include "message_boxes.h"
#include "millisecond_clock.h"
#include "run_control.h"
#include "scaling.h"
#include "starting_texts.h"

TForm1 *Form1 = nullptr;
kgh::WindowState FormState;

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each control's member, in the layout's order; the member's type is the control's class.
using Member = std::variant<QLabel * TForm1::*, QLineEdit * TForm1::*, QPushButton * TForm1::*, QCheckBox * TForm1::*,
                            QListView * TForm1::*>;
#define KGH_MEMBER_ROW(name, ...) Member{&TForm1::name},
constexpr std::array<Member, kgh::kControls.size()> kMembers{{KGH_CONTROLS(KGH_MEMBER_ROW)}};
#undef KGH_MEMBER_ROW

// The key as the window's keys know it.
kgh::KeyPress keyPress(const QKeyEvent &event)
{
    kgh::KeyPress press;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press.key = kgh::Key::Enter;
        break;
    case Qt::Key_Escape:
        press.key = kgh::Key::Escape;
        break;
    case Qt::Key_Tab:
        press.key = kgh::Key::Tab;
        break;
    case Qt::Key_Backtab:
        press.key = kgh::Key::Tab;
        press.shift = true;
        break;
    case Qt::Key_Left:
        press.key = kgh::Key::Left;
        break;
    case Qt::Key_Up:
        press.key = kgh::Key::Up;
        break;
    case Qt::Key_Right:
        press.key = kgh::Key::Right;
        break;
    case Qt::Key_Down:
        press.key = kgh::Key::Down;
        break;
    default:
        break;
    }
    press.shift = press.shift || (event.modifiers() & Qt::ShiftModifier);
    press.control = (event.modifiers() & Qt::ControlModifier) != 0;
    press.alt = (event.modifiers() & Qt::AltModifier) != 0;
    press.repeated = event.isAutoRepeat();
    return press;
}

} // namespace

TForm1::TForm1(int listCapacity) : rows_(listCapacity)
{
    Form1 = this;
    kgh::app::setMainWindow(this);

    setWindowTitle(kgh::app::kTitle);
    setFont(kgh::app::windowFont());
    setBackgroundRole(QPalette::Window);

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->viewport()->setBackgroundRole(QPalette::Window);
    client_ = new QWidget;
    createControls();
    scrollArea_->setWidget(client_);

    resize(kgh::kLaidOutWidth, kgh::kFormHeight);
    move(kgh::kFormLeft, kgh::kFormTop);

    // Keys pressed while none of the controls has the focus.
    installEventFilter(this);

    for (QWidget *control : controls_) {
        if (const auto handler = kgh::clickHandler(control->objectName().toStdString()))
            connect(static_cast<QAbstractButton *>(control), &QAbstractButton::clicked, this,
                    [this, handler = *handler] { logic_.run(handler); });
    }

    QLineEdit *const first = fields_[kgh::fieldIndex(kgh::kFocusedAtStart)];
    first->setFocus();
    first->selectAll();

    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls()
{
    // Created in the order of the layout, which also gives the tab order.
    for (size_t i = 0; i < kgh::kControls.size(); ++i) {
        const kgh::ControlLayout &layout = kgh::kControls[i];
        std::visit(
            [&](auto member) {
                auto *control = new std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>(client_);
                this->*member = control;
                controls_[i] = control;
            },
            kMembers[i]);
        QWidget *const control = controls_[i];
        control->setObjectName(fromUtf8(layout.name));
        control->setGeometry(layout.left, layout.top, layout.width, layout.height);
        // The keys reach the window's rules before the control's own handling.
        control->installEventFilter(this);
        if (auto *label = qobject_cast<QLabel *>(control)) {
            label->setText(fromUtf8(layout.text));
            if (kgh::growsToTheLeft(layout))
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            button->setText(fromUtf8(layout.text));
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            if (layout.field) {
                edit->setText(fromUtf8(kgh::startingText(*layout.field)));
                fields_[kgh::fieldIndex(*layout.field)] = edit;
            }
            edit->setReadOnly(layout.kind == kgh::ControlKind::ReadOnlyEdit);
            // A field takes whatever is typed or pasted, however long: nothing is cut off.
            edit->setMaxLength(std::numeric_limits<int>::max());
        } else if (auto *list = qobject_cast<QListView *>(control)) {
            list->setModel(&rows_);
            list->setUniformItemSizes(true);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setTextElideMode(Qt::ElideNone);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
    }
    kgh::app::nameControlsForScreenReaders(*this);
}

void TForm1::FormCreate()
{
    logic_.FormCreate();
}

void TForm1::Button1Click()
{
    logic_.Button1Click();
}

void TForm1::AbbrechenClick()
{
    logic_.AbbrechenClick();
}

void TForm1::CheckBox1Click()
{
    logic_.CheckBox1Click();
}

void TForm1::Button2Click()
{
    logic_.Button2Click();
}

void TForm1::OpenList()
{
    logic_.OpenList();
}

void TForm1::CloseList()
{
    logic_.CloseList();
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        keepOuterSizeWhenFrameAppears();
        break;
    default:
        break;
    }
    return handled;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && answerKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TForm1::answerKey(const QKeyEvent &event)
{
    kgh::KeyPress press = keyPress(event);
    const QWidget *const focus = QApplication::focusWidget();
    size_t focused = kgh::kControls.size();
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == focus)
            focused = i;
    }
    if (focused < kgh::kControls.size())
        press.focus = kgh::kControls[focused].kind;
    const kgh::KeyAnswer answer = kgh::answerKey(press);
    switch (answer) {
    case kgh::KeyAnswer::Toolkit:
        return false;
    case kgh::KeyAnswer::Nothing:
        return true;
    case kgh::KeyAnswer::ClickEsc:
        Abbrechen->click();
        return true;
    case kgh::KeyAnswer::ClickFocused:
        static_cast<QAbstractButton *>(controls_[focused])->click();
        return true;
    case kgh::KeyAnswer::FocusNext:
    case kgh::KeyAnswer::FocusPrevious: {
        const bool backwards = answer == kgh::KeyAnswer::FocusPrevious;
        // As Qt moves the focus for Tab: a field reached so shows its whole text selected.
        controls_[kgh::nextInTabOrder(focused, backwards, !ListBox1->isHidden())]->setFocus(
            backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // During a run the window stays and keeps answering at the run's event points.
    if (logic_.closeRequested())
        event->accept();
    else
        event->ignore();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scrollArea_->setGeometry(rect());
}

QSize TForm1::frameExtra() const
{
    const QMargins frame = frameMargins();
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

// The frame as the window system last told it. QWidget::frameGeometry() keeps the frame it
// saw at the last move, which can be the frame of the state before.
QMargins TForm1::frameMargins() const
{
    const QWindow *window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

// The widths the program sets are outer widths, frame included, but the window manager draws
// its frame only after the window is shown (or never): when the frame appears, the client area
// gives way so that the outer size stays. Later changes of the frame are the window manager's
// own: a maximised window has a frame of its other kind, and the notice of the new size can come
// before the notice of the new state.
void TForm1::keepOuterSizeWhenFrameAppears()
{
    constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!knownFrame_.isNull() || (windowState() & kNotNormal))
        return;
    knownFrame_ = frameMargins();
    if (knownFrame_.isNull())
        return;
    // The size so far is the outer size the window is to have.
    if (!kgh::app::setOuterDeviceSize(*this, devicePixels(width()), devicePixels(height())))
        resize(size() - frameExtra());
}

int TForm1::devicePixels(int logical) const
{
    const QWindow *window = windowHandle();
    return kgh::devicePixels(logical, window != nullptr ? window->devicePixelRatio() : devicePixelRatioF());
}

void TForm1::fitClientToVisibleControls()
{
    QRect extent;
    for (QWidget *control : client_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            extent |= control->geometry();
    }
    client_->resize(extent.right() + 1, extent.bottom() + 1);
}

void TForm1::clearRows()
{
    rows_.clear();
}

void TForm1::addRow(std::string_view row)
{
    rows_.append(row);
}

void TForm1::showRows()
{
    rows_.flush();
}

std::string TForm1::fieldText(kgh::Edit field)
{
    return fields_[kgh::fieldIndex(field)]->text().toStdString();
}

bool TForm1::isListChecked()
{
    return CheckBox1->isChecked();
}

void TForm1::showEAText(std::string_view text)
{
    EA->setText(fromUtf8(text));
    // Like a native edit control given new text: the start of a long number shows, not its end.
    EA->home(false);
}

void TForm1::showLabel4(std::string_view text, int left, int width)
{
    const QString shown = fromUtf8(text);
    Label4->setText(shown);
    Label4->setAccessibleName(kgh::app::elapsedTimeName(shown));
    Label4->setGeometry(left, Label4->y(), width, Label4->height());
}

int TForm1::label4TextWidth(std::string_view text)
{
    return QFontMetrics(Label4->font()).horizontalAdvance(fromUtf8(text));
}

void TForm1::processEvents()
{
    // Input read while the window was only kept alive waits in the platform's queue, and on X11
    // that queue is looked at again only when the dispatcher is woken: without new X events (a
    // run whose event points are far apart) a key or click would wait for the run's end.
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
    QCoreApplication::processEvents();
}

// Draws whatever waits to be drawn in the window, at once.
void TForm1::drawNow()
{
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

uint32_t TForm1::readClock()
{
    return kgh::millisecondClock();
}

void TForm1::keepWindowAlive()
{
    // The window manager's ping and the requests to redraw are handled; input stays queued for
    // the next event point, and so do timers and socket notifiers, whose handlers could act on
    // the window. A close request is noted by closeEvent and acted on after the outermost run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

// A handler reached while the window is only kept alive (an accessibility action can click a
// button then) runs at the next event point.
bool TForm1::putOff(kgh::FormHandler handler)
{
    QMetaObject::invokeMethod(
        this, [this, handler] { logic_.run(handler); }, Qt::QueuedConnection);
    return true;
}

void TForm1::showInfoBox(std::string_view text)
{
    kgh::app::showInfoBox(text);
}

void TForm1::showErrorDisplay(std::string_view message)
{
    kgh::app::showErrorDisplay(message);
}

void TForm1::endProgram()
{
    close();
}

void TForm1::setFormWidth(int outerWidth)
{
    constexpr Qt::WindowStates kScreenSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & kScreenSized) {
        // The window manager holds a maximised window at the screen's size and draws it with a
        // frame of its own: the window leaves that state and takes the width with its normal
        // frame, keeping its outer height and place.
        const QRect outer = geometry() + frameMargins();
        setWindowState(windowState() & ~kScreenSized);
        setGeometry(QRect(outer.topLeft(), QSize(outerWidth, outer.height())) - knownFrame_);
        return;
    }
    // Before the window is framed, the frame's arrival sets the size (keepOuterSizeWhenFrameAppears).
    if (knownFrame_.isNull() || !kgh::app::setOuterDeviceSize(*this, devicePixels(outerWidth), 0))
        resize(outerWidth - frameExtra().width(), height());
}

void TForm1::setListVisible(bool visible)
{
    ListBox1->setVisible(visible);
    fitClientToVisibleControls();
}
