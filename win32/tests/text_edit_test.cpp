// The one-line edit beside the system's EDIT: the same messages, keys and
// clicks sent to both, the same text, selection, undo state and notifications
// back (a table of cases); the same pixels for the same font, margins and size;
// its clipboard, its accessible object, and a text of millions of characters
// set, painted, focused, walked through, read back and pasted.
// CALC_TEXT_EDIT_SHOTS=<folder> (Z:\... for a host folder) keeps the BMPs of
// both controls for a person to compare.
#include "win32/platform/text_edit.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "win32/platform/application.h"
#include "win32/platform/control.h"
#include "win32/platform/form.h"
#include "win32/tests/screenshot.h"
#include "win32/tests/win32_driver.h"

namespace win32 {
namespace {

// Checks an edit control by running it next to the system's EDIT: a fixture keeps one of each on a
// shared parent, index 0 the system's and index 1 ours. RunStep turns a Step into messages for one
// edit, StateOf writes what that edit then answers as one string, and equal strings mean equal
// behaviour, so the system control supplies the expected side. Where the two may differ, or the
// result is known, tests address Ours() alone and compare with literals. Notifications, keyboard
// state, focus and clipboard are shared by both edits, so the edits run one after the other and
// each run first puts back what the other left.
constexpr wchar_t kParentClass[] = L"TextEditTestParent";
// The ids must stay consecutive: Create gives edit i the id kSystemId + i, and ParentProc uses id
// - kSystemId as the index into notes.
constexpr int kSystemId = 100, kOursId = 101;

// The notifications each edit sent, as letters: u EN_UPDATE, c EN_CHANGE,
// f EN_SETFOCUS, k EN_KILLFOCUS, m EN_MAXTEXT.
std::wstring notes[2];

// A control's WM_COMMAND has the control's handle in lparam, whereas a menu or an accelerator
// sends 0 there, so the test on lparam keeps those out. Everything, recorded or not, still goes to
// DefWindowProcW.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && lparam) {
    const int id = LOWORD(wparam);
    if (id == kSystemId || id == kOursId) {
      // A notification outside the five known ones stays in the record as '?', so an unexpected
      // one from just one of the edits still makes the states differ.
      wchar_t letter = L'?';
      switch (HIWORD(wparam)) {
        case EN_UPDATE:
          letter = L'u';
          break;
        case EN_CHANGE:
          letter = L'c';
          break;
        case EN_SETFOCUS:
          letter = L'f';
          break;
        case EN_KILLFOCUS:
          letter = L'k';
          break;
        case EN_MAXTEXT:
          letter = L'm';
          break;
        default:
          break;
      }
      // Letters are appended in order of arrival: a paste into ours (id 101) adds "uc" to
      // notes[1]. Nothing is cleared here; whoever starts a measurement clears the string first.
      notes[id - kSystemId] += letter;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Replaces the clipboard's content with the text. The ASSERT returns only from this helper, so a
// clipboard that can't be opened marks the test as failed but the caller goes on with its next
// line.
void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // CF_UNICODETEXT ends at a null character, hence the extra unit: "one" takes 4 * 2 = 8 bytes.
  // The clipboard wants movable memory, which has to be locked to get a pointer and unlocked
  // before it is handed over.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* p = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  GlobalUnlock(memory);
  // Memory the clipboard has accepted belongs to the system, which is why there is no GlobalFree
  // after this.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// Gives the clipboard's text up to its first null, an empty string if it holds no Unicode text,
// and a marker text if it can't be opened, so that a failed open shows up in a comparison. The
// handle still belongs to the clipboard: it is locked, copied from and unlocked, not freed.
std::wstring Clipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"(no clipboard)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Shift and Ctrl as the keyboard state the edits read (GetKeyState).
void HoldKeys(bool shift, bool control) {
  // Starts from the thread's present state so that other keys keep theirs. The high bit, 0x80, is
  // what GetKeyState reports as "down"; the general and the left-hand codes are set together so
  // that a reader of either sees the same. SetKeyboardState changes the calling thread's table,
  // which works here because the edits belong to this same thread.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = keys[VK_LCONTROL] = control ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The parent owns both edits and destroys them with itself. The font is only lent to them through
// WM_SETFONT and has to be deleted separately.
struct Pair {
  HWND parent = nullptr;
  HWND edit[2] = {nullptr, nullptr};  // the system's, ours
  HFONT font = nullptr;
};

// Holds the two edits at the same size, font and style, so that any difference in their answers
// comes from the control. Tests that need another style, place or text call Create again, which
// also drops undo, limit, margins and the read-only state.
class TextEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterTextEditClass());
    ASSERT_TRUE(testing::RegisterParentClass(kParentClass, ParentProc));
    pair_.parent =
        CreateWindowExW(0, kParentClass, L"Text edit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                        420, 160, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(pair_.parent);
    dpi_ = GetDpiForWindow(pair_.parent);
    if (dpi_ == 0) dpi_ = 96;
    // Made for the DPI of the parent that now exists, and before Create, which gives this font to
    // both edits.
    pair_.font = CreateFormFont(dpi_);
    Create(Rect96{16, 48, 121, 21}, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL | ES_LEFT, L"");
  }
  void TearDown() override {
    // A test may stop at a failed ASSERT while Shift or Ctrl is held. The key state belongs to the
    // thread and outlives the fixture, so it is released here for the next test.
    HoldKeys(false, false);
    // The parent goes first and takes its child edits along; only then is the font no longer in
    // use and can be deleted.
    if (pair_.parent) DestroyWindow(pair_.parent);
    if (pair_.font) DeleteObject(pair_.font);
  }

  // Both edits made again, the system's above ours.
  void Create(const Rect96& bounds96, DWORD ex_style, DWORD style, const wchar_t* text) {
    // Each pass destroys the old edit before it makes the new one, so this can be called
    // repeatedly. The second edit stands 30 units lower: at 96 DPI the default bounds put the tops
    // at 48 and 78, with 9 pixels between controls 21 high. The ASSERT leaves only this function.
    for (int i = 0; i < 2; ++i) {
      if (pair_.edit[i]) DestroyWindow(pair_.edit[i]);
      const Rect96 r = Scale(bounds96, dpi_);
      pair_.edit[i] = CreateWindowExW(ex_style, i == 0 ? L"EDIT" : kTextEditClass, text,
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left,
                                      r.top + i * Scale(30, dpi_), r.width, r.height, pair_.parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSystemId + i)),
                                      GetModuleHandleW(nullptr), nullptr);
      ASSERT_TRUE(pair_.edit[i]);
      SendMessageW(pair_.edit[i], WM_SETFONT, reinterpret_cast<WPARAM>(pair_.font), TRUE);
    }
    // Pending messages are handled before the notes are cleared, so that what creation and the
    // font caused isn't counted as the first step's notifications.
    ProcessMessages();
    notes[0].clear();
    notes[1].clear();
  }

