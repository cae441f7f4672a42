// The calculator window on the Windows API, driven by messages in the process
// and read back by control IDs: start-up, the groups of the expected table,
// "Расчет", every fault and the state after it, the spin's rules, the layout,
// the separator of the regional settings and its change, the error box.
// Built twice: for the water circuit (TBrinForm) and the second (TQuelForm).
#include <gtest/gtest.h>

#include <string>

#include "cooling/testdata/expected_groups.h"
#include "numeric/format_number.h"
#include "win32/platform/control_ids.h"
#include "win32/tests/win32_driver.h"
#include "win32/window/calculator_layout.h"
#include "win32/window/startup.h"

#if defined(CALC_SECOND_CIRCUIT)
#include "win32/apps/tarlapp/tarl_form.h"
using TestedForm = TQuelForm;
// Both branches must define the same four names, TestedForm, kClassName, kCaption and kGroups,
// because the tests below use them without knowing which form they drive.
constexpr const wchar_t* kClassName = L"TQuelForm";
constexpr const wchar_t* kCaption = L"2";
constexpr const auto& kGroups = cooling::testdata::kSecondGroups;
#else
#include "win32/apps/brinapp/brin_form.h"
using TestedForm = TBrinForm;
constexpr const wchar_t* kClassName = L"TBrinForm";
constexpr const wchar_t* kCaption = L"Расчет системы охлаждения воды 25% ";
constexpr const auto& kGroups = cooling::testdata::kWaterGroups;
#endif

namespace win32 {
namespace {

using testing::FaultRecorder;

// The separator the process started with (the locale the test runs under).
std::wstring StartSeparator() { return UserDecimalSeparator(); }

// An expected text with "." as the separator, written with the one in force.
std::wstring Shown(const char* text) {
  std::wstring shown = Widen(text);
  for (wchar_t& c : shown) {
    // The separator is looked up at each call, so an expected text stays right after a test
    // changes the setting: with a comma in force "12.5" becomes "12,5". A text without a point
    // passes through unchanged.
    if (c == L'.') c = CurrentDecimalSeparator()[0];
  }
  return shown;
}

// Each test gets a form of its own, shown and with its start-up messages handled, so edits and
// faults of one test never reach the next.
class CalculatorFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the form is built, so that the form's first numbers are already written with
    // the separator that Shown() will use.
    FollowRegionalSeparator();
    form_ = std::make_unique<TestedForm>();
    form_->Show();
    ProcessMessages();
    hwnd_ = form_->hwnd();
  }
  void TearDown() override { form_.reset(); }

  std::wstring Text(int id) const { return testing::TextOf(hwnd_, id); }
  // Read from the form's grid object, while Text() goes through the window and a control ID.
  std::wstring Cell(int column, int row) const { return form_->StringGrid1.Cell(column, row); }
  void ExpectGroupShown(int group) const {
    // Groups and value rows count from 1 and the arrays from 0: group 6 is kGroups[5], and its
    // grid row 5 is rows[4].
    const auto& expected = kGroups[group - 1];
    EXPECT_EQ(Text(kLabel3), Widen(expected.caption)) << "group " << group;
    EXPECT_EQ(Text(kLabeledEdit3), Shown(expected.actual_power)) << "group " << group;
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(Cell(1, row), Shown(expected.rows[row - 1])) << "group " << group << " row " << row;
    }
  }
  // The value cells' texts, rows 1 to 5.
  std::vector<std::wstring> Values() const {
    std::vector<std::wstring> values;
    for (int row = 1; row <= 5; ++row) values.push_back(Cell(1, row));
    return values;
  }
  // Takes the user's path: both texts are set, then the button is clicked, and the click has been
  // handled on return. Inputs that fault need a FaultRecorder or a BoxAnswerer in place first, or
  // the modal error box would hold the test here.
  void Calculate(const std::wstring& power, const std::wstring& drop) {
    testing::SetTextOf(hwnd_, kLabeledEdit1, power);
    testing::SetTextOf(hwnd_, kLabeledEdit2, drop);
    testing::Click(hwnd_, kButton1);
  }
  HWND SpinEdit() const { return testing::Item(hwnd_, kSpinEdit3); }

  // Declared before form_, so it is constructed before any form and destroyed after the last one.
  Application application_;  // reads the regional settings, as at start-up
  std::unique_ptr<TestedForm> form_;
  HWND hwnd_ = nullptr;
};

