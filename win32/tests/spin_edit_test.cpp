// The spin edit in a window of its own: driven by the messages a user's keys
// and clicks send (or post) and read back from its windows, and read as a
// screen reader reads it (its MSAA object, here and from a second process).
#include "win32/platform/spin_edit.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "win32/platform/application.h"
#include "win32/platform/control_ids.h"
#include "win32/platform/fault.h"
#include "win32/tests/screenshot.h"
#include "win32/tests/win32_driver.h"

namespace win32 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// In 96-dpi units, scaled when the control is placed: at 144 dpi the width 17 becomes 25.5 and
// rounds to 26, as the layout test expects.
constexpr Rect96 kBounds{280, 8, 17, 22};  // the calculator's SpinEdit3
constexpr wchar_t kParentClass[] = L"SpinEditTestParent";
constexpr int kOtherEditId = 2000;

// Shared by the whole process because the window procedure has no fixture to reach; the fixture's
// Reset() clears it, so a test counts from its last SetText().
int ok_commands = 0;  // WM_COMMAND IDOK the test window received (a default button's press)

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) ++ok_commands;
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateParent() {
  // A window class can be registered under a name just once in a process, so the result is kept in
  // a static and each later parent window reuses the class.
  static const bool registered = testing::RegisterParentClass(kParentClass, ParentProc);
  if (!registered) return nullptr;
  return CreateWindowExW(0, kParentClass, L"Spin edit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                         480, 140, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A window's rectangle in its parent's client coordinates: left, top, width, height.
using Box = std::array<int, 4>;
Box RectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // A null source window means screen coordinates. The count 2 makes the call treat the RECT as
  // two points, its top left and its bottom right corner.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Writes a BMP into the folder CALC_SPIN_SHOTS names (nothing without it).
void SaveShot(const testing::Image& shot, const char* name) {
  const std::wstring folder = testing::ShotsFolder(L"CALC_SPIN_SHOTS");
  // An empty image comes from a failed capture; it is skipped like an unset folder, so saving
  // shots cannot fail a test.
  if (folder.empty() || shot.pixels.empty()) return;
  testing::SaveBmp(shot, folder + L"\\" + Widen(name));
}

// Sent messages go straight to the window procedure, past the message loop. Posted ones wait in
// the queue until Pump() runs them through IsDialogMessage and TranslateMessage, so they also meet
// the dialog navigation.
enum class Via { kSent, kPosted };

class SpinEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Built on the first call and kept until the process exits, so every test of the suite runs
    // under the same application object.
    static Application application;  // the common controls and the decimal separator
  }

  // Builds the parent, a plain edit to move the focus to, and the spin with bounds 1 to 6 and
  // value 1. The callbacks are set after Create(), and the closing Pump() and Reset() drop
  // whatever the creation and the focus change caused, so a test starts with all counts at zero.
  void SetUp() override {
    parent_ = CreateParent();
    ASSERT_TRUE(parent_);
    other_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8,
                             8, 120, 22, parent_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOtherEditId)),
                             GetModuleHandleW(nullptr), nullptr);
    spin_.Create(parent_, kSpinEdit3, kSpinEdit3Buttons, kBounds, 1, 6, 1);
    ASSERT_TRUE(spin_.hwnd());
    ASSERT_TRUE(spin_.buttons());
    spin_.on_change = [this] {
      ++changes_;
      change_times_.push_back(Clock::now());
      // The call is counted and timed before it throws, so changes_ includes the failing one. The
      // count is at least 1 here, which is why 0 in throw_at_ stands for no fault.
      if (changes_ == throw_at_) throw std::runtime_error("Step failed");
    };
    spin_.beep = [this] { ++beeps_; };
    // The reporter captures this fixture, so the one it replaces is kept and put back in
    // TearDown(); otherwise a later fault would call into a destroyed fixture.
    previous_reporter_ = SetFaultReporter(
        [this](const std::wstring&, const std::wstring& message) { reports_.push_back(message); });
    SetForegroundWindow(parent_);
    SetFocus(spin_.hwnd());
    Pump();
    Reset();
  }

  // Destroying the parent destroys the spin's windows too, while spin_ itself lives on until the
  // fixture goes. The last Pump() empties the queue so that no message reaches the next test.
  void TearDown() override {
    SetFaultReporter(previous_reporter_);
    if (GetCapture()) ReleaseCapture();
    DestroyWindow(parent_);
    Pump();
  }

  // throw_at_ is left alone: a test sets it after SetText(), and the number then counts from this
  // reset.
  void Reset() {
    changes_ = beeps_ = 0;
    change_times_.clear();
    reports_.clear();
    ok_commands = 0;
  }

  // The change this makes of the text is pumped out and forgotten, so the counts afterwards show
  // just what the test does. A test that wants the change counted calls spin_.SetText() itself.
  void SetText(const wchar_t* text) {
    spin_.SetText(text);
    Pump();
    Reset();
  }

  // The waiting messages, as the program's loop runs them (dialog navigation first).
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // IsDialogMessage gets only messages for the parent or its children. The IsWindow check
      // matters after the parent is destroyed, since TearDown() still pumps then. A message it
      // handles is already dispatched and must not be dispatched twice.
      if (IsWindow(parent_) && (message.hwnd == parent_ || IsChild(parent_, message.hwnd)) &&
          IsDialogMessageW(parent_, &message)) {
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Runs messages until done() holds or the limit passes. The condition is tested after each pump
  // and before the clock, so one that comes true in the last round still counts. Repeat timers
  // only fire while this loop runs.
  template <typename Done>
  bool PumpUntil(Done done, milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
      Pump();
      if (done()) return true;
      if (Clock::now() >= end) return false;
      // Waits for new input but at most 5 ms, so that a change made by another thread, or the end
      // of the time, is noticed without a message and without a busy loop.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  // The condition never holds, so messages run for the full time; tests use it to show that
  // nothing more happens.
  void PumpFor(milliseconds time) {
    PumpUntil([] { return false; }, time);
  }

  void Deliver(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Via via) {
    if (via == Via::kSent) {
      SendMessageW(window, message, wparam, lparam);
    } else {
      PostMessageW(window, message, wparam, lparam);
    }
  }

  void Key(UINT key, Via via) {
    // The low word is the repeat count 1 and bits 16 to 23 hold the scan code; the key up adds
    // bits 30 and 31, the key having been down and now going up. With scan code 0x48 for Up that
    // is 0x00480001, then 0xC0480001.
    const LPARAM lparam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    Deliver(spin_.hwnd(), WM_KEYDOWN, key, lparam, via);
    Deliver(spin_.hwnd(), WM_KEYUP, key, lparam | (3LL << 30), via);
    Pump();
  }

  // A point in the upper (delta +1) or lower half of the arrows.
  LPARAM ArrowPoint(int delta) const {
    RECT client{};
    GetClientRect(spin_.buttons(), &client);
    return MAKELPARAM(client.right - 4, delta > 0 ? 2 : client.bottom - 3);
  }
  // Does not pump, so after a sent press no timer has run yet and the test can look at the state
  // right after the first step.
  void Press(int delta, Via via = Via::kSent) {
    Deliver(spin_.buttons(), WM_LBUTTONDOWN, MK_LBUTTON, ArrowPoint(delta), via);
  }
  void Release(int delta, Via via = Via::kSent) {
    Deliver(spin_.buttons(), WM_LBUTTONUP, 0, ArrowPoint(delta), via);
  }
  // When posted, the press and the release are both queued before either runs, so the button goes
  // up again at once and no repetition can begin between them.
  void Click(int delta, Via via) {
    Press(delta, via);
    Release(delta, via);
    Pump();
  }

  // Delivers the character alone, with no key down before it, so a test can try characters that
  // have no key of their own on the keyboard.
  void Type(wchar_t character, Via via = Via::kSent) {
    Deliver(spin_.hwnd(), WM_CHAR, character, 1, via);
    Pump();
  }

  HWND parent_ = nullptr;
  HWND other_ = nullptr;
  SpinEdit spin_;
  int changes_ = 0;
  int beeps_ = 0;
  int throw_at_ = 0;  // on_change throws on this call (1 = the first), never with 0
  std::vector<Clock::time_point> change_times_;
  std::vector<std::wstring> reports_;
  FaultReporter previous_reporter_;
};

TEST_F(SpinEditTest, UpAtTheMaximumDoesNothingAndDownStepsOnce) {
  SetText(L"6");
  Key(VK_UP, Via::kSent);
  EXPECT_EQ(spin_.Text(), L"6");
  // At the bound the step leaves the text as it was, and on_change follows the text, not the key
  // press.
  EXPECT_EQ(changes_, 0);
  Key(VK_DOWN, Via::kSent);
  EXPECT_EQ(spin_.Text(), L"5");
  EXPECT_EQ(spin_.Value(), 5);
  EXPECT_EQ(changes_, 1);
}

TEST_F(SpinEditTest, ArrowsAndKeysStepByOneWithinTheBounds) {
  enum Driver { kKey, kClick };
  struct Case {
    const wchar_t* text;
    Driver driver;
    int delta;
    Via via;
    const wchar_t* expected;
    int changes;
  };
  // The step is taken first and the result then brought into 1 to 6: "9" down is 8, so 6, not 5;
  // "-3" up is -2, so 1. Text that is no whole number counts as 1, so an empty one steps up to 2.
  // "99999999999" reads as the largest int, and a step up from it must still end at 6.
  const Case cases[] = {
      {L"1", kKey, +1, Via::kSent, L"2", 1},
      {L"1", kKey, -1, Via::kSent, L"1", 0},
      {L"6", kKey, +1, Via::kPosted, L"6", 0},
      {L"5", kKey, +1, Via::kPosted, L"6", 1},
      {L"2", kKey, -1, Via::kPosted, L"1", 1},
      {L"3", kClick, +1, Via::kSent, L"4", 1},
      {L"3", kClick, -1, Via::kSent, L"2", 1},
      {L"1", kClick, -1, Via::kSent, L"1", 0},
      {L"6", kClick, +1, Via::kPosted, L"6", 0},
      {L"5", kClick, +1, Via::kPosted, L"6", 1},
      {L"2", kClick, -1, Via::kPosted, L"1", 1},
      // Out of the bounds or not a number: the step lands inside them.
      {L"9", kKey, -1, Via::kSent, L"6", 1},
      {L"-3", kClick, +1, Via::kSent, L"1", 1},
      {L"", kKey, +1, Via::kSent, L"2", 1},
      {L"1,5", kClick, -1, Via::kSent, L"1", 1},
      {L"99999999999", kKey, +1, Via::kSent, L"6", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "\"" << Narrow(c.text) << "\" " << (c.driver == kKey ? "key " : "click ")
                 << c.delta << (c.via == Via::kSent ? " sent" : " posted"));
    SetText(c.text);
    if (c.driver == kKey) {
      Key(c.delta > 0 ? VK_UP : VK_DOWN, c.via);
    } else {
      Click(c.delta, c.via);
    }
    EXPECT_EQ(spin_.Text(), c.expected);
    EXPECT_EQ(changes_, c.changes);
    // Holds for the clicks as well: the release has ended the repetition that the press began.
    EXPECT_FALSE(spin_.IsRepeating());
  }
}

TEST_F(SpinEditTest, TypedCharactersAreFiltered) {
  const std::wstring separator = CurrentDecimalSeparator();
  // Of comma and dot, the one that is not the current separator must be refused, so the cases hold
  // under either regional setting.
  const wchar_t other_separator = separator == L"," ? L'.' : L',';
  struct Case {
    wchar_t character;
    bool accepted;
  };
  std::vector<Case> cases = {
      {L'0', true},
      {L'5', true},
      {L'9', true},
      {L'+', true},
      {L'-', true},
      {separator[0], true},
      {other_separator, false},
      {L'a', false},
      {L'e', false},
      {L' ', false},
      {L'*', false},
      {L'\r', false},
      {L'\n', false},
      {L'\t', false},
      {0x0663, false},  // ARABIC-INDIC DIGIT THREE
      {0x1B, false},    // Escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "character " << static_cast<int>(c.character));
    // Starting from an empty text, an accepted character is the whole result and a refused one
    // leaves nothing, so each case shows one change or one beep.
    SetText(L"");
    Type(c.character);
    EXPECT_EQ(spin_.Text(), c.accepted ? std::wstring(1, c.character) : L"");
    EXPECT_EQ(changes_, c.accepted ? 1 : 0);
    EXPECT_EQ(beeps_, c.accepted ? 0 : 1);
  }
}

TEST_F(SpinEditTest, EditingKeysPassWithoutABeep) {
  SetText(L"34");
  // Puts the caret behind the "4", so that Backspace has a character to delete.
  SendMessageW(spin_.hwnd(), EM_SETSEL, 2, 2);
  Type(VK_BACK);
  EXPECT_EQ(spin_.Text(), L"3");
  for (wchar_t control : {0x01, 0x03, 0x16, 0x18, 0x1A}) {  // Ctrl+A, C, V, X, Z
    // Control characters are the letters' codes less 0x40: '@' + 0x16 gives 'V'.
    SCOPED_TRACE(::testing::Message() << "Ctrl+" << static_cast<char>('@' + control));
    Type(control);
  }
  EXPECT_EQ(beeps_, 0);
}

TEST_F(SpinEditTest, TheDialogLoopHandsKeysAndCharactersToTheEdit) {
  // Posted, everything goes through IsDialogMessage as in the program's loop.
  SetText(L"3");
  // IsDialogMessage would use an arrow key to move the focus to another control, had the edit not
  // asked for arrows; hence the check of the focus as well as the text.
  Key(VK_UP, Via::kPosted);
  EXPECT_EQ(spin_.Text(), L"4");
  EXPECT_EQ(GetFocus(), spin_.hwnd());
  SendMessageW(spin_.hwnd(), EM_SETSEL, 1, 1);
  Type(L'5', Via::kPosted);
  Type(L'x', Via::kPosted);
  EXPECT_EQ(spin_.Text(), L"45");
  EXPECT_EQ(beeps_, 1);

  // Enter is refused in the edit rather than pressing a default button...
  SetText(L"2");
  // The key down is refused through the character: TranslateMessage turns it into a carriage
  // return, which beeps once like other refused characters.
  Key(VK_RETURN, Via::kPosted);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(ok_commands, 0);
  EXPECT_EQ(spin_.Text(), L"2");

  // ...which it does from a plain edit (the window sees such a press).
  SetFocus(other_);
  Pump();
  // Built by hand because Key() addresses the spin's edit.
  const LPARAM lparam = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16);
  PostMessageW(other_, WM_KEYDOWN, VK_RETURN, lparam);
  Pump();
  // The window has no default button; IsDialogMessage then sends IDOK to the parent itself, which
  // ParentProc counts.
  EXPECT_EQ(ok_commands, 1);

  // IsDialogMessage asks a control what it wants with the pending message attached, so the query
  // is made here the same way.
  MSG up{};
  up.hwnd = spin_.hwnd();
  up.message = WM_KEYDOWN;
  up.wParam = VK_UP;
  const LRESULT code =
      SendMessageW(spin_.hwnd(), WM_GETDLGCODE, VK_UP, reinterpret_cast<LPARAM>(&up));
  EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTCHARS), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(SpinEditTest, LeavingWithAValueOutOfTheBoundsRewritesIt) {
  struct Case {
    const wchar_t* text;
    int value;  // read before leaving
    const wchar_t* after;
    int changes;
  };
  // Value() reads the text without applying the bounds: "7" is 7 until the edit is left. Numbers
  // too long for an int stop at its limits. Only a number outside 1 to 6 is rewritten on leaving;
  // "+5" and "06" keep their spelling, and text that is not a whole number reads as 1 but stays as
  // typed.
  const Case cases[] = {
      {L"7", 7, L"6", 1},
      {L"0", 0, L"1", 1},
      {L"12", 12, L"6", 1},
      {L"-3", -3, L"1", 1},
      {L"99999999999", INT_MAX, L"6", 1},
      {L"-99999999999", INT_MIN, L"1", 1},
      {L"4", 4, L"4", 0},
      {L"+5", 5, L"+5", 0},
      {L"06", 6, L"06", 0},
      {L"", 1, L"", 0},
      {L"-", 1, L"-", 0},
      {L"+", 1, L"+", 0},
      {L"1,5", 1, L"1,5", 0},
      {L"1.5", 1, L"1.5", 0},
      {L"+-2", 1, L"+-2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << Narrow(c.text) << "\"");
    // The previous case left the focus in the other edit. Without taking it back, the SetFocus
    // below would not leave the spin and nothing would be rewritten.
    SetFocus(spin_.hwnd());
    SetText(c.text);
    EXPECT_EQ(spin_.Value(), c.value);
    SetFocus(other_);
    Pump();
    EXPECT_EQ(GetFocus(), other_);
    EXPECT_EQ(spin_.Text(), c.after);
    EXPECT_EQ(changes_, c.changes);
  }
}