  HWND System() const { return pair_.edit[0]; }
  HWND Ours() const { return pair_.edit[1]; }

  Pair pair_;
  UINT dpi_ = 96;
};

// ---- The table: each case's steps run on both edits from the same start.

enum class Do {
  kType,       // WM_CHAR for each character of s
  kChar,       // WM_CHAR a
  kKey,        // WM_KEYDOWN a (+ WM_KEYUP), Shift if b & 1, Ctrl if b & 2
  kSel,        // EM_SETSEL a, b
  kSetText,    // WM_SETTEXT s
  kReplace,    // EM_REPLACESEL (undo if a) s
  kMessage,    // message a with wParam b, lParam 0 (WM_CUT, EM_UNDO, ...)
  kClipboard,  // the clipboard holds s
  kClick,      // WM_LBUTTONDOWN/UP at the left edge of character a (+ b px), Shift if s == "shift"
  kDouble,     // a double click on character a
  kDrag,       // press at character a, move to x b (client), release
  kLimit,      // EM_SETLIMITTEXT a
  kFocus,      // SetFocus to the edit (a) or away (0)
};

// What a, b and s mean depends on the kind of step. Left out they are 0 and empty, so {kKey,
// VK_LEFT} is the bare key, and with b = 3 it is Ctrl+Shift+Left.
struct Step {
  Do what;
  int a = 0, b = 0;
  std::wstring s;
};

// The steps run in order on one edit without a reset in between, so each starts from the state the
// previous one left. A null start counts as an empty text.
struct Case {
  const char* name;
  const wchar_t* start;  // the text set first (WM_SETTEXT), notifications then cleared
  std::vector<Step> steps;
};

// What both must agree on after every step.
std::string StateOf(HWND edit, int index) {
  DWORD start = 0, end = 0;
  // The ends are taken through pointers because the message's return value packs them into 16 bits
  // each, too few for long texts.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::string state = "text \"" + Narrow(WindowText(edit)) + "\" sel " + std::to_string(start) +
                      "-" + std::to_string(end);
  state += " modify " + std::to_string(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  state += " canundo " + std::to_string(SendMessageW(edit, EM_CANUNDO, 0, 0));
  // The notes pile up over a whole run instead of covering one step. A notification missing at
  // step 2 therefore also makes every later state differ; the first failing step is the one to
  // look at.
  state += " notes " + Narrow(notes[index]);
  // Where the text stands: scrolled the same way.
  state += " x0 " + std::to_string(SendMessageW(edit, EM_POSFROMCHAR, 0, 0));
  // The x0 field has to stay last: the random test cuts the state at its final " x0 " to leave the
  // scroll position out.
  return state;
}

// The x of a character's left edge in client coordinates. The low word is read as a signed 16-bit
// value because text scrolled to the left has negative positions: 0xFFF6 is -10, not 65526.
int LeftOf(HWND edit, int index) {
  return static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, index, 0)));
}

// Carries out one step on one edit. The messages are sent, not posted, so the edit has handled
// them before the next line runs. No TranslateMessage is involved either: a kKey step yields no
// WM_CHAR, which is why the tables give Backspace and the Ctrl+letter commands as kChar.
void RunStep(HWND edit, HWND parent, const Step& step) {
  switch (step.what) {
    case Do::kType:
      for (wchar_t c : step.s) SendMessageW(edit, WM_CHAR, c, 1);
      break;
    case Do::kChar:
      SendMessageW(edit, WM_CHAR, step.a, 1);
      break;
    case Do::kKey:
      // The modifiers are held only around the two messages, because the edit reads them while it
      // handles the key. Left down, they would turn the next step's plain arrow into a selecting
      // or word-wise one.
      HoldKeys(step.b & 1, step.b & 2);
      SendMessageW(edit, WM_KEYDOWN, step.a, 1);
      // The lParam of a real key release: repeat count 1, with the bits for "was down before" and
      // "is being released" set.
      SendMessageW(edit, WM_KEYUP, step.a, 0xC0000001);
      HoldKeys(false, false);
      break;
    case Do::kSel:
      // Negative values go through as they are: a start of -1 drops the selection, and 0 with -1
      // selects the whole text.
      SendMessageW(edit, EM_SETSEL, step.a, step.b);
      break;
    case Do::kSetText:
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.s.c_str()));
      break;
    case Do::kReplace:
      SendMessageW(edit, EM_REPLACESEL, step.a, reinterpret_cast<LPARAM>(step.s.c_str()));
      break;
    case Do::kMessage:
      SendMessageW(edit, step.a, step.b, 0);
      break;
    case Do::kClipboard:
      SetClipboard(step.s);
      break;
    case Do::kClick: {
      const bool shift = step.s == L"shift";
      // Measured from the edit at this moment, so the click hits the character even when the text
      // is scrolled. The offset b chooses the side: {kClick, 5, -1} lands one pixel before
      // character 5, over the end of character 4.
      const int x = LeftOf(edit, step.a) + step.b;
      const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
      HoldKeys(shift, false);
      SendMessageW(edit, WM_LBUTTONDOWN, keys, MAKELPARAM(x, 5));
      // In a button-up message the button is no longer among the pressed keys, while Shift still
      // is, so only MK_LBUTTON is taken out.
      SendMessageW(edit, WM_LBUTTONUP, keys & ~MK_LBUTTON, MAKELPARAM(x, 5));
      HoldKeys(false, false);
      break;
    }
    case Do::kDouble: {
      const int x = LeftOf(edit, step.a) + 1;
      // The order in which Windows delivers a double click: down, up, double click in place of the
      // second down, up. Sent by hand, it does not depend on the system's double-click time.
      SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
      SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
      SendMessageW(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, 5));
      SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
      break;
    }
    case Do::kDrag: {
      const int x = LeftOf(edit, step.a) + 1;
      SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
      // The drag ends at a client x and not at a character, so the edit has to work out by itself
      // which character lies there.
      SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(step.b, 5));
      SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(step.b, 5));
      break;
    }
    case Do::kLimit:
      SendMessageW(edit, EM_SETLIMITTEXT, step.a, 0);
      break;
    case Do::kFocus:
      // The focus goes to the parent and not to the other edit, so that one edit's step puts no
      // EN_SETFOCUS in the other's notes.
      SetFocus(step.a ? edit : parent);
      break;
  }
  // Posted messages and paints caused by the step are handled here, so the state read next is the
  // settled one.
  ProcessMessages();
}

