// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "counting_run.h"
#include "list_panel.h"
#include "row_list_model.h"
#include "window_ops.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;

namespace kgh::app {
class PushButton;
}

// The program's only window. The handlers hand over to the counting engine and to the list
// panel's switching, which reach the controls through WindowOps and PanelOps.
class TForm1 : public QWidget, public kgh::WindowOps, public kgh::PanelOps {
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
    void setRunSettings(const kgh::RunSettings &settings) { runSettings_ = settings; }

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
    // kgh::PanelOps
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

    void createControls();
    template <class Body>
    void handle(Body &&body);
    QSize frameExtra() const;
    QMargins frameMargins() const;
    void keepOuterSizeWhenFrameAppears();
    // A size the program sets, in this window's device pixels.
    int devicePixels(int logical) const;
    void fitClientToVisibleControls();
    void showLatestEAText();
    void drawNow();
    bool putOffWhileKeptAlive(void (TForm1::*handler)());

    QScrollArea *scrollArea_;
    QWidget *client_;
    kgh::app::RowListModel rows_;
    std::array<QLineEdit *, kgh::kFieldCount> fields_{}; // in kgh::Edit order
    QElapsedTimer sinceEvents_;
    kgh::RunSettings runSettings_;
    // The text the run last gave EA. A run may pass a progress point every few microseconds; EA
    // shows the latest figure whenever the window can be seen to change (at the event points)
    // and when the run ends, instead of laying out each figure that nobody could see.
    std::string latestEAText_;
    bool eaTextPending_ = false;
    // Set from the moment events were let through until the run next asks whether they are due:
    // texts the run sets then (the progress figure after a point's events, a run's results) are
    // drawn at once, since the next point where the window is drawn can be seconds away.
    bool textsDrawnAtOnce_ = false;
    // Inside keepAlive(): handlers reached there run at the next event point instead.
    bool keepingAlive_ = false;
    // The frame of the normal state, as it first appeared.
    QMargins knownFrame_;
    bool closeWanted_ = false;
    bool ending_ = false;
};

// The one window, reachable from everywhere; set before its creation event runs.
extern TForm1 *Form1;
// The window-wide state of the handlers, all zero at start.
extern kgh::WindowState FormState;