TEST_F(CalculatorFormTest, StartsWithTheDefaultsAndTheirResults) {
  EXPECT_EQ(Text(kLabeledEdit1), L"1000");
  EXPECT_EQ(Text(kLabeledEdit2), L"10");
  EXPECT_EQ(Text(kSpinEdit3), L"1");
  ExpectGroupShown(1);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(Cell(0, row), kRowCaptions[row - 1]);
  // Rows 0 and 6 lie around the five value rows and stay blank in both columns.
  for (int column = 0; column < 2; ++column) {
    EXPECT_EQ(Cell(column, 0), L"");
    EXPECT_EQ(Cell(column, 6), L"");
  }
  EXPECT_EQ(form_->StringGrid1.CurrentCol(), 1);
  EXPECT_EQ(form_->StringGrid1.CurrentRow(), 1);
  EXPECT_EQ(GetFocus(), testing::Item(hwnd_, kBitBtn1));
}

TEST_F(CalculatorFormTest, ActivatedAgainItKeepsWhatWasTyped) {
  // Differs from the default 1000, so filling in the defaults again on activation would show.
  testing::SetTextOf(hwnd_, kLabeledEdit1, L"250");
  SendMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
  ProcessMessages();
  EXPECT_EQ(Text(kLabeledEdit1), L"250");
}

TEST_F(CalculatorFormTest, TheUpKeyWalksTheGroupsAndStopsAtSix) {
  // The form opens on group 1, so five presses lead through 2 to 6.
  for (int group = 2; group <= 6; ++group) {
    testing::Key(SpinEdit(), VK_UP);
    EXPECT_EQ(Text(kSpinEdit3), std::to_wstring(group));
    ExpectGroupShown(group);
  }
  // At the bound a step changes nothing and recalculates nothing: an edited
  // value cell stays as edited.
  form_->StringGrid1.SetCell(1, 1, L"edited");
  testing::Key(SpinEdit(), VK_UP);
  EXPECT_EQ(Text(kSpinEdit3), L"6");
  EXPECT_EQ(Cell(1, 1), L"edited");
  // Leaving the bound is a real change of group: it recalculates, and the edited cell gives way to
  // group 5's value.
  testing::Key(SpinEdit(), VK_DOWN);
  ExpectGroupShown(5);
}

TEST_F(CalculatorFormTest, TheArrowsStepTheGroup) {
  // The buttons may be a child of the edit or of the form, so both parents are tried.
  HWND arrows = testing::Item(SpinEdit(), kSpinEdit3Buttons);
  if (!arrows) arrows = testing::Item(hwnd_, kSpinEdit3Buttons);
  ASSERT_NE(arrows, nullptr);
  RECT r{};
  GetClientRect(arrows, &r);
  // A click 2 px from the top lands on the upper arrow, one 3 px from the bottom on the lower.
  testing::MouseClick(arrows, r.right / 2, 2);
  ExpectGroupShown(2);
  testing::MouseClick(arrows, r.right / 2, r.bottom - 3);
  ExpectGroupShown(1);
}

TEST_F(CalculatorFormTest, ATypedGroupOutsideTheBoundsIsKeptWithinThem) {
  // The edit must hold the focus first, or moving it to another control below would not count as
  // leaving.
  SetFocus(SpinEdit());
  testing::SetTextOf(hwnd_, kSpinEdit3, L"7");
  // The bound applies to the calculation at once: 7 counts as 6 while the focus is still in the
  // edit.
  ExpectGroupShown(6);
  SetFocus(testing::Item(hwnd_, kLabeledEdit1));  // leaving rewrites it
  ProcessMessages();
  EXPECT_EQ(Text(kSpinEdit3), L"6");
  // A text without digits falls to the lower bound, group 1.
  testing::SetTextOf(hwnd_, kSpinEdit3, L"-");
  ExpectGroupShown(1);
}