std::wstring Repeat(wchar_t c, size_t n) { return std::wstring(n, c); }

// Holds only inputs; what should come out is whatever the system's edit does. For example
// "reversed selection" selects 8 to 2 in "hello world", which is 2-8, and typing "-" over it
// leaves "he-rld". In "limit", 8 characters leave room for two after "abcdef", so "123" gives
// "abcdef12" and the 3 brings EN_MAXTEXT. The kChar codes 0x03, 0x16, 0x18 and 0x1A are what
// Ctrl+C, V, X and Z produce; Shift+Delete, Ctrl+Insert and Shift+Insert are the older keys for
// cut, copy and paste.
const std::vector<Case>& Cases() {
  using D = Do;
  static const std::vector<Case> cases = {
      {"typing", L"", {{D::kType, 0, 0, L"12,5"}, {D::kType, 0, 0, L"Ж"}}},
      {"set text", L"abc", {{D::kSetText, 0, 0, L"Мощность"}, {D::kSetText, 0, 0, L""}}},
      {"set text after typing",
       L"abc",
       {{D::kSel, 3, 3}, {D::kType, 0, 0, L"d"}, {D::kSetText, 0, 0, L"xy"}}},
      {"select and type over", L"hello world", {{D::kSel, 0, 5}, {D::kType, 0, 0, L"bye"}}},
      {"reversed selection", L"hello world", {{D::kSel, 8, 2}, {D::kType, 0, 0, L"-"}}},
      {"setsel -1 and beyond",
       L"hello",
       {{D::kSel, 1, 3}, {D::kSel, -1, 0}, {D::kSel, 2, -1}, {D::kSel, 9, 99}, {D::kSel, 0, 0}}},
      {"backspace and delete",
       L"abcdef",
       {{D::kSel, 3, 3},
        {D::kChar, VK_BACK},
        {D::kKey, VK_DELETE},
        {D::kSel, 0, 0},
        {D::kChar, VK_BACK},
        {D::kSel, 4, 4},
        {D::kKey, VK_DELETE}}},
      {"delete a selection, ctrl delete",
       L"abcdef",
       {{D::kSel, 1, 3}, {D::kKey, VK_DELETE}, {D::kSel, 2, 2}, {D::kKey, VK_DELETE, 2}}},
      {"arrows, home, end",
       L"abcdef",
       {{D::kSel, 3, 3},
        {D::kKey, VK_LEFT},
        {D::kKey, VK_RIGHT},
        {D::kKey, VK_RIGHT},
        {D::kKey, VK_HOME},
        {D::kKey, VK_LEFT},
        {D::kKey, VK_END},
        {D::kKey, VK_RIGHT}}},
      {"shift extends",
       L"abcdef",
       {{D::kSel, 2, 2},
        {D::kKey, VK_RIGHT, 1},
        {D::kKey, VK_RIGHT, 1},
        {D::kKey, VK_LEFT, 1},
        {D::kKey, VK_END, 1},
        {D::kKey, VK_HOME, 1}}},
      {"arrows with a selection",
       L"abcdef",
       {{D::kSel, 1, 4}, {D::kKey, VK_LEFT}, {D::kSel, 4, 1}, {D::kKey, VK_RIGHT}}},
      {"words",
       L"one two  three",
       {{D::kSel, 0, 0},
        {D::kKey, VK_RIGHT, 2},
        {D::kKey, VK_RIGHT, 2},
        {D::kKey, VK_RIGHT, 2},
        {D::kKey, VK_LEFT, 2},
        {D::kKey, VK_LEFT, 3},
        {D::kKey, VK_LEFT, 2}}},
      {"undo typing and undo again",
       L"abc",
       {{D::kSel, 3, 3},
        {D::kType, 0, 0, L"def"},
        {D::kChar, 0x1A},
        {D::kChar, 0x1A},
        {D::kMessage, EM_UNDO}}},
      {"undo backspaces",
       L"abcdef",
       {{D::kSel, 6, 6},
        {D::kChar, VK_BACK},
        {D::kChar, VK_BACK},
        {D::kChar, VK_BACK},
        {D::kMessage, WM_UNDO}}},
      {"undo deletes",
       L"abcdef",
       {{D::kSel, 1, 1}, {D::kKey, VK_DELETE}, {D::kKey, VK_DELETE}, {D::kMessage, EM_UNDO}}},
      {"undo a replacement",
       L"abcdef",
       {{D::kSel, 1, 4}, {D::kType, 0, 0, L"XY"}, {D::kMessage, EM_UNDO}, {D::kMessage, EM_UNDO}}},
      {"empty undo buffer",
       L"abc",
       {{D::kType, 0, 0, L"x"}, {D::kMessage, EM_EMPTYUNDOBUFFER}, {D::kMessage, EM_UNDO}}},
      {"replacesel",
       L"abcdef",
       {{D::kSel, 2, 4},
        {D::kReplace, 1, 0, L"ЖЖЖ"},
        {D::kMessage, EM_UNDO},
        {D::kReplace, 0, 0, L"q"},
        {D::kMessage, EM_UNDO}}},
      {"modify flag",
       L"abc",
       {{D::kMessage, EM_SETMODIFY, 1},
        {D::kMessage, EM_SETMODIFY, 0},
        {D::kType, 0, 0, L"1"},
        {D::kSetText, 0, 0, L"2"}}},
      {"cut, copy, paste, clear",
       L"hello world",
       {{D::kClipboard, 0, 0, L"-"},
        {D::kSel, 0, 5},
        {D::kMessage, WM_COPY},
        {D::kSel, 11, 11},
        {D::kMessage, WM_PASTE},
        {D::kSel, 5, 11},
        {D::kMessage, WM_CUT},
        {D::kMessage, WM_PASTE},
        {D::kSel, 0, 2},
        {D::kMessage, WM_CLEAR},
        {D::kMessage, EM_UNDO}}},
      {"keys for the clipboard",
       L"abcdef",
       {{D::kClipboard, 0, 0, L"-"},
        {D::kSel, 1, 3},
        {D::kChar, 0x03},
        {D::kSel, 6, 6},
        {D::kChar, 0x16},
        {D::kSel, 0, 1},
        {D::kChar, 0x18},
        {D::kKey, VK_INSERT, 1},
        {D::kSel, 0, 2},
        {D::kKey, VK_INSERT, 2},
        {D::kKey, VK_DELETE, 1},
        {D::kKey, VK_INSERT, 1}}},
      {"paste of several lines",
       L"ab",
       {{D::kClipboard, 0, 0, L"one\r\ntwo"}, {D::kSel, 1, 1}, {D::kMessage, WM_PASTE}}},
      {"paste of a line feed first",
       L"ab",
       {{D::kClipboard, 0, 0, L"\ntwo"}, {D::kSel, 1, 1}, {D::kMessage, WM_PASTE}}},
      {"read-only",
       L"abc",
       {{D::kClipboard, 0, 0, L"-"},
        {D::kMessage, EM_SETREADONLY, 1},
        {D::kType, 0, 0, L"x"},
        {D::kChar, VK_BACK},
        {D::kKey, VK_DELETE},
        {D::kMessage, WM_PASTE},
        {D::kSel, 0, 1},
        {D::kMessage, WM_CUT},
        {D::kMessage, WM_CLEAR},
        {D::kReplace, 1, 0, L"R"},
        {D::kMessage, EM_SETREADONLY, 0},
        {D::kType, 0, 0, L"y"}}},
      {"limit",
       L"abcdef",
       {{D::kLimit, 8},
        {D::kSel, 6, 6},
        {D::kType, 0, 0, L"123"},
        {D::kClipboard, 0, 0, L"XYZ"},
        {D::kSel, 0, 1},
        {D::kMessage, WM_PASTE},
        {D::kSetText, 0, 0, L"0123456789ab"},
        {D::kSel, 2, 2},
        {D::kType, 0, 0, L"q"},
        {D::kLimit, 0},
        {D::kType, 0, 0, L"q"}}},
      {"control characters, enter, escape, tab",
       L"ab",
       {{D::kChar, L'\r'},
        {D::kChar, 0x1B},
        {D::kChar, L'\t'},
        {D::kChar, 0x02},
        {D::kChar, 0x7F}}},
      {"empty replacement, clear without a selection",
       L"ab",
       {{D::kSel, 1, 1}, {D::kReplace, 1, 0, L""}, {D::kMessage, WM_CLEAR}}},
      {"focus", L"ab", {{D::kFocus, 1}, {D::kFocus, 0}}},
      {"clicks",
       L"hello world",
       {{D::kFocus, 1},
        {D::kClick, 3, 1},
        {D::kClick, 5, -1},
        {D::kClick, 8, 0, L"shift"},
        {D::kClick, 2, 2, L"shift"},
        {D::kClick, 11, 30}}},
      {"double click selects a word",
       L"one two three",
       {{D::kFocus, 1}, {D::kDouble, 5}, {D::kDouble, 1}, {D::kDouble, 12}}},
      {"drag", L"one two three", {{D::kFocus, 1}, {D::kDrag, 1, 40}}},
      {"long text: caret to the end and home",
       nullptr,
       {{D::kSetText, 0, 0, Repeat(L'7', 300) + L" x " + Repeat(L'8', 40)},
        {D::kKey, VK_END},
        {D::kKey, VK_LEFT, 2},
        {D::kKey, VK_HOME},
        {D::kKey, VK_END, 1}}},
  };
  return cases;
}

