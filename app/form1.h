// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "form_logic.h"
#include "row_list_model.h"
#include "run_control.h"
#include "window_ops.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;

namespace kgh::app {
class PushButton;
}

// The window-wide state of the handlers, all zero at start.
extern kgh::WindowState FormState;

// The program's only window, in Qt widgets. What its handlers do is the windows' shared logic
// (kgh::FormLogic); this class creates the controls and carries out what the logic asks of them
// (FormView). The runs reach the window through its WindowOps, each of which hands over to the
// logic, so that a test's window can stand in for one of them.
class TForm1 : public QWidget, public kgh::WindowOps, public kgh::FormView {
    Q_OBJECT
public:
    // listCapacity: how many rows ListBox1 can take before a row is refused.
    explicit TForm1(int listCapacity = kgh::app::RowListModel::kMaxRows);
    ~TForm1() override;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLineEdit *E7;
    QLineEdit *E6;
    QLineEdit *E5;
    QLineEdit *E4;
    QLineEdit *E3;
    QLineEdit *E2;
    QLineEdit *E1;
    QLineEdit *EB;
    QLineEdit *EA;
    kgh::app::PushButton *Button1;
    QLineEdit *E8;
    QLineEdit *E12;
    QLineEdit *E11;
    QLineEdit *E10;
    QLineEdit *E9;
    kgh::app::PushButton *Abbrechen;
    QCheckBox *CheckBox1;
    QListView *ListBox1;
    kgh::app::PushButton *Button2;

    void FormCreate();
    void Button1Click();
    void AbbrechenClick();
    void CheckBox1Click();
    void Button2Click();
    void OpenList();
    void CloseList();
    // NeueZeile, which lists a way, is WindowOps' own; it reaches the list through appendRow.

    // The area the controls are placed in; it scrolls when the window is smaller than them.
    QScrollArea *clientArea() const { return scrollArea_; }

    // How the runs count; benchmarks and tests choose the plain enumerator, which visits every
    // way and so passes every progress point.
    void setRunSettings(const kgh::RunSettings &settings) { logic_.setRunSettings(settings); }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // kgh::WindowOps; a test's window may build on them.
    void clearList() override;
    void appendRow(std::string_view row) override;
    std::string editText(kgh::Edit field) override;
    void setEAText(std::string_view text) override;
    void setLabel4Text(std::string_view text) override;
    bool listChecked() override;
    bool eventsDue() override;
    void letEventsThrough() override;
    uint32_t clockMs() override;
    void keepAlive() override;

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
    QSize frameExtra() const;
    QMargins frameMargins() const;
    void keepOuterSizeWhenFrameAppears();
    // A size the program sets, in this window's device pixels.
    int devicePixels(int logical) const;
    void fitClientToVisibleControls();

    QScrollArea *scrollArea_;
    QWidget *client_;
    kgh::app::RowListModel rows_;
    std::array<QLineEdit *, kgh::kFieldCount> fields_{}; // in kgh::Edit order
    kgh::FormLogic logic_{*this, FormState, this};
    // The frame of the normal state, as it first appeared.
    QMargins knownFrame_;
};

// The one window, reachable from everywhere; set before its creation event runs.
extern TForm1 *Form1;
