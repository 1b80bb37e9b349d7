// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "form1.h"

#include <limits>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QShortcut>
#include <QWindow>

#include "accessibility.h"
#include "application.h"
#include "device_size.h"
#include "layout.h"
#include "message_boxes.h"
#include "millisecond_clock.h"
#include "push_button.h"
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

// Names the control and gives it its place and size from the layout.
template <class Control>
Control *place(Control *control, std::string_view name)
{
    const kgh::ControlLayout &layout = kgh::kControls.at(kgh::controlIndex(name));
    control->setObjectName(fromUtf8(name));
    control->setGeometry(layout.left, layout.top, layout.width, layout.height);
    return control;
}

// The caption the layout gives the control.
QString caption(std::string_view name)
{
    return fromUtf8(kgh::kControls.at(kgh::controlIndex(name)).text);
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

    // Esc clicks "ESC" whichever control has the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Abbrechen, &QAbstractButton::click);

    connect(Button1, &QAbstractButton::clicked, this, &TForm1::Button1Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &TForm1::AbbrechenClick);
    connect(CheckBox1, &QAbstractButton::clicked, this, &TForm1::CheckBox1Click);
    connect(Button2, &QAbstractButton::clicked, this, &TForm1::Button2Click);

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
    using kgh::app::PushButton;
    // Created in the order of the layout, which also gives the tab order.
    Label1 = place(new QLabel(caption("Label1"), client_), "Label1");
    Label2 = place(new QLabel(caption("Label2"), client_), "Label2");
    Label3 = place(new QLabel(caption("Label3"), client_), "Label3");
    Label4 = place(new QLabel(client_), "Label4");
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto edit = [this](kgh::Edit field, std::string_view name) {
        auto *control = place(new QLineEdit(fromUtf8(kgh::startingText(field)), client_), name);
        // A field takes whatever is typed or pasted, however long: nothing is cut off.
        control->setMaxLength(std::numeric_limits<int>::max());
        fields_[kgh::fieldIndex(field)] = control;
        return control;
    };
    using kgh::Edit;
    E7 = edit(Edit::E7, "E7");
    E6 = edit(Edit::E6, "E6");
    E5 = edit(Edit::E5, "E5");
    E4 = edit(Edit::E4, "E4");
    E3 = edit(Edit::E3, "E3");
    E2 = edit(Edit::E2, "E2");
    E1 = edit(Edit::E1, "E1");
    EB = edit(Edit::EB, "EB");
    EA = place(new QLineEdit(client_), "EA");
    EA->setReadOnly(true);
    EA->setMaxLength(std::numeric_limits<int>::max());
    Button1 = place(new PushButton(caption("Button1"), client_), "Button1");
    E8 = edit(Edit::E8, "E8");
    E12 = edit(Edit::E12, "E12");
    E11 = edit(Edit::E11, "E11");
    E10 = edit(Edit::E10, "E10");
    E9 = edit(Edit::E9, "E9");
    Abbrechen = place(new PushButton(caption("Abbrechen"), client_), "Abbrechen");
    CheckBox1 = place(new QCheckBox(caption("CheckBox1"), client_), "CheckBox1");
    ListBox1 = place(new QListView(client_), "ListBox1");
    ListBox1->setModel(&rows_);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button2 = place(new PushButton(caption("Button2"), client_), "Button2");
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

// The run's operations, as the logic plays them.
void TForm1::clearList()
{
    logic_.clearList();
}

void TForm1::appendRow(std::string_view row)
{
    logic_.appendRow(row);
}

std::string TForm1::editText(kgh::Edit field)
{
    return logic_.editText(field);
}

void TForm1::setEAText(std::string_view text)
{
    logic_.setEAText(text);
}

void TForm1::setLabel4Text(std::string_view text)
{
    logic_.setLabel4Text(text);
}

bool TForm1::listChecked()
{
    return logic_.listChecked();
}

bool TForm1::eventsDue()
{
    return logic_.eventsDue();
}

void TForm1::letEventsThrough()
{
    logic_.letEventsThrough();
}

uint32_t TForm1::clockMs()
{
    return logic_.clockMs();
}

void TForm1::keepAlive()
{
    logic_.keepAlive();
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
    void (TForm1::*method)() = nullptr;
    switch (handler) {
    case kgh::FormHandler::Button1Click:
        method = &TForm1::Button1Click;
        break;
    case kgh::FormHandler::AbbrechenClick:
        method = &TForm1::AbbrechenClick;
        break;
    case kgh::FormHandler::CheckBox1Click:
        method = &TForm1::CheckBox1Click;
        break;
    case kgh::FormHandler::Button2Click:
        method = &TForm1::Button2Click;
        break;
    }
    QMetaObject::invokeMethod(this, method, Qt::QueuedConnection);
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