// Runs a whole case on the system's edit and then on ours, not step by step in turn, because focus
// and clipboard can serve only one of them at a time. A case that uses the clipboard has to fill
// it in its own steps, so that both runs find the same content.
TEST_F(TextEditTest, AnswersMessagesKeysAndClicksAsTheSystemEdit) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // New controls for each case: an undo buffer, limit or read-only flag left by the previous one
    // would otherwise change the result.
    Create(Rect96{16, 20, 121, 21}, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL | ES_LEFT, L"");
    for (HWND edit : pair_.edit) {
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.start ? c.start : L""));
    }
    std::vector<std::string> states[2];
    for (int i = 0; i < 2; ++i) {
      HWND edit = pair_.edit[i];
      // Both runs begin without the focus. Setting the start text and moving the focus have
      // already caused notifications, so the notes are cleared after the queue is empty.
      SetFocus(pair_.parent);
      ProcessMessages();
      notes[i].clear();
      for (const Step& step : c.steps) {
        RunStep(edit, pair_.parent, step);
        states[i].push_back(StateOf(edit, i));
      }
      // Takes the focus away once the states are recorded, so the EN_KILLFOCUS this may cause
      // doesn't count, and the next edit starts from the same situation.
      SetFocus(pair_.parent);
      ProcessMessages();
    }
    for (size_t s = 0; s < c.steps.size(); ++s) {
      // EXPECT and not ASSERT: the remaining steps and cases are still compared, and the step
      // number counts from 1.
      EXPECT_EQ(states[1][s], states[0][s]) << "step " << s + 1;
    }
  }
}

