// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "form_logic.h"
#include "layout.h"
#include "row_list_model.h"
#include "run_control.h"
#include "window_ops.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;

class QScrollArea;

namespace kgh::app {

// The Qt class of each kind of control.
template <ControlKind kind>
using ControlClass = std::conditional_t<
    kind == ControlKind::Label, QLabel,
    std::conditional_t<kind == ControlKind::Edit || kind == ControlKind::ReadOnlyEdit, QLineEdit,
                       std::conditional_t<kind == ControlKind::Button, QPushButton,
                                          std::conditional_t<kind == ControlKind::CheckBox, QCheckBox, QListView>>>>;

} // namespace kgh::app

// The window-wide state of the handlers, all zero at start.
extern kgh::WindowState FormState;

// The program's only window, in Qt widgets. What its handlers do is the windows' shared logic
// (kgh::FormLogic), and so are its keys (kgh::answerKey); this class creates the controls and
// carries out what the logic asks of them (FormView), which a test's window may build on.
class TForm1 : public QWidget, public kgh::FormView {
    Q_OBJECT
public:
    // listCapacity: how many rows ListBox1 can take before a row is refused.
    explicit TForm1(int listCapacity = kgh::app::RowListModel::kMaxRows);
    ~TForm1() override;

    // The controls, Label1 to Button2, in the layout's order, each of its kind's class.
#define KGH_CONTROL_MEMBER(name, kind, ...) kgh::app::ControlClass<kgh::ControlKind::kind> *name = nullptr;
    KGH_CONTROLS(KGH_CONTROL_MEMBER)
#undef KGH_CONTROL_MEMBER

    void FormCreate();
    void Button1Click();
    void AbbrechenClick();
    void CheckBox1Click();
    void Button2Click();
    void OpenList();
    void CloseList();
    // NeueZeile, which lists a way, is WindowOps' own; it reaches the list through addRow.

    // The area the controls are placed in; it scrolls when the window is smaller than them.
    QScrollArea *clientArea() const
    {
        return scrollArea_;
    }
    // The controls in the layout's order (kgh::kControls).
    const std::array<QWidget *, kgh::kControls.size()> &controls() const
    {
        return controls_;
    }
    // The window as the runs see it.
    kgh::FormLogic &logic()
    {
        return logic_;
    }

    // How the runs count; benchmarks and tests choose the plain enumerator, which visits every
    // way and so passes every progress point.
    void setRunSettings(const kgh::RunSettings &settings)
    {
        logic_.setRunSettings(settings);
    }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // kgh::FormView
    void clearRows() override;
    void addRow(std::string_view row) override;
    void showRows() override;
    std::string fieldText(kgh::Edit field) override;
    bool isListChecked() override;
    void showEAText(std::string_view text) override;
    void showLabel4(std::string_view text, int left, int width) override;
    int label4TextWidth(std::string_view text) override;
    void processEvents() override;
    void drawNow() override;
    uint32_t readClock() override;
    void keepWindowAlive() override;
    bool putOff(kgh::FormHandler handler) override;
    void showInfoBox(std::string_view text) override;
    void showErrorDisplay(std::string_view message) override;
    void endProgram() override;
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

    void createControls();
    // Answers a key pressed in the window as kgh::answerKey says; false leaves it to Qt.
    bool answerKey(const QKeyEvent &press);
    QSize frameExtra() const;
    QMargins frameMargins() const;
    void keepOuterSizeWhenFrameAppears();
    // A size the program sets, in this window's device pixels.
    int devicePixels(int logical) const;
    void fitClientToVisibleControls();

    QScrollArea *scrollArea_;
    QWidget *client_;
    kgh::app::RowListModel rows_;
    std::array<QWidget *, kgh::kControls.size()> controls_{}; // in the layout's order
    std::array<QLineEdit *, kgh::kFieldCount> fields_{};      // in kgh::Edit order
    kgh::FormLogic logic_{*this, FormState};
    // The frame of the normal state, as it first appeared.
    QMargins knownFrame_;
};

// The one window, reachable from everywhere; set before its creation event runs.
extern TForm1 *Form1;