TEST_F(SpinEditTest, OnChangeRunsOnEveryChangeOfTheText) {
  SetText(L"");
  Type(L'1');
  // The second digit makes the text "12", above the maximum; typing is not held to the bounds, and
  // leaving the edit brings it to 6.
  Type(L'2');
  EXPECT_EQ(changes_, 2);  // typing
  SetFocus(other_);
  Pump();
  EXPECT_EQ(spin_.Text(), L"6");
  EXPECT_EQ(changes_, 3);  // the rewrite on leaving

  Reset();
  // Called on the spin directly, as the fixture's SetText() would clear the count being checked.
  spin_.SetText(L"3");
  EXPECT_EQ(changes_, 1);  // WM_SETTEXT
  spin_.SetValue(9);
  EXPECT_EQ(spin_.Text(), L"6");
  EXPECT_EQ(changes_, 2);
  // The text is already "6": setting the same value, and stepping up at the maximum, both leave it
  // alone, so the count stays at 2.
  spin_.SetValue(6);
  spin_.Step(+1);
  EXPECT_EQ(changes_, 2);  // no change of the text

  // Pasting.
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  // The size includes the terminating null. The block must be movable and unlocked before it is
  // handed over; once SetClipboardData succeeds the system owns it, so it is not freed here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(L"4"));
  ASSERT_TRUE(memory);
  memcpy(GlobalLock(memory), L"4", sizeof(L"4"));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  // Selects the whole text, so the paste replaces the "6" rather than adding to it.
  SendMessageW(spin_.hwnd(), EM_SETSEL, 0, -1);
  SendMessageW(spin_.hwnd(), WM_PASTE, 0, 0);
  Pump();
  EXPECT_EQ(spin_.Text(), L"4");
  EXPECT_EQ(changes_, 3);
}