// Long runs of random steps from the table's vocabulary (a fixed seed), both
// edits compared after each: what a hand-written case leaves out.
TEST_F(TextEditTest, AgreesWithTheSystemEditOverRandomSteps) {
  using D = Do;
  // The order and number of entries are part of the test: a random number modulo the size picks
  // the entry, so adding or moving one changes every run that the seed gives.
  const std::vector<Step> vocabulary = {{D::kType, 0, 0, L"a"},
                                        {D::kType, 0, 0, L"b"},
                                        {D::kType, 0, 0, L" "},
                                        {D::kType, 0, 0, L"7"},
                                        {D::kChar, VK_BACK},
                                        {D::kKey, VK_DELETE},
                                        {D::kKey, VK_LEFT},
                                        {D::kKey, VK_RIGHT},
                                        {D::kKey, VK_LEFT, 1},
                                        {D::kKey, VK_RIGHT, 1},
                                        {D::kKey, VK_LEFT, 2},
                                        {D::kKey, VK_RIGHT, 2},
                                        {D::kKey, VK_LEFT, 3},
                                        {D::kKey, VK_RIGHT, 3},
                                        {D::kKey, VK_HOME},
                                        {D::kKey, VK_END, 1},
                                        {D::kKey, VK_DELETE, 1},
                                        {D::kKey, VK_INSERT, 1},
                                        {D::kKey, VK_DELETE, 2},
                                        {D::kMessage, EM_UNDO},
                                        {D::kMessage, WM_COPY},
                                        {D::kMessage, WM_PASTE},
                                        {D::kMessage, WM_CUT},
                                        {D::kMessage, WM_CLEAR},
                                        {D::kReplace, 1, 0, L"xy"},
                                        {D::kReplace, 0, 0, L"z"},
                                        {D::kSel, 1, 3},
                                        {D::kSel, 4, 0},
                                        {D::kSel, 0, -1},
                                        {D::kSel, -1, 0},
                                        {D::kMessage, EM_EMPTYUNDOBUFFER}};
  unsigned seed = 12345;
  const auto next = [&seed] {
    // A linear congruential generator; unsigned arithmetic wraps at 2^32 by definition, so the
    // sequence is the same everywhere. The low bits of such a generator repeat quickly, so bits 16
    // to 30 are used. The first call turns 12345 into 3554416254, returns 21468, and 21468 % 31 =
    // 16 picks Shift+Delete.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Even runs set the limit to 0, which means the largest possible, and odd ones to 12, so that
    // texts often reach it. The clipboard is filled as a step of its own, so ours starts with "c
    // d" again and not with what the system's edit last copied.
    std::vector<Step> steps = {{D::kClipboard, 0, 0, L"c d"}, {D::kLimit, run % 2 ? 12 : 0}};
    for (int i = 0; i < 120; ++i) steps.push_back(vocabulary[next() % vocabulary.size()]);
    Create(Rect96{16, 20, 121, 21}, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL | ES_LEFT, L"");
    std::vector<std::string> states[2];
    for (int e = 0; e < 2; ++e) {
      // Here the edit has the focus from the start, unlike in the table. The notes are cleared
      // after that, so EN_SETFOCUS isn't part of the first state.
      SetFocus(pair_.edit[e]);
      ProcessMessages();
      notes[e].clear();
      for (const Step& step : steps) {
        RunStep(pair_.edit[e], pair_.parent, step);
        // Not where the text stands: wine's EDIT keeps its scroll when the text
        // shrinks under it (a text pasted into it then starts out of sight);
        // ours never stands past the end of the text.
        std::string state = StateOf(pair_.edit[e], e);
        // Cuts from the last " x0 " and not the first, since the text itself comes earlier in the
        // state.
        states[e].push_back(state.substr(0, state.rfind(" x0 ")));
      }
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      // Stops at the first difference, because later steps build on it and would only repeat it.
      // The message gives the step and the state before it, enough to write it down as a case of
      // the table.
      ASSERT_EQ(states[1][i], states[0][i])
          << "step " << i + 1 << ": " << static_cast<int>(steps[i].what) << " " << steps[i].a << " "
          << steps[i].b << " \"" << Narrow(steps[i].s) << "\" after "
          << (i ? states[0][i - 1] : "");
    }
  }
}

// What EDIT answers about itself, for the font and size of a LabeledEdit.
TEST_F(TextEditTest, MeasuresAsTheSystemEdit) {
  for (HWND edit : pair_.edit) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12345 Мощность"));
  }
  // Puts the answers to a fixed set of questions into one string, so a single comparison covers
  // them all and a failure shows the differing figure by name.
  const auto answers = [](HWND edit) {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    std::string a = "margins " + std::to_string(SendMessageW(edit, EM_GETMARGINS, 0, 0)) +
                    " rect " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom);
    a += " limit " + std::to_string(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    a += " lines " + std::to_string(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    a += " length " + std::to_string(SendMessageW(edit, EM_LINELENGTH, 0, 0));
    a += " dlgcode " + std::to_string(SendMessageW(edit, WM_GETDLGCODE, 0, 0));
    // The text "12345 Мощность" has 14 characters: 14 is the position just after the last and 15
    // lies beyond it, so the answers for positions without a character are compared too.
    for (int i : {0, 1, 5, 14, 15}) {
      a += " pos" + std::to_string(i) + " " +
           std::to_string(SendMessageW(edit, EM_POSFROMCHAR, i, 0));
    }
    // From the left edge to 200, which at 96 DPI lies beyond the edit's width of 121, so a point
    // outside the control has to give the same character too.
    for (int x : {0, 3, 10, 40, 200}) {
      a += " char@" + std::to_string(x) + " " +
           std::to_string(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, 4)));
    }
    return a;
  };
  EXPECT_EQ(answers(Ours()), answers(System()));
  // Margins set, and set from the font again.
  for (HWND edit : pair_.edit) {
    // Two different values, so that a mix-up of left and right would show in the margins and in
    // the text rectangle.
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 17));
  }
  EXPECT_EQ(answers(Ours()), answers(System()));
  for (HWND edit : pair_.edit) {
    // EC_USEFONTINFO asks the edit to work the margins out from its font again; the 3 and 17 from
    // before must leave no trace.
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
  }
  EXPECT_EQ(answers(Ours()), answers(System()));
  // Scrolled to the end of a text wider than the edit.
  for (HWND edit : pair_.edit) {
    SendMessageW(edit, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>((Repeat(L'5', 100) + L" Мощность").c_str()));
    // 100 digits, a space and 8 letters make 109, so this is the end of the text. Setting the
    // selection alone doesn't scroll; EM_SCROLLCARET does, and the positions are then compared on
    // a scrolled text.
    SendMessageW(edit, EM_SETSEL, 109, 109);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
  EXPECT_EQ(answers(Ours()), answers(System()));
}