TEST_F(CalculatorFormTest, CalculateReadsTheTypedTextsAndKeepsThem) {
  // The comma is typed whatever separator is in force, since nothing here sets one, and must still
  // be read as 12.5.
  Calculate(L"1000", L"12,5");
  EXPECT_EQ(Text(kLabeledEdit2), L"12,5");
  EXPECT_EQ(form_->model().TempDrop, 12.5);
  Calculate(L"1 000", L"10");  // the blank ends the integer part
  EXPECT_EQ(form_->model().PowerNominal, 1.0);
  EXPECT_EQ(Text(kLabeledEdit1), L"1 000");
}

#if !defined(CALC_SECOND_CIRCUIT)
TEST_F(CalculatorFormTest, TwelveAndAHalfDegreesGiveTheWaterCircuitsRows) {
  Calculate(L"1000", L"12,5");
  // Whole numbers carry no separator, so these literals hold under each regional setting and need
  // no Shown().
  EXPECT_EQ(Cell(1, 1), L"10");
  EXPECT_EQ(Cell(1, 2), L"419");
}
#endif

struct FaultCase {
  const wchar_t* power;
  const wchar_t* drop;
  const wchar_t* message;
  const wchar_t* row1;  // row 1 after the fault; null: as before
};

TEST_F(CalculatorFormTest, AFaultIsReportedAndWhatWasShownStays) {
  // With a drop of 0 the fault comes before a row is written. With power 0 and drop 10 the first
  // row comes out as 0 and is written, and a later step then divides by zero, so only that row
  // changes.
  const FaultCase cases[] = {
      {L"1000", L"0", L"Floating point division by zero.", nullptr},
      {L"0", L"0", L"Invalid floating point operation.", nullptr},
      {L"0", L"10", L"Floating point division by zero.", L"0"},
  };
  for (const FaultCase& c : cases) {
    // Puts the default results back, so that each case starts from the same rows; a fault of the
    // previous case may have left a 0 in row 1.
    Calculate(L"1000", L"10");
    const std::vector<std::wstring> before = Values();
    // A new recorder for each case, made after the good calculation, so the first message belongs
    // to this case alone.
    FaultRecorder faults;
    Calculate(c.power, c.drop);
    ASSERT_EQ(faults.messages.size(), 1u) << c.power << " " << c.drop;
    EXPECT_EQ(faults.messages[0], c.message);
    EXPECT_EQ(faults.titles[0], Application::Title());
    EXPECT_EQ(Text(kLabel3), Widen(kGroups[0].caption));
    // The actual power is written before the fault: 1000 shows 500 and 0 shows 0. Making one side
    // a wstring compares the characters rather than two pointers.
    EXPECT_EQ(Text(kLabeledEdit3), c.power == std::wstring(L"0") ? L"0" : Shown("500"));
    std::vector<std::wstring> expected = before;
    if (c.row1) expected[0] = c.row1;
    EXPECT_EQ(Values(), expected) << c.power << " " << c.drop;
    // The model keeps the inputs: a group change faults again.
    testing::Key(SpinEdit(), VK_UP);
    EXPECT_EQ(faults.messages.size(), 2u);
    // Returns to group 1, whose caption and power the next case expects. This step recalculates
    // too, so it comes after the count is checked.
    testing::Key(SpinEdit(), VK_DOWN);
  }
}