TEST_F(SpinEditTest, AFaultInOnChangeIsReportedAndGoesNoFurther) {
  SetText(L"2");
  throw_at_ = 1;
  // The count belongs to the process and other tests raise it too, so only the difference is
  // checked.
  const unsigned faults = FaultCount();
  Key(VK_UP, Via::kSent);
  EXPECT_EQ(spin_.Text(), L"3");
  ASSERT_EQ(reports_.size(), 1u);
  // The reported message is the exception's text "Step failed" with a full stop added.
  EXPECT_EQ(reports_[0], L"Step failed.");
  EXPECT_EQ(FaultCount(), faults + 1);
}

TEST_F(SpinEditTest, HoldingAnArrowRepeatsTheStepUntilReleased) {
  const Clock::time_point pressed = Clock::now();
  Press(+1);
  EXPECT_EQ(spin_.Text(), L"2");  // the press steps at once
  EXPECT_TRUE(spin_.IsRepeating());
  EXPECT_EQ(GetCapture(), spin_.buttons());
  PumpFor(milliseconds(300));
  EXPECT_EQ(changes_, 1);  // nothing more before kFirstRepeatMs
  ASSERT_TRUE(PumpUntil([this] { return changes_ >= 4; }, milliseconds(10000)));
  Release(+1);
  EXPECT_FALSE(spin_.IsRepeating());
  EXPECT_NE(GetCapture(), spin_.buttons());
  PumpFor(milliseconds(400));
  // Four steps from 1 give 5, one short of the maximum, so a step after the release would still
  // show as 6 and not be hidden by the bound.
  EXPECT_EQ(changes_, 4);
  EXPECT_EQ(spin_.Text(), L"5");

  // Lower bounds only, with room for the clocks' granularity.
  const auto since = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<milliseconds>(b - a).count();
  };
  // Entry 0 is the press's own step and entry 1 the first repeated one. The start was taken before
  // the press, so the measured wait can only come out longer than the real one.
  EXPECT_GE(since(pressed, change_times_[1]), SpinEdit::kFirstRepeatMs - 20);
  for (size_t i = 2; i < change_times_.size(); ++i) {
    EXPECT_GE(since(change_times_[i - 1], change_times_[i]), SpinEdit::kRepeatMs - 20) << i;
  }
}