// The pixels of both, unfocused and focused with a selection (the caret hidden).
TEST_F(TextEditTest, PaintsTheSamePixelsAsTheSystemEdit) {
  const std::wstring folder = testing::ShotsFolder(L"CALC_TEXT_EDIT_SHOTS");
  // One appearance to compare. "Not focused" is -2 because -1 already has a meaning for EM_SETSEL.
  // Looks that leave out the last two fields get the sunken border and the font's own margins.
  struct Look {
    const char* name;
    std::wstring text;
    int sel_from, sel_to;  // -2: not focused
    DWORD style;
    DWORD ex_style = WS_EX_CLIENTEDGE;
    int right_margin = -1;  // -1: the font's
  };
  const std::vector<Look> looks = {
      {"short", L"1000", -2, -2, 0},
      {"cyrillic", L"Мощность объекта", -2, -2, 0},
      {"scrolled to the end", Repeat(L'9', 60) + L"Ж", 61, 61, 0},
      {"selection", L"12,5 кВт", 2, 6, 0},
      {"read-only", L"335,2", -2, -2, ES_READONLY},
      {"disabled", L"335,2", -2, -2, WS_DISABLED},
      {"no border (the grid's editor)", L"0,00583090379008746", 20, 20, 0, 0, 0},
      {"right margin (the spin's)", L"1234567890123456789012345", 25, 25, 0, WS_EX_CLIENTEDGE, 17},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    Create(Rect96{16, 20, 121, 21}, look.ex_style, ES_AUTOHSCROLL | ES_LEFT | look.style,
           look.text.c_str());
    // A margin of 0 is a real setting and is sent; only -1 leaves the margins alone. The value is
    // in units of 96 DPI and is scaled like the edit itself.
    if (look.right_margin >= 0) {
      for (HWND edit : pair_.edit) {
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(0, Scale(look.right_margin, dpi_)));
      }
    }
    testing::Image images[2];
    for (int i = 0; i < 2; ++i) {
      HWND edit = pair_.edit[i];
      if (look.sel_from != -2) {
        // The focus comes first, because an edit creates its caret when it receives it and
        // HideCaret needs one to hide. A blinking caret would make the pixels depend on the moment
        // of the capture.
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, look.sel_from, look.sel_to);
        HideCaret(edit);
      } else {
        SetFocus(pair_.parent);
      }
      // RDW_FRAME has the border painted as well, not just the client area, and RDW_UPDATENOW does
      // it before the call returns, so the capture sees a finished picture.
      RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
      ProcessMessages();
      images[i] = testing::Capture(edit);
      if (!folder.empty()) {
        testing::SaveBmp(images[i], folder + L"\\" + Widen(look.name) +
                                        (i ? L"_ours" : L"_system") + L"_" + std::to_wstring(dpi_) +
                                        L".bmp");
      }
      SetFocus(pair_.parent);
      ProcessMessages();
    }
    // Must hold before the loop, which goes by the first image's pixel count and uses the same
    // index in the second.
    ASSERT_EQ(images[1].width, images[0].width);
    ASSERT_EQ(images[1].height, images[0].height);
    int differ = 0, first = -1;
    for (size_t p = 0; p < images[0].pixels.size(); ++p) {
      // Only the three colour bytes count; the top byte of a pixel carries no colour.
      if ((images[0].pixels[p] & 0xFFFFFF) != (images[1].pixels[p] & 0xFFFFFF)) {
        if (first < 0) first = static_cast<int>(p);
        ++differ;
      }
    }
    // The index is turned back into a place: in an image 121 wide, pixel 250 is x 8, y 2. The max
    // keeps an empty image from causing a division by zero.
    EXPECT_EQ(differ, 0) << "first at x " << (first % std::max(1, images[0].width)) << " y "
                         << (first / std::max(1, images[0].width));
  }
}