TEST_F(CalculatorFormTest, AnUnreadablePowerChangesNothingAndAnUnreadableDropStopsBeforeTheCalculation) {
  const std::wstring huge = L"1" + std::wstring(5000, L'0');  // beyond the 80-bit range
  // 10^400 lies between the limits of double, about 1.8 * 10^308, and of the 80-bit type, about
  // 1.2 * 10^4932. It is therefore a readable number that fails on becoming a double, with a
  // different message from the 10^5000 above.
  const std::wstring too_big = L"1" + std::wstring(400, L'0');  // beyond double's
  {
    FaultRecorder faults;
    Calculate(huge, L"10");
    ASSERT_EQ(faults.messages.size(), 1u);
    EXPECT_EQ(faults.messages[0].front(), L'\'');
    EXPECT_NE(faults.messages[0].find(L"' is not a valid floating point value."), std::wstring::npos);
    EXPECT_EQ(form_->model().PowerNominal, 1000.0);
  }
  {
    FaultRecorder faults;
    const std::vector<std::wstring> before = Values();
    Calculate(L"2000", too_big);
    ASSERT_EQ(faults.messages.size(), 1u);
    EXPECT_EQ(faults.messages[0], L"Floating point overflow.");
    EXPECT_EQ(form_->model().PowerNominal, 2000.0);  // read before the fault
    EXPECT_EQ(Values(), before);
    // A calculation with 2000 would show 1000 here; the old 500 tells that none was started.
    EXPECT_EQ(Text(kLabeledEdit3), Shown("500"));
  }
}

TEST_F(CalculatorFormTest, AnEditedValueCellIsReplacedByTheNextRecalculation) {
  form_->StringGrid1.SetCell(1, 3, L"typed");
  form_->StringGrid1.SetCell(1, 4, L"typed");
  testing::Key(SpinEdit(), VK_UP);
  ExpectGroupShown(2);
}

TEST_F(CalculatorFormTest, EnterInEitherInputCalculates) {
  testing::SetTextOf(hwnd_, kLabeledEdit1, L"2000");
  testing::Key(testing::Item(hwnd_, kLabeledEdit1), VK_RETURN);
  EXPECT_EQ(Text(kLabeledEdit3), Shown("1000"));
  // Back to 1000 before the second Enter, so that its result, 500, differs from the 1000 still
  // shown; otherwise an Enter that did nothing would pass.
  testing::SetTextOf(hwnd_, kLabeledEdit1, L"1000");
  testing::Key(testing::Item(hwnd_, kLabeledEdit2), VK_RETURN);
  EXPECT_EQ(Text(kLabeledEdit3), Shown("500"));
}