TEST_F(SpinEditTest, LosingTheCaptureStopsTheRepetition) {
  // Stepping down from 6 leaves room for more steps, so a timer still running would show as a text
  // below "5".
  SetText(L"6");
  Press(-1);
  EXPECT_TRUE(spin_.IsRepeating());
  // The arrows' window is told of the lost capture during this call, so the repetition must have
  // ended before any message is pumped.
  SetCapture(parent_);  // as when another window takes the mouse
  EXPECT_FALSE(spin_.IsRepeating());
  ReleaseCapture();
  PumpFor(milliseconds(700));
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(spin_.Text(), L"5");
}

TEST_F(SpinEditTest, AFaultStopsTheRepetitionAndIsReportedOnce) {
  // The report runs the waiting messages for a while, as the error box's own
  // loop does, and keeps the capture: no timer may step meanwhile.
  SetFaultReporter([this](const std::wstring&, const std::wstring& message) {
    reports_.push_back(message);
    // Pumps inside the report, while the failed step is still on the call stack. A live timer
    // would be dispatched here and step again, giving a second report and a higher count.
    PumpFor(milliseconds(500));
  });
  for (int fault_at : {1, 2}) {  // on the press's step, on the first repeated one
    SCOPED_TRACE(::testing::Message() << "fault at step " << fault_at);
    SetText(L"1");
    // Set after SetText(), whose own change would otherwise be able to reach the number.
    throw_at_ = fault_at;
    Press(+1);
    PumpUntil([this] { return !reports_.empty(); }, milliseconds(5000));
    PumpFor(milliseconds(600));
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(changes_, fault_at);
    EXPECT_FALSE(spin_.IsRepeating());
    EXPECT_NE(GetCapture(), spin_.buttons());
    // The user's button comes up after the repetition has already ended; this late release must do
    // no harm, and it ends the press before the next round.
    Release(+1);
    Pump();
  }
}

