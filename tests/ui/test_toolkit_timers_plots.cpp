// Timers, shortcut tables, check boxes and editable cells in list views,
// and the time plot.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "toolkit_test_support.h"
#include "ui/res/Resource.h"
#include "ui/widgets/PlotView.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

const DialogItem kItems[] = {
    {1003, CtlClass::ListView, nullptr, 7, 7, 200, 80, kChild | WS_BORDER | LVS_REPORT},
    {1004, CtlClass::Edit, nullptr, 7, 92, 60, 12, kChild | WS_BORDER | ES_AUTOHSCROLL},
    {IDOK, CtlClass::Button, "确定", 150, 92, 50, 14, kChild | BS_DEFPUSHBUTTON},
};
// The 3 is the number of entries in kItems and has to follow any change there.
const DialogTemplate kTemplate{
    9401, 0,      0, 215,     112, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, "Parts", "宋体",
    9,    kItems, 3, nullptr, 0};

// The list member is not tied to control 1003 by the class itself. A test that uses it has to set
// m_fnExchange with a DDX_Control call before the dialog runs.
class CPartsDlg : public CTestDlg {
public:
    CPartsDlg() : CTestDlg(kTemplate) {}
    CListCtrl m_list;
};

// Runs the events until the condition holds or a second has passed.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The condition is asked once more after the loop, so one that became true in the last round
    // of events counts even if the second is over by then.
    return condition();
}

}  // namespace

using PartsTest = ToolkitTest;

TEST_F(PartsTest, TimersTickUntilKilledAndNotAfterTheWindowHasEnded)
{
    CPartsDlg dlg;
    int nFast = 0, nSlow = 0;
    dlg.m_fnRegister = [&](CTestDlg& d) {
        // One handler serves both timers and sorts the ticks by the timer's number: 1 is counted
        // as fast, the rest as slow.
        d.MapMessage(WM_TIMER, [&](WPARAM nId, LPARAM) -> LRESULT {
            (nId == 1 ? nFast : nSlow)++;
            return 0;
        });
    };
    RunWithHook(dlg, [&](CDialog& d) {
        // An interval of 0 must be accepted and keep ticking, and SetTimer returns the number it
        // was given.
        EXPECT_EQ(d.SetTimer(1, 0), 1u);
        EXPECT_EQ(d.SetTimer(2, 20), 2u);
        EXPECT_TRUE(WaitFor([&] { return nFast > 10 && nSlow > 0; }));
        EXPECT_TRUE(d.KillTimer(1));
        // A timer can be killed once. The second call, like the one for number 99 that was never
        // set, finds nothing and returns false.
        EXPECT_FALSE(d.KillTimer(1));
        EXPECT_FALSE(d.KillTimer(99));
        // The count is taken after KillTimer, and the wait then gives a tick that was still under
        // way the chance to show up as a failure.
        const int nFastSeen = nFast;
        QTest::qWait(30);
        EXPECT_EQ(nFast, nFastSeen);
        d.EndDialog(IDOK);
    });
    // Timer 2 was never killed, so the end of the dialog has to stop it. The 50 ms wait is longer
    // than two of its 20 ms periods.
    const int nSlowSeen = nSlow;
    QTest::qWait(50);
    EXPECT_EQ(nSlow, nSlowSeen);
}