TEST_F(CalculatorFormTest, TheWindowAndItsControlsSitWhereTheLayoutSays) {
  wchar_t class_name[64] = {};
  GetClassNameW(hwnd_, class_name, 64);
  EXPECT_STREQ(class_name, kClassName);
  EXPECT_EQ(WindowText(hwnd_), kCaption);
  const UINT dpi = GetDpiForWindow(hwnd_);
  const RECT outer = testing::WindowRectOf(hwnd_);
  // The layout gives the outer rectangle, frame and caption included, so it is compared with the
  // window rectangle and not the client area.
  EXPECT_EQ(outer.left, Scale(92, dpi));
  EXPECT_EQ(outer.top, Scale(108, dpi));
  EXPECT_EQ(outer.right - outer.left, Scale(735, dpi));
  EXPECT_EQ(outer.bottom - outer.top, Scale(375, dpi));
  struct Expected {
    int id;
    Rect96 bounds;
  };
  const Expected controls[] = {
      {kBitBtn1, {16, 144, 75, 25}},      {kButton1, {16, 192, 75, 25}},
      {kLabeledEdit1, {16, 48, 121, 21}}, {kLabeledEdit2, {16, 96, 121, 21}},
      {kStringGrid1, {232, 56, 320, 233}}, {kSpinEdit3, {280, 8, 17, 22}},
      {kLabeledEdit3, {368, 24, 121, 21}},
  };
  for (const Expected& c : controls) {
    const RECT r = testing::ChildRect(testing::Item(hwnd_, c.id));
    const Rect96 want = Scale(c.bounds, dpi);
    EXPECT_EQ(r.left, want.left) << c.id;
    EXPECT_EQ(r.top, want.top) << c.id;
    EXPECT_EQ(r.right - r.left, want.width) << c.id;
    EXPECT_EQ(r.bottom - r.top, want.height) << c.id;
  }
  // Label3 at its corner; each edit's label 3 px above it, at its left edge.
  const RECT label3 = testing::ChildRect(testing::Item(hwnd_, kLabel3));
  EXPECT_EQ(label3.left, Scale(176, dpi));
  EXPECT_EQ(label3.top, Scale(8, dpi));
  for (LabeledEdit* edit : {&form_->LabeledEdit1, &form_->LabeledEdit2, &form_->LabeledEdit3}) {
    const RECT label = testing::ChildRect(edit->label());
    const RECT box = testing::ChildRect(edit->hwnd());
    EXPECT_EQ(label.left, box.left);
    EXPECT_EQ(box.top - label.bottom, Scale(3, dpi));
    // A lower bound only: the label may be wider than its layout width, but not narrower.
    EXPECT_GE(label.right - label.left, Scale(edit->LabelBounds96().width, dpi));
  }
  // The font: "MS Sans Serif", height -11 at 96 dpi.
  LOGFONTW font{};
  // The handle returned by WM_GETFONT still belongs to the window's side, so it is only read here
  // and not deleted.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(testing::Item(hwnd_, kButton1), WM_GETFONT, 0, 0)),
             sizeof(font), &font);
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  // A negative lfHeight asks for a character height rather than a cell height; at 192 dpi the
  // value is -22.
  EXPECT_EQ(font.lfHeight, -Scale(11, dpi));
}

TEST_F(CalculatorFormTest, MovedToADenserMonitorItIsLaidOutAgain) {
  // The system tells a per-monitor aware window of the new density and the
  // rectangle it suggests for it.
  for (const UINT dpi : {120u, 144u, 192u, 96u}) {
    const Rect96 outer = Scale(Rect96{92, 108, 735, 375}, dpi);
    RECT suggested{outer.left, outer.top, outer.left + outer.width, outer.top + outer.height};
    // SendMessageW returns after the window has handled the message, so a pointer to the local
    // rectangle is enough. Both halves of wParam carry the same density.
    SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form_->dpi(), dpi);
    const RECT window = testing::WindowRectOf(hwnd_);
    EXPECT_EQ(window.right - window.left, outer.width) << dpi;
    const RECT grid = testing::ChildRect(testing::Item(hwnd_, kStringGrid1));
    EXPECT_EQ(grid.left, Scale(232, dpi)) << dpi;
    EXPECT_EQ(grid.right - grid.left, Scale(320, dpi)) << dpi;
    EXPECT_EQ(form_->StringGrid1.ColWidth(), Scale(150, dpi)) << dpi;
    const RECT spin = testing::ChildRect(SpinEdit());
    EXPECT_EQ(spin.bottom - spin.top, Scale(22, dpi)) << dpi;
    const RECT label = testing::ChildRect(form_->LabeledEdit2.label());
    const RECT edit = testing::ChildRect(testing::Item(hwnd_, kLabeledEdit2));
    EXPECT_EQ(edit.top - label.bottom, Scale(3, dpi)) << dpi;
    LOGFONTW font{};
    GetObjectW(form_->font(), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -Scale(11, dpi)) << dpi;
  }
  ExpectGroupShown(1);
}

TEST_F(CalculatorFormTest, TabMovesThroughTheControlsInTheirOrder) {
  // The first control stands at the end again, to check that the order wraps around.
  const int order[] = {kBitBtn1, kButton1, kLabeledEdit1, kLabeledEdit2, kStringGrid1, kSpinEdit3,
                       kLabeledEdit3, kBitBtn1};
  HWND at = testing::Item(hwnd_, kBitBtn1);
  for (size_t i = 1; i < std::size(order); ++i) {
    at = GetNextDlgTabItem(hwnd_, at, FALSE);
    EXPECT_EQ(GetDlgCtrlID(at), order[i]) << "after " << order[i - 1];
  }
}

