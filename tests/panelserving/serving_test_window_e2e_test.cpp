// The device test window of the real Trelvo.exe: opened from the Help menu,
// it finds no display of its own under Wine and drives bar and digit through
// the panel's device library (here the virtual display).
#include <gtest/gtest.h>

#include "panel/serving/test_window.h"
#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

class TestWindowE2eTest : public PanelInstall {
protected:
    HWND Control(int id) const { return GetDlgItem(test_, id); }
    void MoveSlider(int id, int value) {
        SendMessageA(Control(id), TBM_SETPOS, TRUE, value);
        SendMessageA(test_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(Control(id)));
    }
    HWND test_ = nullptr;
};

TEST_F(TestWindowE2eTest, EmptyDetailsAndTheSlidersReachTheDisplay) {
    Install();
    StartPanel();
    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_HELP_TEST, 0), 0);
    test_ = WaitForWindow(kTestWindowTitle, 10000);
    ASSERT_NE(test_, nullptr);
    // Shown once its load steps are done.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(test_) != FALSE; }, 5000));
    for (int id : {kIdLblManuf, kIdLblProduct, kIdLblSerialNumber, kIdLblVersion})
        EXPECT_EQ(WindowText(Control(id)), "") << id;
    EXPECT_EQ(Capture().size(), startupReports_);  // opening does not touch the display

    MoveSlider(kIdSlider2, 11);
    EXPECT_EQ(WindowText(Control(kIdLabel12)), "11");
    MoveSlider(kIdSlider3, 0);
    EXPECT_EQ(WindowText(Control(kIdLabel13)), "0");
    ASSERT_TRUE(WaitUntil([&] { return Capture().size() >= startupReports_ + 2; }, 5000));
    std::vector<Report> reports = Capture();
    EXPECT_EQ(reports[startupReports_], MakeReport(32, 11)) << DescribeAll(reports, startupReports_);
    EXPECT_EQ(reports[startupReports_ + 1], MakeReport(48, 11)) << DescribeAll(reports, startupReports_);

    SendMessageA(test_, WM_COMMAND, MAKEWPARAM(kIdCommand1, BN_CLICKED), reinterpret_cast<LPARAM>(Control(kIdCommand1)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(test_); }, 5000));
    reports = Capture();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), MakeReport(32, 0)) << DescribeAll(reports, startupReports_);
}

}  // namespace
}  // namespace trelvo::panel::test