TEST_F(SpinEditTest, AFaultWhileRepeatingShowsTheErrorBoxOnce) {
  SetFaultReporter({});  // the real box
  std::atomic<bool> done{false};
  std::atomic<int> boxes{0};
  std::wstring text;
  HWND owner = nullptr;
  // Closes every box of this process after a while (the repetition would step
  // several times meanwhile if a timer still ran), noting what it said.
  std::thread closer([&] {
    while (!done) {
      const HWND box = testing::ShownWindowOfThisProcess(L"#32770");
      if (!box) {
        Sleep(10);
        continue;
      }
      // Only the first box is noted. Both variables are written by this thread and read by the
      // test after join(), so they need no lock; the counters that are read while it runs are
      // atomic.
      if (boxes == 0) {
        text = WindowText(GetDlgItem(box, 0xFFFF));
        owner = GetWindow(box, GW_OWNER);
      }
      Sleep(600);
      // Posted, so the box's own loop takes it as a press of its OK button and this thread does
      // not wait inside the call.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      while (IsWindow(box) && !done) Sleep(10);
      ++boxes;
    }
  });
  throw_at_ = 2;
  Press(+1);
  const bool closed = PumpUntil([&] { return boxes >= 1; }, milliseconds(10000));
  PumpFor(milliseconds(600));
  // The thread must be told to stop and joined before the first ASSERT: an ASSERT returns from the
  // test, and destroying a thread not yet joined ends the program.
  done = true;
  closer.join();
  ASSERT_TRUE(closed);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, L"Step failed.");
  EXPECT_EQ(owner, parent_);
  EXPECT_EQ(changes_, 2);
  EXPECT_FALSE(spin_.IsRepeating());
  // The press steps 1 to 2 and the first repeated step 2 to 3; the step that failed keeps its new
  // text.
  EXPECT_EQ(spin_.Text(), L"3");
}