TEST_F(CalculatorFormTest, TheSeparatorFollowsTheRegionalSettings) {
  EXPECT_EQ(CurrentDecimalSeparator(), StartSeparator());
  EXPECT_EQ(Text(kLabeledEdit3), Shown("500"));
  // The user changes the decimal symbol; the system tells every window.
  const std::wstring before = RegistryDecimalSeparator();
  // Has to differ from the separator in force, or following the change could not be told from
  // ignoring it.
  const std::wstring other = StartSeparator() == L"," ? L"." : L",";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  auto store = [&](const std::wstring& value) {
    RegSetValueExW(key, L"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  };
  // From here the user's own setting is changed, so the checks down to its restoration are
  // EXPECTs: a failed ASSERT would return at once and leave the change behind.
  store(other);
  SendMessageW(hwnd_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(CurrentDecimalSeparator(), other);
  EXPECT_EQ(Widen(numeric::FormatNumber(1.1)), L"1" + other + L"1");
  // Recalculates so that the cell is written anew; Shown() already expects the new separator.
  testing::Click(hwnd_, kButton1);
  EXPECT_EQ(Cell(1, 1), Shown(kGroups[0].rows[0]));
  // Another area's change reads nothing again.
  store(StartSeparator());
  SendMessageW(hwnd_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"WindowMetrics"));
  // The registry holds the starting separator again, so a value still equal to the other one shows
  // that it was not read for this area.
  EXPECT_EQ(CurrentDecimalSeparator(), other);
  if (before.empty()) {
    RegDeleteValueW(key, L"sDecimal");
  } else {
    store(before);
  }
  // Sent after the registry is restored, so that the process takes the old separator back before
  // the next test.
  SendMessageW(hwnd_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  RegCloseKey(key);
  EXPECT_EQ(CurrentDecimalSeparator(), StartSeparator());
}

TEST_F(CalculatorFormTest, TheRealErrorBoxShowsTheFaultOverTheWindow) {
  // Must exist before the click: the box is modal, and Calculate() returns only once it has been
  // answered.
  testing::BoxAnswerer answerer;
  Calculate(L"1000", L"0");
  EXPECT_EQ(answerer.boxes.load(), 1);
  EXPECT_EQ(answerer.text, L"Floating point division by zero.");
  EXPECT_EQ(answerer.title, Application::Title());
  EXPECT_EQ(answerer.owner, hwnd_);
  EXPECT_TRUE(answerer.error_icon);  // an icon is shown beside the text
  // The window is usable afterwards.
  Calculate(L"1000", L"10");
  ExpectGroupShown(1);
}

TEST_F(CalculatorFormTest, HoldingAnArrowThatFaultsShowsOneBoxAndStops) {
  FaultRecorder faults;
  Calculate(L"1000", L"0");  // faults from now on
  // Drops the fault of the calculation above, so that the count below covers the held arrow alone.
  faults.messages.clear();
  HWND arrows = form_->SpinEdit3.buttons();
  RECT r{};
  GetClientRect(arrows, &r);
  SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, 2));
  // Messages run while the button is held, so a repeat still going would step past group 2 and
  // record more faults.
  testing::PumpFor(std::chrono::milliseconds(900));
  SendMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, 2));
  ProcessMessages();
  EXPECT_EQ(faults.messages.size(), 1u);
  // The step itself is kept although its calculation faulted.
  EXPECT_EQ(Text(kSpinEdit3), L"2");
  EXPECT_FALSE(form_->SpinEdit3.IsRepeating());
}

TEST_F(CalculatorFormTest, TheCloseButtonClosesTheWindow) {
  testing::Click(hwnd_, kBitBtn1);
  // The form object outlives its window here; TearDown() destroys it afterwards, with the window
  // already gone.
  EXPECT_FALSE(IsWindow(hwnd_));
}

}  // namespace
}  // namespace win32
