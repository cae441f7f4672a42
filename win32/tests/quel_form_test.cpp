// The bare calculator's window: its layout, edits that stay as typed, and a
// "Расчет" that changes nothing and never shows a box.
#include <gtest/gtest.h>

#include "win32/apps/quelapp/quel_form.h"
#include "win32/platform/control_ids.h"
#include "win32/tests/win32_driver.h"

namespace win32 {
namespace {

TEST(QuelFormTest, StartsEmptyAndCalculatingChangesNothing) {
  // Declared before the form, so it is destroyed after it and outlives the whole window.
  testing::FaultRecorder faults;
  TQuelForm form;
  form.Show();
  ProcessMessages();
  HWND window = form.hwnd();
  EXPECT_EQ(testing::TextOf(window, kLabeledEdit1), L"");
  EXPECT_EQ(testing::TextOf(window, kLabeledEdit2), L"");
  EXPECT_EQ(GetFocus(), testing::Item(window, kBitBtn1));
  testing::SetTextOf(window, kLabeledEdit1, L"12,5");
  // A zero beside a comma decimal is input that a real calculation could trip over; here both
  // texts must survive three clicks unchanged and no fault may be recorded.
  testing::SetTextOf(window, kLabeledEdit2, L"0");
  for (int i = 0; i < 3; ++i) testing::Click(window, kButton1);
  EXPECT_EQ(testing::TextOf(window, kLabeledEdit1), L"12,5");
  EXPECT_EQ(testing::TextOf(window, kLabeledEdit2), L"0");
  EXPECT_TRUE(faults.messages.empty());
}

TEST(QuelFormTest, TheWindowSitsWhereTheLayoutSays) {
  TQuelForm form;
  form.Show();
  ProcessMessages();
  HWND window = form.hwnd();
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  EXPECT_STREQ(class_name, L"TQuelForm");
  EXPECT_EQ(WindowText(window), L"Расчет системы охлаждения");
  // The expected numbers are 96 DPI units and are scaled by the window's own DPI, so the test
  // holds on any display setting. At 144 DPI the outer width 472 becomes 708.
  const UINT dpi = GetDpiForWindow(window);
  const RECT outer = testing::WindowRectOf(window);
  EXPECT_EQ(outer.left, Scale(211, dpi));
  EXPECT_EQ(outer.top, Scale(129, dpi));
  EXPECT_EQ(outer.right - outer.left, Scale(472, dpi));
  EXPECT_EQ(outer.bottom - outer.top, Scale(375, dpi));
  const std::pair<int, Rect96> controls[] = {
      {kBitBtn1, {376, 32, 75, 25}},
      {kButton1, {328, 128, 75, 25}},
      {kLabeledEdit1, {16, 48, 121, 21}},
      {kLabeledEdit2, {16, 96, 121, 21}},
  };
  for (const auto& [id, bounds] : controls) {
    const RECT r = testing::ChildRect(testing::Item(window, id));
    // Scaled as a whole rectangle by the same function the platform tests check; at 120 DPI the
    // first edit's {16, 48, 121, 21} becomes {20, 60, 151, 26}.
    const Rect96 want = Scale(bounds, dpi);
    EXPECT_EQ(r.left, want.left) << id;
    EXPECT_EQ(r.top, want.top) << id;
    EXPECT_EQ(r.right - r.left, want.width) << id;
    EXPECT_EQ(r.bottom - r.top, want.height) << id;
  }
  EXPECT_EQ(testing::TextOf(window, kBitBtn1), L"&Close");
  EXPECT_EQ(testing::TextOf(window, kButton1), L"Расчет");
  EXPECT_EQ(WindowText(form.LabeledEdit1.label()), L"Мощность объекта  КВТ");
  EXPECT_EQ(WindowText(form.LabeledEdit2.label()), L"Перепад температуры на дизеле С");
  // Tab order: the close button, "Расчет", the two edits.
  HWND at = testing::Item(window, kBitBtn1);
  // Each step starts from the control the last one found. The fourth returns to the close button,
  // so an extra tab stop anywhere in the ring would fail the test.
  for (int id : {kButton1, kLabeledEdit1, kLabeledEdit2, kBitBtn1}) {
    at = GetNextDlgTabItem(window, at, FALSE);
    EXPECT_EQ(GetDlgCtrlID(at), id);
  }
}

TEST(QuelFormTest, TheCloseButtonClosesTheWindow) {
  TQuelForm form;
  form.Show();
  // Copied before the click, so the check does not depend on what the form holds once its window
  // is gone. The form object itself is still alive at that point.
  HWND window = form.hwnd();
  testing::Click(window, kBitBtn1);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace win32