// A parent's brush and text colour are the edit's, as with EDIT.
LRESULT CALLBACK ColouringParent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // An edit asks with WM_CTLCOLOREDIT while it can be typed in and with WM_CTLCOLORSTATIC when it
  // is read-only or disabled; a brush for each makes the message that was sent visible in the
  // picture. The edit uses the returned brush after this call, so the brushes are static: made
  // once and kept while the program runs.
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    static HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
    SetTextColor(reinterpret_cast<HDC>(wparam), RGB(255, 0, 0));
    // Without this the text would be drawn on boxes of the DC's background colour, covering the
    // brush behind the letters.
    SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(message == WM_CTLCOLOREDIT ? yellow : cyan);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(TextEditTest, TakesItsColoursFromTheParent) {
  ASSERT_TRUE(testing::RegisterParentClass(L"TextEditColouring", ColouringParent));
  HWND parent =
      CreateWindowExW(0, L"TextEditColouring", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 240, 300,
                      100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, kTextEditClass, L"8888", WS_CHILD | WS_VISIBLE, 10,
                              10, 120, 22, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(edit);
  UpdateWindow(edit);
  ProcessMessages();
  testing::Image image = testing::Capture(edit);
  // The limits are deliberately loose: at 120 by 22 the control has 2640 pixels, so 1000 shows
  // that the brush fills the background, and 10 that there is text, whatever the font's exact
  // shapes.
  EXPECT_GT(image.Count(RGB(255, 255, 0)), 1000);
  EXPECT_GT(image.Count(RGB(255, 0, 0)), 10);
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  UpdateWindow(edit);
  image = testing::Capture(edit);
  EXPECT_GT(image.Count(RGB(0, 255, 255)), 1000);
  // Disabled first and then made writable again, so the cyan seen next can come only from the
  // disabled state and not from the read-only one.
  EnableWindow(edit, FALSE);
  SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
  UpdateWindow(edit);
  image = testing::Capture(edit);
  EXPECT_GT(image.Count(RGB(0, 255, 255)), 1000);  // disabled: the static's colours
  EXPECT_EQ(image.Count(RGB(255, 0, 0)), 0);       // and grey text
  EXPECT_GT(image.Count(GetSysColor(COLOR_GRAYTEXT)), 10);
  // Takes the edit down too, as its child. This parent isn't the fixture's, so TearDown wouldn't
  // destroy it.
  DestroyWindow(parent);
}

TEST_F(TextEditTest, CopiesAndPastesThroughTheClipboard) {
  HWND edit = Ours();
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Мощность 1000 кВт"));
  // "Мощность" and the space take positions 0 to 8, so 9 to 13 is exactly "1000", and the cut of 0
  // to 9 takes the space along.
  SendMessageW(edit, EM_SETSEL, 9, 13);
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), L"1000");
  SendMessageW(edit, EM_SETSEL, 0, 9);
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(Clipboard(), L"Мощность ");
  EXPECT_EQ(WindowText(edit), L"1000 кВт");
  SendMessageW(edit, EM_SETSEL, -1, 0);
  SendMessageW(edit, EM_SETSEL, 8, 8);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(edit), L"1000 кВтМощность ");
  // The clipboard holds two lines and a character made of two units: a one-line edit takes the
  // text up to the line break and must keep the pair whole.
  SetClipboard(L"\U0001F600 и\r\nвторая строка");
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Clears what the earlier cut and paste noted. Replacing the whole text by a paste must then
  // report one update and one change, not a pair each for the removal and the insertion.
  notes[1].clear();
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(edit), L"\U0001F600 и");
  EXPECT_EQ(notes[1], L"uc");
}

// The dialog manager's Tab gives it the focus with the whole text selected, as
// it does EDIT (WM_GETDLGCODE's DLGC_HASSETSEL).
TEST_F(TextEditTest, TabSelectsTheWholeText) {
  for (HWND edit : pair_.edit) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"12,5 кВт"));
  }
  for (int i = 0; i < 2; ++i) {
    // The focus starts on the other edit. For i = 0 it is ours, and Tab wraps round to the
    // system's; for i = 1 it is the system's, and Shift+Tab wraps back to ours. These two are the
    // parent's only tab stops.
    SetFocus(pair_.edit[1 - i]);
    HoldKeys(i == 1, false);  // back to the system's with Shift+Tab
    // The message is built by hand and given straight to the dialog manager, which reads Shift
    // from the key state, so HoldKeys has to come before the call.
    MSG tab{pair_.edit[1 - i], WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(pair_.parent, &tab));
    HoldKeys(false, false);
    ProcessMessages();
    HWND edit = pair_.edit[i];  // the system's, then ours
    EXPECT_EQ(GetFocus(), edit);
    // 9 can't be a right answer for a text of 8 characters, so values the edit didn't write can't
    // pass.
    DWORD start = 9, end = 9;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
  }
}

// The right button's menu: its items greyed as EDIT greys them, and each runs
// its command.
TEST_F(TextEditTest, ContextMenuOffersTheEditCommands) {
  HWND edit = Ours();
  SetFocus(edit);
  RECT r{};
  GetWindowRect(edit, &r);
  // WM_CONTEXTMENU carries screen coordinates, so the middle is taken from the window's rectangle
  // and not from the client area.
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"hello world"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // An empty clipboard is what makes the paste item grey. The text was just set and nothing is
  // selected, so undo, cut, copy and delete are grey too and only "select all" is left.
  EmptyClipboard();
  CloseClipboard();
  {
    // The driver has to exist before the message is sent: SendMessageW returns only once the menu
    // has closed, so the keys must come from elsewhere. Its items are read after Join.
    testing::MenuDriver menu({VK_ESCAPE});
    SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), at);
    ASSERT_TRUE(menu.Join());
    const std::vector<std::wstring> greyed = {
        L"&Отменить(grey)", L"-", L"Вы&резать(grey)", L"&Копировать(grey)", L"Вст&авить(grey)",
        L"&Удалить(grey)",  L"-", L"Выделить &все"};
    EXPECT_EQ(menu.items, greyed);
  }
  // Something to undo, a selection and a clipboard: all of it there. The fifth
  // item down is Удалить.
  SendMessageW(edit, EM_SETSEL, 11, 11);
  // The typed character gives the menu something to undo and makes the text "hello world!". With 0
  // to 5 selected, the delete command then leaves " world!", which is checked at the end.
  SendMessageW(edit, WM_CHAR, L'!', 1);
  SendMessageW(edit, EM_SETSEL, 0, 5);
  SetClipboard(L"x");
  {
    // Five steps down reach the delete item because the arrow skips separators: undo, cut, copy,
    // paste, delete. A new item above it would need another VK_DOWN.
    testing::MenuDriver menu({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), at);
    ASSERT_TRUE(menu.Join());
    const std::vector<std::wstring> all = {
        L"&Отменить", L"-",        L"Вы&резать", L"&Копировать",
        L"Вст&авить", L"&Удалить", L"-",         L"Выделить &все"};
    EXPECT_EQ(menu.items, all);
  }
  ProcessMessages();
  EXPECT_EQ(WindowText(edit), L" world!");
}

// A drag held past the right edge goes on selecting (and scrolling) while the
// button is down, and stops with it.
TEST_F(TextEditTest, DragPastTheEdgeScrollsOn) {
  HWND edit = Ours();
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Repeat(L'4', 200).c_str()));
  SetFocus(edit);
  RECT client{};
  GetClientRect(edit, &client);
  // The drag starts at the left edge of the text and goes right, so the anchor stays at 0 and the
  // end of the selection is where the caret stands.
  const auto caret = [edit] {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
  };
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
  // The only mouse move of the test. Whatever the selection gains while messages are pumped must
  // come from the edit itself, as with a mouse held still outside.
  SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right + 20, 5));
  const DWORD first = caret();
  testing::PumpFor(std::chrono::milliseconds(800));
  const DWORD later = caret();
  EXPECT_GT(later, first);
  // A negative x for the first character means that the view has moved along with the selection,
  // and not just the selection's end.
  EXPECT_LT(static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0))), 0);  // scrolled
  SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(client.right + 20, 5));
  const DWORD released = caret();
  // Long enough for a scroll that went on after the release to show itself as a moved caret.
  testing::PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(caret(), released);
  DWORD start = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 0u);
}