TEST_F(PartsTest, ShortcutsSendTheirCommandsWhereverTheFocusIs)
{
    CPartsDlg dlg;
    // The shortcut table is chosen before the dialog runs, and the commands are mapped by the same
    // numbers the table sends.
    dlg.SetAcceleratorResource(IDR_SIMULATOR_KEYS);
    dlg.m_fnRegister = [&](CTestDlg& d) {
        d.MapCommand(IDC_SIM_RUN, 0, [&] { dlg.m_log.push_back("run"); });
        d.MapCommand(IDC_SIM_STEP, 0, [&] { dlg.m_log.push_back("step"); });
    };
    RunWithHook(dlg, [&](CDialog& d) {
        // The focus is put into the edit box for one key and into the list for the next, since
        // both controls handle keys of their own and could swallow the shortcut.
        SetFocusTo(d, 1004);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        SetFocusTo(d, 1003);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        // F6 must reach neither mapped command; the log compared below has room for just "run" and
        // "step".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"run", "step"}));
}

TEST_F(PartsTest, CheckBoxesReportOnlyTheUsersChanges)
{
    CPartsDlg dlg;
    std::vector<std::string> log;
    dlg.m_fnExchange = [&](CDataExchange* pDX) { DDX_Control(pDX, 1003, dlg.m_list); };
    dlg.m_fnRegister = [&](CTestDlg& d) {
        // The check state travels in the state image bits of uNewState: image 2 means checked, so
        // the entry reads " on", and other values read " off".
        d.MapNotify(1003, LVN_ITEMCHANGED, [&](NMHDR* pHdr, LRESULT*) {
            const auto* p = reinterpret_cast<const NMLISTVIEW*>(pHdr);
            log.push_back(
                std::to_string(p->iItem) +
                ((p->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? " on" : " off"));
        });
    };
    RunWithHook(dlg, [&](CDialog& d) {
        CListCtrl& list = dlg.m_list;
        list.InsertColumn(0, "名称", LVCFMT_LEFT, 80);
        // This row exists before the check box style is set and the next is added after it. Both
        // must get a box, and both start unchecked.
        list.InsertItem(0, "MODE");
        // The new style is combined with the current ones, because SetExtendedStyle with the flag
        // alone would replace them.
        list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
        list.InsertItem(1, "SPD");
        EXPECT_FALSE(list.GetCheck(0));
        EXPECT_FALSE(list.GetCheck(1));
        EXPECT_TRUE(list.SetCheck(0));
        EXPECT_TRUE(list.GetCheck(0));
        // There is no row 5, so SetCheck must report false and change nothing.
        EXPECT_FALSE(list.SetCheck(5));
        // Goes past CListCtrl to the Qt widget beneath it, because a change made through SetCheck
        // counts as the program's own and sends no notification.
        auto* pTree = static_cast<QTreeWidget*>(list.GetWidget());
        // What a click on the box does to the row.
        pTree->topLevelItem(1)->setCheckState(0, Qt::Checked);
        pTree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        // A text change of the row is no check change.
        list.SetItemText(1, 0, "SPD+1");
        // The states are read back after the text change, to show that it neither reset a box nor
        // mixed up the rows.
        EXPECT_TRUE(list.GetCheck(1));
        EXPECT_FALSE(list.GetCheck(0));
        d.EndDialog(IDOK);
    });
    // Two entries for the two changes made on the widget. Inserting the rows, SetCheck(0) and the
    // new text must leave no trace here.
    EXPECT_EQ(log, (std::vector<std::string>{"1 on", "0 off"}));
}

TEST_F(PartsTest, EditableCellsAskTheOwnerAndKeepEnterAndEscFromTheDialog)
{
    // The log holds what the owner was asked, as "row/column text". With Esc it stays empty, so
    // bAccept plays no part in that row.
    struct Case {
        const char* pszName;
        Qt::Key nEndKey;
        bool bAccept;
        std::vector<std::string> log;
        std::string strCell;
    };
    const Case cases[] = {
        {"enter, taken", Qt::Key_Return, true, {"0/1 77"}, "77"},
        {"enter, refused", Qt::Key_Return, false, {"0/1 77"}, "5"},
        {"esc", Qt::Key_Escape, true, {}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPartsDlg dlg;
        dlg.m_fnExchange = [&](CDataExchange* pDX) { DDX_Control(pDX, 1003, dlg.m_list); };
        dlg.m_fnRegister = [&](CTestDlg& d) {
            // The owner is asked through LVN_ENDLABELEDIT before the cell changes. Its TRUE or
            // FALSE in pResult decides whether the typed text is kept.
            d.MapNotify(1003, LVN_ENDLABELEDIT, [&](NMHDR* pHdr, LRESULT* pResult) {
                const auto* p = reinterpret_cast<const NMLVDISPINFO*>(pHdr);
                dlg.m_log.push_back(std::to_string(p->item.iItem) + "/" + std::to_string(p->item.iSubItem) +
                                    " " + p->item.pszText);
                *pResult = c.bAccept ? TRUE : FALSE;
            });
        };
        RunWithHook(dlg, [&](CDialog& d) {
            CListCtrl& list = dlg.m_list;
            list.InsertColumn(0, "地址", LVCFMT_LEFT, 60);
            list.InsertColumn(1, "数值", LVCFMT_LEFT, 60);
            list.InsertItem(0, "0x0010");
            list.SetItemText(0, 1, "5");
            list.SetColumnEditable(1);
            // Column 0 was not made editable, and row 3 does not exist. EditCell must refuse both
            // and open no editor.
            EXPECT_FALSE(list.EditCell(0, 0));
            EXPECT_FALSE(list.EditCell(3, 1));
            ASSERT_TRUE(list.EditCell(0, 1));
            QWidget* pEditor = list.GetCellEditor();
            ASSERT_NE(pEditor, nullptr);
            // Selects the old "5" first, so that the typed digits replace it and are not added to
            // it.
            QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pEditor, "77");
            // A live value shown in the cell does not disturb the typing.
            list.SetItemText(0, 1, "6");
            EXPECT_EQ(static_cast<QLineEdit*>(pEditor)->text(), "77");
            // Puts the old value back into the cell, so that "5" is the right result for the
            // refused and the Esc case.
            list.SetItemText(0, 1, "5");
            QTest::keyClick(pEditor, c.nEndKey);
            // Lets events that were posted by the closing editor run before the dialog is
            // examined.
            QApplication::processEvents();
            // OK is this dialog's default button, so an Enter passed on by the editor would have
            // ended the dialog, as would an Esc.
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(list.GetItemText(0, 1), c.strCell);
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.m_log, c.log);
    }
}

namespace {

// A plot source over plain vectors, counting what the plot asks.
class CVectorSource : public CPlotSource {
public:
    std::vector<std::vector<double>> m_series;
    // Also sets the length of the recording, as GetEndSample goes by it. A test must fill it as
    // long as the series, or the plot covers a different range.
    std::vector<double> m_strip;
    // Mutable because GetSpan is const. Requests for the strip are not counted, so the number
    // stands for the series alone.
    mutable int m_nAsked = 0;

    int GetSeriesCount() const override { return static_cast<int>(m_series.size()); }
    std::string GetSeriesName(int n) const override { return "R" + std::to_string(n); }
    int64_t GetBeginSample() const override { return 0; }
    int64_t GetEndSample() const override
    {
        return m_strip.empty() ? 0 : static_cast<int64_t>(m_strip.size());
    }
    Span GetSpan(int nSeries, int64_t nBegin, int64_t nEnd) const override
    {
        ++m_nAsked;
        return SpanOf(m_series[static_cast<size_t>(nSeries)], nBegin, nEnd);
    }
    std::string GetStripTitle() const override { return "过程"; }
    Span GetStripSpan(int64_t nBegin, int64_t nEnd) const override { return SpanOf(m_strip, nBegin, nEnd); }

    // Sums up the half-open range [nBegin, nEnd) after cutting it to the data. With 100 values, a
    // request for 90 to 120 covers 90 to 99, and dLast is the value at 99.
    static Span SpanOf(const std::vector<double>& v, int64_t nBegin, int64_t nEnd)
    {
        Span s;
        nBegin = std::max<int64_t>(nBegin, 0);
        nEnd = std::min<int64_t>(nEnd, static_cast<int64_t>(v.size()));
        // Nothing is left after the cut, so the Span goes back as constructed. This also keeps
        // min_element from returning an end iterator that would then be read.
        if (nBegin >= nEnd)
            return s;
        s.bAny = true;
        s.dMin = *std::min_element(v.begin() + nBegin, v.begin() + nEnd);
        s.dMax = *std::max_element(v.begin() + nBegin, v.begin() + nEnd);
        s.dFirst = v[static_cast<size_t>(nBegin)];
        s.dLast = v[static_cast<size_t>(nEnd - 1)];
        return s;
    }
};

// Draws the widget into an image of its own size, so that a test can examine pixels without
// showing a window.
QImage Render(CPlotView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    return image;
}

// Rows of column x (inside the lanes) that carry the colour.
std::vector<int> RowsWithColour(const QImage& image, int x, const QColor& colour, int nTop, int nBottom)
{
    // Adds up the differences of the three colour channels and accepts less than 60, so slightly
    // blended pixels still count. Rows are collected from top to bottom, so front() is the topmost
    // match.
    std::vector<int> rows;
    for (int y = nTop; y <= nBottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                std::abs(c.blue() - colour.blue()) <
            60)
            rows.push_back(y);
    }
    return rows;
}

}  // namespace

// A single pass among many must still show: a plot that drew every n-th
// sample would lose it.
TEST_F(PartsTest, PlotShowsASingleSpikeAmongManySamplesAndAsksPerColumnNotPerSample)
{
    CVectorSource source;
    const int nCount = 600000;
    source.m_series.assign(1, std::vector<double>(nCount, 0.0));
    // One sample in 600000 differs. Drawing every 100th sample, for instance, would go from 300000
    // to 300100 and miss it.
    source.m_series[0][300001] = 100;
    source.m_strip.assign(nCount, 1);
    std::fill(source.m_strip.begin() + 400000, source.m_strip.end(), 2);
    CPlotView view;
    view.resize(800, 300);
    view.SetSource(&source);
    const QImage image = Render(view);
    const QRect lanes = view.GetLanesRect();
    // The bound grows with the width of the plot and not with the 600000 samples: fewer than three
    // requests for each pixel column.
    EXPECT_LT(source.m_nAsked, 3 * lanes.width());

    // Turns the sample number into a column: 300001 of 600000 is just past one half, so the spike
    // lies about the middle of the lanes.
    const int xSpike = lanes.left() + static_cast<int>(300001.0 / nCount * lanes.width());
    const QColor colour = CPlotView::SeriesColor(0);
    // Starts at the bottom, so that finding no matching pixel at all fails the check below. The
    // loop looks one column to each side to allow for rounding.
    int nTopmost = lanes.bottom();
    for (int x = xSpike - 1; x <= xSpike + 1; ++x) {
        const std::vector<int> rows = RowsWithColour(image, x, colour, lanes.top(), lanes.bottom());
        if (!rows.empty())
            nTopmost = std::min(nTopmost, rows.front());
    }
    EXPECT_LT(nTopmost, lanes.top() + lanes.height() / 4) << "the spike does not reach the top of the lane";
    // Elsewhere the line stays at the bottom.
    const std::vector<int> flat =
        RowsWithColour(image, lanes.left() + 50, colour, lanes.top(), lanes.bottom());
    // Must stop the test here if nothing was found, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(flat.empty());
    EXPECT_GT(flat.front(), lanes.top() + lanes.height() * 3 / 4);
}

TEST_F(PartsTest, PlotTimesPastAMinuteReadAsMinutesAndHours)
{
    struct Case {
        double dSeconds;
        int nDecimals;
        const char* pszWant;
    };
    // Rounding comes before the split into units: 59.9996 with 3 decimals becomes 60.000 and so
    // reads "1:00.000". 3723.456 is 1 hour, 2 minutes and 3.456 seconds, and a minus sign stands
    // before the whole time.
    const Case cases[] = {
        {0, 3, "0.000"},         {12.5, 1, "12.5"},  {59.9996, 3, "1:00.000"}, {60, 0, "1:00"},
        {600.25, 2, "10:00.25"}, {3599, 0, "59:59"}, {3600, 0, "1:00:00"},     {3723.456, 3, "1:02:03.456"},
        {36000, 0, "10:00:00"},  {-90, 0, "-1:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlotView::FormatTime(c.dSeconds, c.nDecimals).toStdString(), c.pszWant) << c.dSeconds;
}

// Each lane names its series at its left, and whole values are written whole.
TEST_F(PartsTest, PlotLanesCarryTheirNamesAndTheirScalesInFull)
{
    CVectorSource source;
    source.m_series.assign(8, std::vector<double>(100, 0.0));
    // The last series holds both ends of the 32-bit signed range, one of them in a single sample,
    // so its scale has to label the longest numbers.
    source.m_series[7].assign(100, -2147483648.0);
    source.m_series[7][50] = 2147483647.0;
    source.m_strip.assign(100, 1);
    CPlotView view;
    view.resize(700, 480);
    view.SetSource(&source);
    const QImage image = Render(view);
    const QRect lanes = view.GetLanesRect();
    const QFontMetrics fm = view.fontMetrics();
    // The scale column holds the widest whole value of a 32-bit register.
    EXPECT_GE(lanes.left(), fm.horizontalAdvance("-2147483648") + fm.horizontalAdvance("R7"));
    // Every lane's colour bar sits at its left, in the lane's own rows.
    for (int s = 0; s < 8; ++s) {
        // The middle row of lane s when eight lanes share the height: 1/16 of it for lane 0 and
        // 15/16 for lane 7.
        const int y = lanes.top() + lanes.height() * (2 * s + 1) / 16;
        const QColor c = image.pixelColor(3, y);
        const QColor want = CPlotView::SeriesColor(s);
        EXPECT_LT(std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                      std::abs(c.blue() - want.blue()),
                  60)
            << "lane " << s;
    }
}

TEST_F(PartsTest, PlotZoomAndPanStayInsideTheDataAndFollowingShowsItAll)
{
    CVectorSource source;
    source.m_series.assign(2, std::vector<double>(5000, 1.0));
    source.m_strip.assign(5000, -1);
    CPlotView view;
    view.resize(600, 300);
    view.SetSource(&source);
    // A newly set source is followed at once, and the view spans all 5000 samples.
    EXPECT_TRUE(view.IsFollowing());
    EXPECT_EQ(view.GetViewBegin(), 0);
    EXPECT_EQ(view.GetViewSpan(), 5000);

    view.ZoomTime(4, 2500);  // around the middle
    EXPECT_FALSE(view.IsFollowing());
    // A factor of 4 divides the span, 5000 / 4 = 1250. The sample it zooms around stays in the
    // middle, so the view begins at 2500 - 625 = 1875.
    EXPECT_DOUBLE_EQ(view.GetViewSpan(), 1250);
    EXPECT_DOUBLE_EQ(view.GetViewBegin(), 2500 - 1250 / 2.0);
    view.PanTime(1e9);
    // The pan is stopped where the view's end meets the data's end, at 5000 - 1250 = 3750, and the
    // span is kept.
    EXPECT_DOUBLE_EQ(view.GetViewBegin(), 5000 - 1250);
    view.PanTime(-1e9);
    EXPECT_DOUBLE_EQ(view.GetViewBegin(), 0);
    view.ZoomTime(1e9, 10);  // no closer than a few samples
    EXPECT_GE(view.GetViewSpan(), 5);
    view.ZoomTime(1e-9, 10);  // no wider than the data
    EXPECT_DOUBLE_EQ(view.GetViewSpan(), 5000);
    // Zoomed in far enough, the samples are drawn one by one.
    view.SetView(100, 20);
    // Reset so that the check counts the requests of the next drawing alone.
    source.m_nAsked = 0;
    Render(view);
    EXPECT_GT(source.m_nAsked, 20);

    // The data grow behind the view's back. The strip gives the new end, and the series are
    // lengthened with it to keep them in step.
    source.m_strip.assign(9000, 3);
    for (auto& s : source.m_series) s.assign(9000, 2.0);
    view.FollowData();
    // FollowData has to drop the narrow view set earlier and take in the new length, 9000, not the
    // 5000 seen when the source was set.
    EXPECT_EQ(view.GetViewSpan(), 9000);
}
