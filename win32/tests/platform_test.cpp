// The platform layer's pieces that need no control: the title rule, the fault
// text, the error boundary, the density scaling and the binding by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "win32/platform/application.h"
#include "win32/platform/event_binding.h"
#include "win32/platform/fault.h"
#include "win32/platform/form.h"
#include "win32/tests/win32_driver.h"

namespace win32 {
namespace {

// The name starts after the last slash or backslash and ends at its first dot. Its first character
// keeps its case, so BRINAPP becomes Brinapp while brinapp stays as it is, and a name that begins
// with a dot gives an empty title.
TEST(TitleTest, TheExecutablesNameCutAtItsFirstDotWithTheRestInLowerCase) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\Program Files\\calc\\brinapp.exe", L"brinapp"},
      {L"C:\\calc\\BRINAPP.EXE", L"Brinapp"},
      {L"tarlapp.v2.exe", L"tarlapp"},
      {L"/unix/style/QUELAPP", L"Quelapp"},
      {L"C:\\x\\ПРОГРАММА.EXE", L"Программа"},
      {L"C:\\x\\.hidden", L""},
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(TitleFromExecutable(path), title) << path;
  // The title comes from the running test program, so renaming that executable breaks this check
  // and the box title expected in the Guard test.
  EXPECT_EQ(Application::Title(), L"win32_platform_test");
}

// The test is by character order, not punctuation: '!' (0x21) and '-' (0x2D) sort before '.'
// (0x2E) and stay bare, while '5' (0x35) and letters get the period. Empty text stays empty.
TEST(FaultTest, APeriodIsAppendedWhereTheLastCharacterSortsAfterIt) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Floating point division by zero", L"Floating point division by zero."},
      {L"Floating point overflow", L"Floating point overflow."},
      {L"Done!", L"Done!"},
      {L"Ends.", L"Ends."},
      {L"x-", L"x-"},
      {L"'0012.500' is 5", L"'0012.500' is 5."},
      {L"", L""},
  };
  for (const auto& [what, shown] : cases) EXPECT_EQ(FaultMessage(what), shown) << what;
}

TEST(FaultTest, GuardReportsWhatLeavesTheBodyAndCarriesOn) {
  testing::FaultRecorder faults;
  // Compared as a difference, so faults counted by earlier tests in the same process do not
  // matter.
  const unsigned before = FaultCount();
  bool after = false;
  Guard(nullptr, [] { throw std::runtime_error("Floating point overflow"); });
  // A thrown int has no what() text, yet it must still be caught, counted and shown like a
  // std::exception.
  Guard(nullptr, [] { throw 42; });
  Guard(nullptr, [&] { after = true; });
  EXPECT_TRUE(after);
  EXPECT_EQ(FaultCount(), before + 2);
  ASSERT_EQ(faults.messages.size(), 2u);
  EXPECT_EQ(faults.messages[0], L"Floating point overflow.");
  EXPECT_EQ(faults.titles[0], L"win32_platform_test");
}

TEST(FaultTest, AFaultInAWindowProcedureNeverLeavesIt) {
  testing::FaultRecorder faults;
  struct Throwing : Form {
    Throwing() : Form({L"ThrowingForm", L"x", {0, 0, 200, 100}}) {}
    // Only WM_USER throws; false for the rest leaves them unhandled here, so the window can still
    // be shown to exist afterwards.
    bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT*) override {
      if (message == WM_USER) throw std::runtime_error("Invalid floating point operation");
      return false;
    }
  } form;
  // The window belongs to this thread, so the procedure runs inside this call and the fault is
  // already recorded when it returns.
  SendMessageW(form.hwnd(), WM_USER, 0, 0);
  ASSERT_EQ(faults.messages.size(), 1u);
  EXPECT_EQ(faults.messages[0], L"Invalid floating point operation.");
  EXPECT_TRUE(IsWindow(form.hwnd()));
}

TEST(FormTest, OnActivateRunsOnceWhenFirstShownAndNotOnLaterActivations) {
  Form form({L"ActivatedForm", L"x", {10, 10, 200, 100}});
  int activations = 0;
  form.on_activate = [&] { ++activations; };
  form.Show();
  ProcessMessages();
  EXPECT_EQ(activations, 1);
  // No other form becomes active between these two messages, so the count stays at 1.
  SendMessageW(form.hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(form.hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(activations, 1);
  // Activated while another form was the active one, it fires again.
  Form other({L"ActivatedForm", L"y", {10, 10, 200, 100}});
  other.Show();
  SendMessageW(form.hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(activations, 2);
}

TEST(ScaleTest, EdgesScaleToTheNearestPixel) {
  // 735 * 144 / 96 is 1102.5, and the half goes up to 1103. In the same way 11 at 120 DPI is 13.75
  // and gives 14, and the width 17 at 144 DPI is 25.5 and gives 26.
  EXPECT_EQ(Scale(735, 144), 1103);
  EXPECT_EQ(Scale(17, 96), 17);
  EXPECT_EQ(Scale(11, 120), 14);
  const Rect96 spin = Scale(Rect96{280, 8, 17, 22}, 144);
  EXPECT_EQ(spin.left, 420);
  EXPECT_EQ(spin.width, 26);
  EXPECT_EQ(spin.height, 33);
}

// A single & is dropped, even at the end of the text, and && becomes one &. With SS_NOPREFIX the
// control draws the mark literally, so the name keeps it.
TEST(LabelNameTest, TheMnemonicMarkGoesUnlessTheLabelShowsIt) {
  const struct {
    const wchar_t* text;
    DWORD style;
    const wchar_t* name;
  } cases[] = {
      {L"&Мощность", 0, L"Мощность"},
      {L"A && B", 0, L"A & B"},
      {L"конец &", 0, L"конец "},
      {L"&Мощность", SS_NOPREFIX, L"&Мощность"},
  };
  for (const auto& c : cases) {
    // WS_POPUP lets the label exist without a parent, which a WS_CHILD window could not.
    const HWND label = CreateWindowExW(0, L"STATIC", c.text, WS_POPUP | c.style, 0, 0, 10, 10,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(LabelName(label), c.name) << Narrow(c.text);
    DestroyWindow(label);
  }
}

struct Bound {
  int clicks = 0;
  void Click() { ++clicks; }
};

TEST(BindingTest, EventsAreBoundToHandlersByName) {
  Bound form;
  // Empty until bound through its address in slots; calling it unbound would throw
  // std::bad_function_call.
  std::function<void()> on_click;
  const EventBinding events[] = {{"Button1", "OnClick", "Click"}};
  const Handler<Bound> handlers[] = {{"Click", &Bound::Click}};
  const EventSlot slots[] = {{"Button1", "OnClick", &on_click}};
  BindByName<Bound>(form, events, handlers, slots);
  on_click();
  EXPECT_EQ(form.clicks, 1);
  // A handler name missing from handlers must throw, and so must a control and event pair with no
  // slot, as with Button2 below.
  const EventBinding misspelt[] = {{"Button1", "OnClick", "Clik"}};
  EXPECT_THROW(BindByName<Bound>(form, misspelt, handlers, slots), std::logic_error);
  const EventBinding no_event[] = {{"Button2", "OnClick", "Click"}};
  EXPECT_THROW(BindByName<Bound>(form, no_event, handlers, slots), std::logic_error);
}

}  // namespace
}  // namespace win32