// Ctrl+A selects all (the system's EDIT of version 6 does; wine's does not).
TEST_F(TextEditTest, SelectsAllOnCtrlA) {
  SendMessageW(Ours(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc def"));
  SendMessageW(Ours(), EM_SETSEL, 2, 2);
  // 0x01 is the character that Ctrl+A produces. The text is checked as well, since a control
  // character must not replace the selection or be inserted.
  SendMessageW(Ours(), WM_CHAR, 0x01, 1);
  DWORD start = 9, end = 9;
  SendMessageW(Ours(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 7u);
  EXPECT_EQ(WindowText(Ours()), L"abc def");
}

// A surrogate pair is one character for the caret, Backspace and Delete.
TEST_F(TextEditTest, KeepsSurrogatePairsWhole) {
  HWND edit = Ours();
  const std::wstring text = L"a\U0001F600b";  // a, the pair, b
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Positions count UTF-16 units: a is 0, the pair takes 1 and 2, b is 3. Right from 1 must
  // therefore land on 3 and Left from there on 1; a stop at 2 would split the pair.
  SendMessageW(edit, EM_SETSEL, 1, 1);
  SendMessageW(edit, WM_KEYDOWN, VK_RIGHT, 1);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 1);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(WindowText(edit), L"ab");
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Just after the pair, so one Backspace has to remove both units. It leaves the caret at 1,
  // between a and b, where the two halves are typed next.
  SendMessageW(edit, EM_SETSEL, 3, 3);
  SendMessageW(edit, WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(WindowText(edit), L"ab");
  // Typed as two WM_CHARs (as a keyboard sends it), it is one character again.
  SendMessageW(edit, WM_CHAR, 0xD83D, 1);
  // The second half must join the first at the caret and leave it after both; only then do the
  // units stand together before b.
  SendMessageW(edit, WM_CHAR, 0xDE00, 1);
  EXPECT_EQ(WindowText(edit), L"a\U0001F600b");
}

// A screen reader reads it as an editable text with its text as value.
TEST_F(TextEditTest, ReadsAsAnEditableText) {
  SendMessageW(Ours(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1000"));
  for (HWND edit : pair_.edit) {
    SCOPED_TRACE(edit == Ours() ? "ours" : "system");
    IAccessible* object = nullptr;
    // The call gives a reference of our own, released at the end of the loop. OBJID_CLIENT asks
    // for the control itself and not for its window frame.
    ASSERT_EQ(AccessibleObjectFromWindow(edit, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    // CHILDID_SELF addresses the object as a whole; an edit has no child elements to ask about.
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    EXPECT_EQ(object->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    if (edit == Ours()) {
      BSTR value = nullptr;
      if (object->get_accValue(self, &value) == S_OK) {
        // A BSTR carries its length, so that is used instead of looking for a null. The string
        // belongs to the caller, hence the SysFreeString.
        EXPECT_EQ(std::wstring(value, SysStringLen(value)), L"1000");
        SysFreeString(value);
      }
    }
    object->Release();
  }
}

// A text of millions of characters: every step finishes (a quadratic one
// would not, inside the test's time); the figures are printed.
TEST_F(TextEditTest, HandlesATextOfMillionsOfCharacters) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
  };
  HWND edit = Ours();
  // 0 lifts the limit to the largest possible. The limit holds for pasted and typed text, so the
  // later paste of a million characters needs it.
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  std::wstring text(4'000'000, L'0');
  // Every seventh character becomes a digit from 1 to 9: 7 gives '8' and 14 gives '6'. A text of
  // one repeated character would compare equal even if parts of it had changed places.
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<wchar_t>(L'1' + i % 9);
  auto t = Clock::now();
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const double set = ms(t);
  t = Clock::now();
  InvalidateRect(edit, nullptr, TRUE);
  // Painting normally waits until the queue is empty. UpdateWindow has it done now, so that it
  // falls within the time being measured.
  UpdateWindow(edit);
  const double paint = ms(t);
  t = Clock::now();
  SetFocus(edit);
  ProcessMessages();
  const double focus = ms(t);
  t = Clock::now();
  // Two far jumps with a paint after each: to find the end's position and to come back must not
  // cost more than a pass over the text.
  SendMessageW(edit, WM_KEYDOWN, VK_END, 1);
  UpdateWindow(edit);
  SendMessageW(edit, WM_KEYDOWN, VK_HOME, 1);
  UpdateWindow(edit);
  const double walk = ms(t);
  t = Clock::now();
  EXPECT_EQ(static_cast<size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)), text.size());
  const std::wstring back = WindowText(edit);
  const double read = ms(t);
  // Compared by hand so that a failure reports only "false"; EXPECT_EQ would try to print two
  // texts of four million characters.
  EXPECT_TRUE(back == text);
  std::wstring paste(1'000'000, L'5');
  SetClipboard(paste);
  // The whole text is selected, so the paste replaces it: the length must then be 1,000,000 and
  // not 5,000,000.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  t = Clock::now();
  SendMessageW(edit, WM_PASTE, 0, 0);
  UpdateWindow(edit);
  const double pasted = ms(t);
  EXPECT_EQ(static_cast<size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)), paste.size());
  t = Clock::now();
  SendMessageW(edit, WM_CHAR, L'7', 1);  // at the end of a million
  UpdateWindow(edit);
  const double typed = ms(t);
  // The times are only printed, not compared with limits, so a slow machine doesn't fail the test.
  std::printf(
      "4 M characters: set %.1f ms, paint %.1f ms, focus %.1f ms, end and home %.1f ms, "
      "read %.1f ms; 1 M pasted %.1f ms, a character typed after it %.1f ms\n",
      set, paint, focus, walk, read, pasted, typed);
}

}  // namespace
}  // namespace win32