TEST_F(SpinEditTest, LayoutScalesWithTheDensity) {
  struct Case {
    UINT dpi;
    Box edit;
    int arrows_width;
    const char* shot;
  };
  const Case cases[] = {
      {96, {280, 8, 17, 22}, 15, "spin_96"},
      {144, {420, 12, 26, 33}, 23, "spin_144"},
  };
  HWND edit = spin_.hwnd();
  HWND arrows = spin_.buttons();
  EXPECT_EQ(GetDlgItem(parent_, kSpinEdit3), edit);
  EXPECT_EQ(GetParent(arrows), edit);
  EXPECT_EQ(GetDlgCtrlID(arrows), kSpinEdit3Buttons);
  EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dpi << " dpi");
    HFONT font = CreateFontW(-Scale(11, c.dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    spin_.Place(c.dpi, font);
    EXPECT_EQ(RectInParent(edit), c.edit);
    RECT client{};
    GetClientRect(edit, &client);
    // In the edit's client coordinates: at its right edge, its height.
    const Box arrows_rect = RectInParent(arrows);
    // The arrows can be wider than the client. At 96 dpi a width of 17 less a 2-pixel edge on each
    // side leaves 13, so arrows 15 wide begin at x = -2.
    EXPECT_EQ(arrows_rect, (Box{client.right - c.arrows_width, 0, c.arrows_width, client.bottom}));
    // The text keeps left of the arrows (as much of them as the client shows).
    const DWORD margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    // The right margin is in the high word. At 96 dpi it need only cover the 13 pixels the client
    // shows, not all 15 of the arrows.
    EXPECT_GE(static_cast<int>(HIWORD(margins)), std::min<int>(c.arrows_width, client.right));

    RedrawWindow(parent_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateWindow(parent_);
    PumpFor(milliseconds(100));
    const testing::Image idle = testing::CaptureScreen(edit, 6);
    // This also steps the text, yet the idle and released pictures can still be equal: the arrows
    // cover the whole client, so the number does not show. The 100 ms wait is too short for a
    // repeated step.
    Press(+1);
    UpdateWindow(arrows);
    PumpFor(milliseconds(100));
    const testing::Image pressed = testing::CaptureScreen(edit, 6);
    Release(+1);
    UpdateWindow(arrows);
    PumpFor(milliseconds(100));
    const testing::Image released = testing::CaptureScreen(edit, 6);
    EXPECT_NE(idle.pixels, pressed.pixels);  // the held arrow is drawn pressed
    EXPECT_EQ(idle.pixels, released.pixels);
    SaveShot(idle, (std::string(c.shot) + ".bmp").c_str());
    SaveShot(pressed, (std::string(c.shot) + "_pressed.bmp").c_str());

    // The edit goes back to the system font before this one is deleted; a font a control still
    // draws with must not be destroyed.
    SendMessageW(edit, WM_SETFONT, 0, FALSE);
    DeleteObject(font);
  }
}

TEST_F(SpinEditTest, DestroyingTheControlOrItsWindowInAnyOrderIsSafe) {
  {
    SpinEdit held;
    held.Create(parent_, 3001, 3002, {8, 40, 40, 22}, 1, 6, 3);
    int changes = 0;
    held.on_change = [&] { ++changes; };
    // The button goes down and never comes up, so the object below is destroyed in the middle of a
    // repetition, holding the capture.
    SendMessageW(held.buttons(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_TRUE(held.IsRepeating());
    EXPECT_EQ(changes, 1);
  }  // destroyed while its timer runs
  EXPECT_FALSE(GetDlgItem(parent_, 3001));
  // A timer left behind would be dispatched here, for an object that no longer exists.
  PumpFor(milliseconds(600));

  HWND window = CreateParent();
  ASSERT_TRUE(window);
  {
    SpinEdit orphan;
    orphan.Create(window, 3001, 3002, kBounds, 1, 6, 1);
    // Destroys the spin's windows as well, so the object's destructor then runs with handles that
    // no longer name a window.
    DestroyWindow(window);  // the window goes first
    Pump();
    EXPECT_FALSE(IsWindow(orphan.hwnd()));
  }
}

// ---- What a screen reader reads: the spin button, in this process and from
// another one (this program started again as the reader, --msaa-probe).

// The spin's MSAA object as a client reads it, one line a property (UTF-8):
// "role", "name" ("(none)" when it has none), "value", "description",
// "children", "state"; "error <hex>" for the first call that failed.
std::string ReadSpin(HWND window) {
  IAccessible* object = nullptr;
  HRESULT got =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  char code[32];
  // Written before the result is looked at, and returned only on failure: E_FAIL gives "error
  // 80004005".
  std::snprintf(code, sizeof code, "error %08lx\n", static_cast<unsigned long>(got));
  if (FAILED(got) || !object) return code;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  std::string out;
  VARIANT v;
  VariantInit(&v);
  got = object->get_accRole(self, &v);
  // A failed call, or a value of another type, is written as -1, so a comparison shows which
  // property went wrong.
  out += "role " + std::to_string(got == S_OK && v.vt == VT_I4 ? v.lVal : -1) + "\n";
  using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  // The three properties share one signature, so one loop reads them through member pointers. S_OK
  // with a string is its text, which may be empty; S_FALSE without one is "(none)"; anything else
  // is "(failed)". Each string belongs to the caller and is freed after use.
  for (auto [label, getter] : {std::pair<const char*, Getter>{"name", &IAccessible::get_accName},
                               {"value", &IAccessible::get_accValue},
                               {"description", &IAccessible::get_accDescription}}) {
    BSTR text = nullptr;
    got = (object->*getter)(self, &text);
    out += std::string(label) + " " +
           (got == S_OK && text       ? Narrow(std::wstring(text, SysStringLen(text)))
            : got == S_FALSE && !text ? std::string("(none)")
                                      : "(failed)") +
           "\n";
    SysFreeString(text);
  }
  long children = -1;
  object->get_accChildCount(&children);
  out += "children " + std::to_string(children) + "\n";
  VariantInit(&v);
  got = object->get_accState(self, &v);
  out += "state " + std::to_string(got == S_OK && v.vt == VT_I4 ? v.lVal : -1) + "\n";
  object->Release();
  return out;
}

// Initialising this constant runs the reader before main(), so a process started with the flag
// writes its reading and exits without running any test. Without the flag it is false and the
// tests run as usual.
[[maybe_unused]] const bool kProbeRan = [] {
  const std::wstring line = GetCommandLineW();
  const size_t at = line.find(L" --msaa-probe ");
  if (at == std::wstring::npos) return false;
  // Skips the 14 characters of the flag with its two spaces. What follows is the window handle in
  // decimal, then the output path.
  std::wistringstream args(line.substr(at + 14));
  unsigned long long handle = 0;
  std::wstring output;
  args >> handle;
  // Takes the rest of the line, since the path may contain spaces, and strips the quotes put
  // around it.
  std::getline(args >> std::ws, output);
  if (output.size() >= 2 && output.front() == L'"') output = output.substr(1, output.size() - 2);
  std::string reading;
  // The object lives in the other process and is reached through COM, which must be started on
  // this thread first; it is ended only if it did start.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  reading = ReadSpin(reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle)));
  if (SUCCEEDED(com)) CoUninitialize();
  std::ofstream file(output.c_str(), std::ios::binary);
  file << reading;
  file.close();  // ExitProcess runs no destructor
  ExitProcess(file.good() ? 0 : 1);
}();

// Whole readings are compared as one string, so the order and wording of the lines must match
// ReadSpin(). A focused spin with value 5 ends in "value 5", "description 1 – 6", "children 0",
// "state 1048580".
std::string Expected(const char* name, const char* value, long state) {
  return std::string("role ") + std::to_string(ROLE_SYSTEM_SPINBUTTON) + "\nname " + name +
         "\nvalue " + value + "\ndescription 1 \u2013 6\nchildren 0\nstate " +
         std::to_string(state) + "\n";
}

constexpr long kFocused = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;

// By default an "&" in the text is an ordinary character; a caller passing SS_LEFT instead gets a
// label where it marks a mnemonic.
HWND MakeLabel(HWND parent, const wchar_t* text, DWORD style = SS_NOPREFIX) {
  return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, 176, 8, 100, 13, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST_F(SpinEditTest, AScreenReaderReadsASpinButtonNamedByItsLabel) {
  const HWND label = MakeLabel(parent_, L"50 % Группа № 1");
  spin_.SetLabel(label);
  SetText(L"5");
  // The header's example, then the name following the label's text.
  EXPECT_EQ(ReadSpin(spin_.hwnd()), Expected("50 % Группа № 1", "5", kFocused));
  SetWindowTextW(label, L"80 % Группа № 2");
  // An empty text is read as an empty value, although Value() would give 1 for it.
  SetText(L"");
  SetFocus(other_);
  EXPECT_EQ(ReadSpin(spin_.hwnd()), Expected("80 % Группа № 2", "", STATE_SYSTEM_FOCUSABLE));
  // The arrows read as the spin they belong to.
  EXPECT_EQ(ReadSpin(spin_.buttons()), ReadSpin(spin_.hwnd()));

  // A label that marks a mnemonic: the "&" is not read; without a label, no name.
  const HWND marked = MakeLabel(parent_, L"&Группа && номер", SS_LEFT);
  spin_.SetLabel(marked);
  EXPECT_EQ(spin_.AccessibleName(), L"Группа & номер");
  DestroyWindow(marked);
  // The spin lets go of a destroyed label by itself, so it never asks a dead window for its name.
  EXPECT_EQ(spin_.label(), nullptr);
  EXPECT_EQ(ReadSpin(spin_.hwnd()), Expected("(none)", "", STATE_SYSTEM_FOCUSABLE));
  spin_.SetLabel(label);
  // Creates the control again on the same object: value and windows are new, and the label set
  // before still gives the name. The focus is in the other edit, so the state is focusable only.
  spin_.Create(parent_, kSpinEdit3, kSpinEdit3Buttons, kBounds, 1, 6, 3);  // the label stays
  EXPECT_EQ(ReadSpin(spin_.hwnd()), Expected("80 % Группа № 2", "3", STATE_SYSTEM_FOCUSABLE));
}

TEST_F(SpinEditTest, TheSpinButtonsObjectSetsFocusesAndOutlivesTheSpin) {
  // Held by pointer so that it can be destroyed below while the client still holds its reference
  // to the object.
  auto spin = std::make_unique<SpinEdit>();
  spin->Create(parent_, 3001, 3002, {8, 40, 40, 22}, 1, 6, 3);
  int changes = 0;
  spin->on_change = [&] { ++changes; };
  IAccessible* object = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(spin->hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
            S_OK);
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  struct Case {
    const wchar_t* value;
    HRESULT result;
    const wchar_t* text;
  };
  // The cases run in order on one text that starts at "3". Numbers are brought into the bounds, 9
  // to 6 and -3 to 1; text that is no whole number is refused and leaves the "1" of the case
  // before. That makes three changes.
  for (const Case& c : {Case{L"4", S_OK, L"4"}, Case{L"9", S_OK, L"6"}, Case{L"-3", S_OK, L"1"},
                        Case{L"2,5", E_INVALIDARG, L"1"}, Case{L"", E_INVALIDARG, L"1"}}) {
    BSTR value = SysAllocString(c.value);
    EXPECT_EQ(object->put_accValue(self, value), c.result) << Narrow(c.value);
    SysFreeString(value);
    EXPECT_EQ(spin->Text(), c.text) << Narrow(c.value);
  }
  EXPECT_EQ(changes, 3);  // each new text once, as a step gives it

  EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, self), S_OK);
  EXPECT_EQ(GetFocus(), spin->hwnd());
  VARIANT focus;
  EXPECT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  long left, top, width, height;
  EXPECT_EQ(object->accLocation(&left, &top, &width, &height, self), S_OK);
  RECT r;
  GetWindowRect(spin->hwnd(), &r);
  EXPECT_EQ(left, r.left);
  EXPECT_EQ(width, r.right - r.left);
  EXPECT_EQ(object->accHitTest(left + 1, top + 1, &focus), S_OK);
  // One pixel left of the window is outside it, which the object answers with S_FALSE rather than
  // an error.
  EXPECT_EQ(object->accHitTest(left - 1, top, &focus), S_FALSE);
  // No children, and nothing but CHILDID_SELF named.
  VARIANT other = self;
  other.lVal = 1;
  BSTR text = nullptr;
  EXPECT_EQ(object->get_accValue(other, &text), E_INVALIDARG);
  EXPECT_EQ(object->accDoDefaultAction(self), DISP_E_MEMBERNOTFOUND);

  // The client's reference keeps the object alive after its spin is gone. Its calls must then
  // report the disconnection and leave the output string null, instead of reaching into the
  // destroyed control.
  spin.reset();
  long count = 0;
  EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
  EXPECT_EQ(object->get_accName(self, &text), RPC_E_DISCONNECTED);
  EXPECT_EQ(text, nullptr);
  object->Release();
}

// What a client is told of: a new text as a new value, a new label text as a new name.
std::vector<std::pair<DWORD, HWND>> told;
// The hook is out of context, so the system calls this on the thread that set it, while that
// thread pumps messages; the list needs no lock, but it stays empty until a pump.
void CALLBACK Told(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (object == OBJID_CLIENT && child == CHILDID_SELF) told.emplace_back(event, window);
}

TEST_F(SpinEditTest, NewValuesAndNamesAreAnnounced) {
  const HWND label = MakeLabel(parent_, L"50 % Группа № 1");
  spin_.SetLabel(label);
  told.clear();
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Told,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_TRUE(hook);
  Key(VK_UP, Via::kSent);
  SetWindowTextW(label, L"80 % Группа № 2");
  PumpFor(milliseconds(50));
  UnhookWinEvent(hook);
  const std::vector<std::pair<DWORD, HWND>> want = {{EVENT_OBJECT_VALUECHANGE, spin_.hwnd()},
                                                    {EVENT_OBJECT_NAMECHANGE, spin_.hwnd()}};
  std::vector<std::pair<DWORD, HWND>> of_spin;
  for (const auto& each : told) {
    // The label is a window with a name of its own and can announce the same change, so only
    // events of the spin's window are compared, in order and with no extra ones.
    if (each.second == spin_.hwnd()) of_spin.push_back(each);
  }
  EXPECT_EQ(of_spin, want);
}

// The object marshalled to a second process, the name following the label there too.
TEST_F(SpinEditTest, AnotherProcessReadsTheSpinButton) {
  const HWND label = MakeLabel(parent_, L"50 % Группа № 1");
  spin_.SetLabel(label);
  // Starts this program again as the reader, waits for it and returns what it wrote, or a word in
  // brackets for the stage that failed, which then shows in the comparison.
  auto probe = [&]() -> std::string {
    wchar_t exe[MAX_PATH], temp[MAX_PATH], output[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, exe, MAX_PATH) || !GetTempPathW(MAX_PATH, temp) ||
        !GetTempFileNameW(temp, L"spn", 0, output)) {
      return "(no file)";
    }
    // The handle is passed in decimal, as the reader parses it; window handles mean the same in
    // every process of the desktop. Both paths are quoted because they may contain spaces.
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --msaa-probe " +
                           std::to_wstring(reinterpret_cast<UINT_PTR>(spin_.hwnd())) + L" \"" +
                           output + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return "(not started)";
    }
    CloseHandle(process.hThread);
    // The reader's calls come in as messages: pumped until it ends (a hang guard
    // of five minutes, not a timing check).
    bool ended = false;
    const ULONGLONG give_up = GetTickCount64() + 300000;
    while (!ended && GetTickCount64() < give_up) {
      // WAIT_OBJECT_0 means the process has ended; waiting input gives the next value and a second
      // without either times out, so the deadline is looked at again. Without the pump the reader
      // would wait for an answer from this thread, and this thread for the reader.
      ended = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_ALLINPUT) ==
              WAIT_OBJECT_0;
      Pump();
    }
    if (!ended) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    std::ifstream file(output, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    DeleteFileW(output);
    return ended ? text.str() : "(hung)";
  };
  EXPECT_EQ(probe(), Expected("50 % Группа № 1", "1", kFocused));
  SetWindowTextW(label, L"80 % Группа № 2");
  Key(VK_UP, Via::kSent);
  // The second reader is a new process, so the new name and the value 2 come from the live control
  // and not from anything kept by the first.
  EXPECT_EQ(probe(), Expected("80 % Группа № 2", "2", kFocused));
}

}  // namespace
}  // namespace win32
