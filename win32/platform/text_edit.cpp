/*
 * Implements a one-line edit control as a window class of its own, with text, selection, a single
 * undo step, painting, clipboard, input and accessibility. TextEditProc makes a TextEdit on
 * WM_NCCREATE, keeps its pointer in the window's extra bytes and passes later messages to Handle.
 * Edits go through ReplaceSelection, which keeps the undo step, scrolls, repaints and notifies the
 * parent; WM_SETTEXT goes through SetText, which resets that state. Positions are UTF-16 units and
 * x values client pixels. The parent may destroy the window during a notification, so deletion
 * waits until the outermost message returns.
 */
#include "win32/platform/text_edit.h"

#include <imm.h>
#include <oleacc.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32/platform/com_object.h"
#include "win32/platform/control.h"

namespace win32 {
namespace {

constexpr size_t kDefaultLimit = 30000;  // a new one-line EDIT's
constexpr size_t kNoLimit = 0x7FFFFFFE;  // EM_SETLIMITTEXT 0
constexpr UINT_PTR kScrollTimer = 1;     // while a drag holds past an edge
constexpr UINT kScrollMs = 100;
constexpr int kSliceExtra = 64;  // characters measured beyond the width
constexpr int kInset = 1;        // the text's rectangle in from a border

// The menu's commands are the messages they send.
constexpr UINT kMenuSelectAll = 0x7FFF;

// The first half of a UTF-16 surrogate pair. Together with IsLow it lets caret steps and the
// limit's cut treat a pair as one character.
bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Space, tab, ideographic space and no-break space separate words. Punctuation does not, so "a,b
// c" is two words.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000 || c == 0xA0; }

// Whether the common controls of version 6 are this program's (its manifest
// asks for them, and the system's EDIT is theirs): only then does EDIT draw its
// border from the theme. A manifest redirects comctl32.dll for no other version.
bool ThemedControls() {
  // Looked up once: the activation context in force at the first call decides the answer for the
  // rest of the process.
  static const bool themed = [] {
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof(data);
    return FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                    L"comctl32.dll", &data) != FALSE;
  }();
  return themed;
}

// What a screen reader reads of the edit: the system's object for the window
// (its place, focus, parent and neighbours), as an editable text: role
// ROLE_SYSTEM_TEXT, the label before it as its name, its text as its value
// (set through WM_SETTEXT), read-only in its state when it is.
class EditAccessible final : public AccessibleObject {
 public:
  // Takes over the caller's reference to `inner` without an AddRef; the destructor releases it.
  EditAccessible(HWND edit, IAccessible* inner) : edit_(edit), inner_(inner) {}

  STDMETHODIMP get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
  STDMETHODIMP get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** dispatch) override {
    return inner_->get_accChild(child, dispatch);
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    // The label is looked up at each call, so a changed caption is seen. Without one the answer is
    // S_FALSE and a null name.
    const std::wstring label = Label();
    if (label.empty()) return S_FALSE;
    *name = SysAllocStringLen(label.data(), static_cast<UINT>(label.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!IsSelf(child)) return E_INVALIDARG;
    // The text is fetched with window messages instead of from TextEdit, so this object holds no
    // pointer that could outlive the control; once the window is gone the length comes back as 0.
    const auto length = static_cast<UINT>(SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0));
    *value = SysAllocStringLen(nullptr, length);
    if (!*value) return E_OUTOFMEMORY;
    // SysAllocStringLen reserves one character beyond `length` for the terminator, hence length +
    // 1. The text may have become shorter between the two messages, so the end is set where the
    // copy stopped, and the minimum keeps it inside the buffer.
    const auto got = static_cast<UINT>(
        SendMessageW(edit_, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(*value)));
    (*value)[std::min(got, length)] = 0;
    return S_OK;
  }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
    return inner_->get_accDescription(child, description);
  }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    if (!IsSelf(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT result = inner_->get_accState(child, state);
    // The style is read at each call because EM_SETREADONLY can change it. The bit is added only
    // when the system's object really answered with an integer state.
    if (SUCCEEDED(result) && state && state->vt == VT_I4 && IsSelf(child) &&
        (GetWindowLongPtrW(edit_, GWL_STYLE) & ES_READONLY)) {
      state->lVal |= STATE_SYSTEM_READONLY;
    }
    return result;
  }
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override {
    return inner_->get_accHelp(child, help);
  }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return inner_->get_accKeyboardShortcut(child, shortcut);
  }
  STDMETHODIMP get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
  STDMETHODIMP get_accSelection(VARIANT* children) override {
    return inner_->get_accSelection(children);
  }
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  STDMETHODIMP accSelect(long flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  STDMETHODIMP accLocation(long* left, long* top, long* width, long* height,
                           VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override {
    return inner_->accHitTest(x, y, child);
  }
  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  STDMETHODIMP put_accName(VARIANT child, BSTR name) override {
    return inner_->put_accName(child, name);
  }
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(edit_)) return RPC_E_DISCONNECTED;
    // WM_SETTEXT itself does not look at the read-only style, so a client has to be refused here.
    if (GetWindowLongPtrW(edit_, GWL_STYLE) & ES_READONLY) return E_ACCESSDENIED;
    SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value ? value : L""));
    return S_OK;
  }

 private:
  ~EditAccessible() override { inner_->Release(); }
  static bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }
  // The static just before the edit names it, without the "&" of its mnemonic.
  std::wstring Label() const {
    // The previous sibling in the window order is the control created just before this one in an
    // ordinary dialog. A class name too long for the buffer is cut and then simply fails the
    // comparison.
    const HWND label = GetWindow(edit_, GW_HWNDPREV);
    wchar_t class_name[16] = {};
    if (!label || !GetClassNameW(label, class_name, 16) || lstrcmpiW(class_name, L"Static") != 0) {
      return {};
    }
    return LabelName(label);
  }

  HWND edit_;
  IAccessible* inner_;
};

// The state behind one window. anchor_, caret_ and first_ stay within 0..Length(), which measuring
// and painting rely on when they index text_; code that shortens the text has to reset or clamp
// them before anything measures.
class TextEdit {
 public:
  explicit TextEdit(HWND hwnd) : hwnd_(hwnd) {}
  // GDI does not delete a bitmap that is still selected into a DC, so the old one is selected back
  // first. font_ is left alone: it belongs to whoever sent WM_SETFONT.
  ~TextEdit() {
    if (measure_dc_) DeleteDC(measure_dc_);
    if (buffer_) {
      SelectObject(buffer_dc_, buffer_old_);
      DeleteObject(buffer_);
    }
    if (buffer_dc_) DeleteDC(buffer_dc_);
    if (theme_) CloseThemeData(theme_);
  }

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

  int depth = 0;      // messages of this window being handled now
  bool gone = false;  // WM_NCDESTROY seen: deleted when the last one returns

 private:
  // ---- The text.
  size_t Length() const { return text_.size(); }
  size_t SelMin() const { return std::min(anchor_, caret_); }
  size_t SelMax() const { return std::max(anchor_, caret_); }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }
  bool ReadOnly() const { return Style() & ES_READONLY; }

  // Replaces the selection by `insert` (the limit cuts it when `honor_limit`);
  // false when nothing could change (out of memory: a beep).
  bool ReplaceSelection(std::wstring_view insert, bool can_undo, bool honor_limit, bool notify);
  void SetText(std::wstring_view text);
  void SetSelection(size_t anchor, size_t caret);
  void Undo();
  bool Copy();
  void Paste();
  void Clear();

  // Steps over a surrogate pair as one character: with a pair at 1 and 2, Previous(3) is 1 and
  // Next(1) is 3.
  size_t Previous(size_t at) const {
    if (at == 0) return 0;
    --at;
    if (at > 0 && IsLow(text_[at]) && IsHigh(text_[at - 1])) --at;
    return at;
  }
  size_t Next(size_t at) const {
    if (at >= Length()) return Length();
    ++at;
    if (at < Length() && IsLow(text_[at]) && IsHigh(text_[at - 1])) ++at;
    return at;
  }
  // Skips the spaces before the position, then the word before them: in "one two  " from 9 it
  // passes the spaces to 7 and stops at 4.
  size_t WordLeft(size_t at) const {
    while (at > 0 && IsSpace(text_[at - 1])) --at;
    while (at > 0 && !IsSpace(text_[at - 1])) --at;
    return at;
  }
  // Skips the rest of the word, then the spaces after it, so it lands on the start of the next
  // word: in "one two" both 0 and 1 lead to 4.
  size_t WordRight(size_t at) const {
    while (at < Length() && !IsSpace(text_[at])) ++at;
    while (at < Length() && IsSpace(text_[at])) ++at;
    return at;
  }

  // ---- Measuring, always on a bounded piece of the text.
  void SetFont(HFONT font, bool redraw);
  void SetMargins(WPARAM which, int left, int right);
  void UpdateFormatRect();
  int FormatWidth() const { return std::max<int>(0, format_.right - format_.left); }
  // Cumulative extents of text_[from, from + count): dx[i] ends character i.
  void Measure(size_t from, size_t count, std::vector<int>* dx) const;
  int Extent(size_t from, size_t to) const;
  // Takes a character to be about a pixel wide at least, so width plus a margin covers what can be
  // in sight: 200 pixels give at most 264 characters, however long the text. `from` must not
  // exceed Length(), or the unsigned subtraction wraps.
  size_t SliceLength(size_t from) const {
    return std::min(Length() - from, static_cast<size_t>(FormatWidth()) + kSliceExtra);
  }
  int XOf(size_t index) const;  // client x of the character's left edge
  size_t IndexAt(int x) const;  // the nearest character boundary in sight
  void ScrollCaret();

  // ---- Showing.
  void Invalidate() { InvalidateRect(hwnd_, nullptr, FALSE); }
  void Changed();  // after a change of the text: EN_UPDATE, repaint, EN_CHANGE
  void Notify(WORD code);
  void Paint(HDC dc, const RECT& area);
  void PlaceCaret();
  // The system caret made, as wide as the user's setting at the window's
  // density and as high as a line, placed and shown.
  void MakeCaret();
  void NcPaint(HRGN region);
  void ContextMenu(LPARAM lparam);

  // ---- Input.
  void OnChar(wchar_t c);
  void OnKeyDown(WPARAM key);
  // Without `extend` both ends move together and the selection collapses; with it the anchor stays
  // and only the caret moves.
  void MoveTo(size_t caret, bool extend) { SetSelection(extend ? anchor_ : caret, caret); }
  void DragTo(int x);

  HWND hwnd_;
  std::wstring text_;
  size_t anchor_ = 0, caret_ = 0;  // the selection; the caret is its moving end
  size_t first_ = 0;               // the first character in sight
  size_t limit_ = kDefaultLimit;
  bool modified_ = false;
  bool focused_ = false;
  bool dragging_ = false;
  int drag_x_ = 0;
  // The one step of undo: the text that was removed at undo_at_, and how many
  // characters were inserted there since.
  std::wstring undo_text_;
  size_t undo_at_ = 0, undo_inserted_ = 0;

  HFONT font_ = nullptr;
  HDC measure_dc_ = nullptr;
  int line_height_ = 0, char_width_ = 0;
  int left_margin_ = 0, right_margin_ = 0;
  RECT format_{};
  HTHEME theme_ = nullptr;
  HDC buffer_dc_ = nullptr;  // the paint's bitmap, kept while the size stays
  HBITMAP buffer_ = nullptr;
  HGDIOBJ buffer_old_ = nullptr;
  SIZE buffer_size_{0, 0};
};

// ---- Text and selection.

bool TextEdit::ReplaceSelection(std::wstring_view insert, bool can_undo, bool honor_limit,
                                bool notify) {
  // Works in three stages: cut the new text to the limit, prepare the undo step aside, then change
  // text and undo together. Selection, scrolling and notifications follow only when the text is
  // final, because the parent may query the control from inside a notification.
  const size_t start = SelMin(), end = SelMax();
  const size_t removed = end - start;
  bool cut = false;
  if (honor_limit) {
    // The selection's characters make room too: with a limit of 10, a length of 8 and 3 selected,
    // 10 - 5 = 5 may come in. A text already over the limit, which SetText permits, gets 0 instead
    // of a wrapped difference.
    const size_t room = Length() - removed >= limit_ ? 0 : limit_ - (Length() - removed);
    if (insert.size() > room) {
      insert = insert.substr(0, room);
      // If the cut fell between the halves of a surrogate pair, the lone first half is dropped as
      // well.
      if (!insert.empty() && IsHigh(insert.back())) insert.remove_suffix(1);
      cut = true;
    }
  }
  // Nothing to do, unless the limit cut it all: then it still counts as a change.
  if (removed == 0 && insert.empty() && !cut) return false;
  try {
    // The undo step is made first, from memory taken before anything changes:
    // out of memory leaves the text and the undo step as they were.
    const std::wstring_view gone(text_.data() + start, removed);
    // Says how the undo text will change: not at all, extended at one end, or replaced by `fresh`.
    // The new position and count are worked out in locals, so an exception leaves the members
    // untouched.
    enum class Grow { kNone, kRight, kLeft, kNew } grow = Grow::kNone;
    std::wstring fresh;  // a new undo text
    size_t undo_at = undo_at_, undo_inserted = undo_inserted_;
    // Without undo, a change forgets the undo step (a change cut to nothing keeps it).
    bool forget = !can_undo && (removed || !insert.empty());
    if (can_undo) {
      if (removed) {
        // Joining needs an undo step with no insertion in it. In "abcd" with the caret at 1,
        // Delete removes b and then c, both at start 1, and the undo text becomes "bc". Backspace
        // from 3 removes c and then b; the second removal ends where the first began, so b is put
        // in front and undo_at moves to 1.
        if (!undo_inserted && !undo_text_.empty() && start == undo_at) {
          grow = Grow::kRight;  // Delete again: the undo text grows on the right
        } else if (!undo_inserted && !undo_text_.empty() && end == undo_at) {
          grow = Grow::kLeft;  // Backspace again: on the left
          undo_at = start;
        } else {
          grow = Grow::kNew;
          fresh.assign(gone);
          undo_at = start;
        }
        // A removal begins the inserted count afresh; a replacement typed over it is added just
        // below, so one undo reverses both.
        undo_inserted = 0;
      }
      if (!insert.empty()) {
        // Typing continues the step when it lands at the step's start or right after what it has
        // inserted. Typing "a" at 5 sets undo_at 5 and a count of 1; "b" at 6 equals 5 + 1 and
        // makes the count 2, so one undo removes both.
        if (start == undo_at || (undo_inserted && start == undo_at + undo_inserted)) {
          undo_inserted += insert.size();
        } else {
          undo_at = start;
          undo_inserted = insert.size();
          // The insertion is somewhere else, so the removed text kept for the old place no longer
          // applies.
          forget = true;
        }
      }
    } else if (forget) {
      undo_inserted = 0;
    }
    // With the room reserved here, the append or insert below needs no allocation and cannot fail
    // half way.
    if (grow == Grow::kRight || grow == Grow::kLeft)
      undo_text_.reserve(undo_text_.size() + removed);
    const size_t kept = undo_text_.size();
    if (grow == Grow::kRight) undo_text_.append(gone);
    if (grow == Grow::kLeft) undo_text_.insert(0, gone);
    // The last step that can throw. If it does, the undo text is trimmed back to what it was,
    // which takes no memory, and the outer handlers report the failure with text and undo still in
    // agreement.
    try {
      text_.replace(start, removed, insert);
    } catch (...) {
      if (grow == Grow::kRight) undo_text_.resize(kept);
      if (grow == Grow::kLeft) undo_text_.erase(0, removed);
      throw;
    }
    // From here on nothing can throw: a swap, a clear and plain assignments complete the change.
    if (grow == Grow::kNew) {
      undo_text_.swap(fresh);
    } else if (forget) {
      undo_text_.clear();
    }
    undo_at_ = undo_at;
    undo_inserted_ = undo_inserted;
  } catch (const std::bad_alloc&) {
    MessageBeep(MB_ICONWARNING);
    return false;
  } catch (const std::length_error&) {
    MessageBeep(MB_ICONWARNING);
    return false;
  }
  anchor_ = caret_ = start + insert.size();
  modified_ = true;
  // Needed before ScrollCaret, which measures from first_ and would otherwise start past the end
  // of a shortened text.
  if (first_ > Length()) first_ = Length();
  // Sent after the shortened insertion has been made, so a parent that asks for the text sees the
  // result.
  if (cut) Notify(EN_MAXTEXT);
  ScrollCaret();
  if (notify) {
    Changed();
  } else {
    Invalidate();
    PlaceCaret();
  }
  return true;
}

void TextEdit::SetText(std::wstring_view text) {
  try {
    // The assignment comes first, so running out of memory leaves the old text with its selection
    // and undo step. Neither limit_ nor the read-only style is consulted here.
    text_.assign(text);
  } catch (const std::bad_alloc&) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  undo_text_.clear();
  // Clearing alone would keep the capacity, and a removed text can have been large.
  undo_text_.shrink_to_fit();
  undo_inserted_ = 0;
  anchor_ = caret_ = 0;
  first_ = 0;
  modified_ = false;
  Changed();
}

void TextEdit::SetSelection(size_t anchor, size_t caret) {
  // Positions past the end are clamped, so callers may pass large values. An unchanged selection
  // returns early, without scrolling or repainting.
  anchor = std::min(anchor, Length());
  caret = std::min(caret, Length());
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  ScrollCaret();
  Invalidate();
  PlaceCaret();
}

void TextEdit::Undo() {
  if (ReadOnly()) return;
  std::wstring restore;
  try {
    restore = undo_text_;
  } catch (const std::bad_alloc&) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  // What was inserted is replaced by what was removed, and stays selected;
  // the next undo puts back what it replaced. With nothing to undo the caret
  // goes to where the last step was, and EN_CHANGE is sent all the same.
  const size_t at = std::min(undo_at_, Length());
  // Both values are clamped to the present text, so the selection made below is valid whatever has
  // happened to it.
  const size_t inserted = std::min(undo_inserted_, Length() - at);
  anchor_ = at;
  caret_ = at + inserted;
  // The step is emptied before the replacement so that ReplaceSelection records a new one, which
  // makes a second undo a redo. Type X into "abc" at 1: undo removes it and keeps "X" as the undo
  // text, and the next undo inserts it at 1 again.
  undo_text_.clear();
  undo_inserted_ = 0;
  // The limit is not applied, since the earlier text has to come back whole. A false result
  // although there was something to swap can only mean that memory ran out.
  if (!ReplaceSelection(restore, true, false, true) && (inserted || !restore.empty())) {
    undo_text_.swap(restore);  // out of memory: the text and its undo step as they were
    undo_inserted_ = inserted;
    return;
  }
  // The notifications inside ReplaceSelection may have destroyed the window, after which hwnd_
  // must not be used.
  if (gone) return;
  SetSelection(at, at + restore.size());
  Invalidate();
  PlaceCaret();
  Notify(EN_CHANGE);
}

// The result decides whether a cut goes on to Clear, so an empty selection, or a clipboard that
// cannot be opened, must not answer true.
bool TextEdit::Copy() {
  const size_t start = SelMin(), count = SelMax() - start;
  if (count == 0) return false;
  const SIZE_T bytes = (static_cast<SIZE_T>(count) + 1) * sizeof(wchar_t);
  // The clipboard requires movable global memory; the extra character is the terminator that
  // CF_UNICODETEXT calls for.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) {
    MessageBeep(MB_ICONWARNING);
    return false;
  }
  auto* p = static_cast<wchar_t*>(GlobalLock(memory));
  if (!p) {
    GlobalFree(memory);
    return false;
  }
  std::copy_n(text_.data() + start, count, p);
  p[count] = 0;
  GlobalUnlock(memory);
  if (!OpenClipboard(hwnd_)) {
    GlobalFree(memory);
    return false;
  }
  // Emptying makes this window the clipboard's owner and has to come before the new data is set.
  EmptyClipboard();
  // Once SetClipboardData succeeds the memory belongs to the system; it is freed here only when
  // the call fails.
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
  return true;
}

void TextEdit::Paste() {
  if (ReadOnly()) return;
  if (!OpenClipboard(hwnd_)) return;
  std::wstring line;
  bool ok = true;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The first line only, as one line holds it.
      const size_t most = GlobalSize(data) / sizeof(wchar_t);
      // The scan is bounded by the block's size as well as by the terminator, because another
      // program wrote the data. "ab", a line break and "cd" paste as "ab".
      size_t n = 0;
      while (n < most && p[n] && p[n] != L'\r' && p[n] != L'\n') ++n;
      // Caught here instead of further out, so that the memory is unlocked and the clipboard
      // closed on the way.
      try {
        line.assign(p, n);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!ok) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  // Done after the clipboard is closed, because the notifications run the parent's code, which may
  // want the clipboard itself.
  ReplaceSelection(line, true, true, true);
}

void TextEdit::Clear() {
  if (ReadOnly() || anchor_ == caret_) return;
  ReplaceSelection({}, true, false, true);
}

// ---- Measuring.

void TextEdit::SetFont(HFONT font, bool redraw) {
  // The handle is only borrowed: whoever sent it must keep the font alive while the edit uses it.
  // Null stands for the system font.
  font_ = font;
  // One memory DC with the font selected serves all measuring, so no window DC is needed for it.
  if (!measure_dc_) measure_dc_ = CreateCompatibleDC(nullptr);
  if (!measure_dc_) return;
  SelectObject(measure_dc_, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(measure_dc_, &tm);
  line_height_ = tm.tmHeight;
  // The average width of the Latin letters, as the system reckons a font's.
  SIZE letters{};
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  GetTextExtentPoint32W(measure_dc_, kLetters, 52, &letters);
  // Dividing the width of 52 letters by 26 gives twice the average, and (n + 1) / 2 rounds the
  // half. A width of 364 gives 14 and then 7.
  char_width_ = (letters.cx / 26 + 1) / 2;
  if (char_width_ <= 0) char_width_ = tm.tmAveCharWidth;
  // Margins depend on char_width_, and the text rectangle that SetMargins recomputes depends on
  // line_height_. Both must be known by now, and scrolling has to wait for the new rectangle.
  SetMargins(EC_LEFTMARGIN | EC_RIGHTMARGIN, EC_USEFONTINFO, EC_USEFONTINFO);
  ScrollCaret();
  // A system caret keeps the height it was created with, so a new line height needs a new caret.
  if (focused_) {
    DestroyCaret();
    MakeCaret();
  }
  if (redraw) Invalidate();
}

void TextEdit::SetMargins(WPARAM which, int left, int right) {
  if (left == EC_USEFONTINFO || right == EC_USEFONTINFO) {
    // Only outline fonts have margins of their own: half their average width,
    // unless the window is too narrow for them.
    TEXTMETRICW tm{};
    int font_left = 0, font_right = 0;
    if (measure_dc_ && GetTextMetricsW(measure_dc_, &tm) &&
        (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE))) {
      font_left = font_right = char_width_ / 2;
      RECT client{};
      GetClientRect(hwnd_, &client);
      // A window that has no size yet is taken to be 80 pixels wide.
      const int width = IsRectEmpty(&client) ? 80 : client.right - client.left;
      // Both margins and two average characters have to fit. With an average of 7 the margins are
      // 3 each and 3 + 3 + 14 = 20 pixels are needed; a narrower window keeps the margins it has.
      if (width < font_left + font_right + char_width_ * 2) {
        font_left = left_margin_;
        font_right = right_margin_;
      }
    }
    if (left == EC_USEFONTINFO) left = font_left;
    if (right == EC_USEFONTINFO) right = font_right;
  }
  if (which & EC_LEFTMARGIN) left_margin_ = left;
  if (which & EC_RIGHTMARGIN) right_margin_ = right;
  UpdateFormatRect();
}

void TextEdit::UpdateFormatRect() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Starts from the client area and takes off border and margins. A bordered client 100 wide with
  // margins of 3 runs from 1 + 3 = 4 to 99 - 3 = 96.
  format_ = client;
  // With a border, one pixel in from the client's edges, as EDIT has it.
  const bool border =
      (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) || (Style() & WS_BORDER);
  if (border) InflateRect(&format_, -kInset, -kInset);
  format_.left += left_margin_;
  format_.right -= right_margin_;
  // Margins wider than the window would turn the rectangle inside out; it becomes empty instead.
  if (format_.right < format_.left) format_.right = format_.left;
  format_.bottom = format_.top + line_height_;
}

void TextEdit::Measure(size_t from, size_t count, std::vector<int>* dx) const {
  // Filled with zeros first, so that without a DC, or when measuring fails, callers still find
  // `count` usable entries.
  dx->assign(count, 0);
  if (count == 0 || !measure_dc_) return;
  int fit = 0;
  SIZE size{};
  // INT_MAX as the permitted width means no character is left out for want of space, so every
  // entry is filled.
  GetTextExtentExPointW(measure_dc_, text_.data() + from, static_cast<int>(count), INT_MAX, &fit,
                        dx->data(), &size);
}

int TextEdit::Extent(size_t from, size_t to) const {
  long long width = 0;
  constexpr size_t kChunk = 1 << 16;
  // Long texts are measured in pieces of 65536 characters. The sum is capped at half of INT_MAX,
  // which leaves callers room to add an offset to it without overflow.
  for (size_t at = from; at < to && measure_dc_; at += kChunk) {
    SIZE size{};
    const size_t n = std::min(kChunk, to - at);
    GetTextExtentPoint32W(measure_dc_, text_.data() + at, static_cast<int>(n), &size);
    width += size.cx;
    if (width > INT_MAX / 2) return INT_MAX / 2;
  }
  return static_cast<int>(width);
}

int TextEdit::XOf(size_t index) const {
  // Measured as far as a short coordinate reaches (a character is a pixel wide
  // at least): beyond, the answer is the edge of that range.
  constexpr size_t kFar = 40000;
  // A character before first_ gets a position left of the text rectangle, one after it a position
  // to the right. With first_ at 50000 and index 0, only characters 10000 to 50000 are measured.
  index = std::min(index, Length());
  if (index >= first_) return format_.left + Extent(first_, std::min(index, first_ + kFar));
  return format_.left - Extent(std::max(index, first_ > kFar ? first_ - kFar : 0), first_);
}

// The dividing line is each character's middle. With two characters 10 pixels wide, an offset of 4
// is below (0 + 10 + 1) / 2 = 5 and gives the first boundary, while 5 gives the second. Points
// left of the text give first_, and points past the measured slice give its end.
size_t TextEdit::IndexAt(int x) const {
  if (x <= format_.left) return first_;
  const size_t count = SliceLength(first_);
  std::vector<int> dx;
  Measure(first_, count, &dx);
  int left = 0;
  for (size_t i = 0; i < count; ++i) {
    const int right = dx[i];
    if (x - format_.left < (left + right + 1) / 2) return first_ + i;
    left = right;
  }
  return first_ + count;
}

void TextEdit::ScrollCaret() {
  // Without ES_AUTOHSCROLL the view stays at the start of the text, wherever the caret goes.
  if (!(Style() & ES_AUTOHSCROLL)) {
    first_ = 0;
    return;
  }
  const int width = FormatWidth();
  const size_t caret = caret_;
  if (caret < first_) {
    // Back: the caret a third of the width in, or the start in sight.
    const int goal = width / 3;
    // Only a slice before the caret is measured, long enough to hold a third of the width.
    const size_t from = caret > static_cast<size_t>(width) + kSliceExtra
                            ? caret - static_cast<size_t>(width) - kSliceExtra
                            : 0;
    size_t first = caret;
    if (goal > 0 && caret > from) {
      std::vector<int> dx;
      Measure(from, caret - from, &dx);
      const int total = dx.back();
      // The last start from which the caret stands at least `goal` in.
      first = from;
      // Walks back from the caret until the distance reaches the goal; `before` is where character
      // f - 1 begins. With 10-pixel characters, a width of 300 and the caret at 50, the goal is
      // 100 and the walk stops at 40. If the goal is not reached, the slice's start stays.
      for (size_t f = caret; f > from; --f) {
        const int before = f - 1 > from ? dx[f - 2 - from] : 0;
        if (total - before >= goal) {
          first = f - 1;
          break;
        }
      }
    }
    first_ = first;
    return;
  }
  // Forward, when the caret is past the right edge: until it stands two thirds
  // of the way in, or the end of the text is in sight.
  const size_t reach = static_cast<size_t>(width) + kSliceExtra;
  // Cheap test first: a caret more than `reach` characters on cannot be in view, so the long
  // stretch is not measured at all.
  if (caret - first_ <= reach && Extent(first_, caret) <= width) return;
  const int goal = width - width / 3;
  const size_t from = caret > reach ? caret - reach : 0;
  const size_t to = std::min(Length(), caret + reach);  // the end, when it is near
  std::vector<int> dx;
  Measure(from, to - from, &dx);
  // The x of the boundary before character i, counted from the slice's start; dx holds right
  // edges, hence the step back by one.
  const auto at = [&](size_t i) { return i == from ? 0 : dx[i - 1 - from]; };
  size_t first = caret;
  // Takes the smallest start that satisfies either condition. With a width of 300, 10-pixel
  // characters, first_ 0 and the caret at 31 of 100, the goal is 200 and f = 11 brings the caret
  // to it. If the text ends at 31, f = 1 already shows the end, so the view moves by one character
  // only.
  for (size_t f = std::max(from, first_ + 1); f <= caret; ++f) {
    const bool caret_in = at(caret) - at(f) <= goal;
    const bool end_in = to == Length() && at(to) - at(f) <= width;
    if (caret_in || end_in) {
      first = f;
      break;
    }
  }
  first_ = first;
}

// ---- Showing.

void TextEdit::Notify(WORD code) {
  // The message is sent, not posted: the parent's handler runs before this returns and may change
  // the text or destroy the window. Callers that go on to use hwnd_ look at `gone` first.
  const HWND parent = GetParent(hwnd_);
  if (!parent) return;
  const int id = GetDlgCtrlID(hwnd_);
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd_));
}

void TextEdit::Changed() {
  // EN_UPDATE comes before the repaint and EN_CHANGE after it is requested. The position of the
  // caret is brought up to date in between, so an EN_CHANGE handler finds a settled control.
  Notify(EN_UPDATE);
  if (gone) return;
  Invalidate();
  PlaceCaret();
  Notify(EN_CHANGE);
}

void TextEdit::MakeCaret() {
  const UINT dpi = GetDpiForWindow(hwnd_);
  DWORD width = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
  // Scaled from the 96 dpi base: a setting of 1 at 144 dpi gives 1.5, which MulDiv rounds to 2.
  // The maximum keeps the caret visible if the setting is 0.
  CreateCaret(hwnd_, nullptr, std::max(1, MulDiv(static_cast<int>(width), dpi ? dpi : 96, 96)),
              line_height_);
  PlaceCaret();
  ShowCaret(hwnd_);
}

void TextEdit::PlaceCaret() {
  // The system caret is shared by the windows of a thread, so without the focus there is none of
  // ours to move.
  if (!focused_) return;
  const int x = XOf(caret_);
  // A caret scrolled far out of sight is held at 30000 pixels, within the range of 16-bit
  // coordinates.
  SetCaretPos(std::clamp(x, -30000, 30000), format_.top);
}

void TextEdit::Paint(HDC target, const RECT& area) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  // Drawn into a bitmap first, then copied: no flicker. The bitmap and its DC
  // are kept (making them asks the window server about the display each time).
  if (!buffer_dc_) buffer_dc_ = CreateCompatibleDC(target);
  // The bitmap matches the client size exactly and is made again when that changes. The old one
  // has to leave the DC before it can be deleted.
  if (buffer_dc_ && (!buffer_ || buffer_size_.cx != width || buffer_size_.cy != height)) {
    if (buffer_) {
      SelectObject(buffer_dc_, buffer_old_);
      DeleteObject(buffer_);
    }
    buffer_ = CreateCompatibleBitmap(target, width, height);
    buffer_old_ = buffer_ ? SelectObject(buffer_dc_, buffer_) : nullptr;
    buffer_size_ = {width, height};
  }
  // Without a buffer the text is drawn straight to the target: it may flicker, but it still
  // appears.
  HDC dc = buffer_dc_ && buffer_ ? buffer_dc_ : target;
  SetBkMode(dc, OPAQUE);
  const bool enabled = IsWindowEnabled(hwnd_);
  const HWND parent = GetParent(hwnd_);
  // A disabled or read-only edit asks for the colours of a static, as the system's EDIT does, so
  // the parent can tell the two cases apart.
  const UINT colour_message = (!enabled || ReadOnly()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  // Defaults are set before the parent is asked, so its handler may override the colours or leave
  // them.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, colour_message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  }
  if (!brush) {
    brush = reinterpret_cast<HBRUSH>(DefWindowProcW(parent ? parent : hwnd_, colour_message,
                                                    reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(hwnd_)));
  }
  // The parent's colour handler ran inside the call above and may have destroyed the window.
  if (gone) return;
  // After the parent's answer on purpose: grey wins over the text colour it chose.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ old_font =
      SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
  // The buffer's DC is reused for the next paint, so the clipping set here has to be undone, or it
  // would narrow later drawing.
  SaveDC(dc);
  IntersectClipRect(dc, format_.left, format_.top, format_.right, format_.bottom);
  const size_t count = SliceLength(first_);
  if (count > 0) {
    std::vector<int> dx;
    Measure(first_, count, &dx);
    // As much as is in sight: up to the first character past the right edge.
    size_t shown = 0;
    while (shown < count && (shown == 0 ? 0 : dx[shown - 1]) < FormatWidth()) ++shown;
    // The selection is cut to the characters in sight and made relative to first_. With first_ 10,
    // 20 characters shown and 5 to 15 selected, this gives 0 to 5.
    const size_t sel_from = std::clamp(SelMin(), first_, first_ + shown) - first_;
    const size_t sel_to = std::clamp(SelMax(), first_, first_ + shown) - first_;
    // The highlight shows only with the focus, unless ES_NOHIDESEL asks for it at all times; this
    // is why focus changes repaint when something is selected.
    const bool selection = (focused_ || (Style() & ES_NOHIDESEL)) && sel_from < sel_to;
    const auto x_at = [&](size_t i) { return format_.left + (i == 0 ? 0 : dx[i - 1]); };
    // Each piece is placed by the extents measured for the whole slice, so characters do not shift
    // when the selection's ends move through them.
    const auto draw = [&](size_t from, size_t to, bool opaque) {
      if (from >= to) return;
      RECT box{x_at(from), format_.top, x_at(to), format_.top + line_height_};
      ExtTextOutW(dc, box.left, format_.top, opaque ? ETO_OPAQUE : 0, &box,
                  text_.data() + first_ + from, static_cast<UINT>(to - from), nullptr);
    };
    if (!selection) {
      draw(0, shown, false);
    } else {
      // The selected piece goes last, so its filled box lies over whatever its neighbours drew
      // into it.
      draw(0, sel_from, false);
      draw(sel_to, shown, false);
      const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetBkMode(dc, OPAQUE);
      draw(sel_from, sel_to, true);
      SetTextColor(dc, text);
      SetBkColor(dc, back);
    }
  }
  RestoreDC(dc, -1);
  SelectObject(dc, old_font);
  // The whole client area was drawn, but only the part that needs painting is copied.
  if (dc != target) {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc,
           area.left, area.top, SRCCOPY);
  }
}

void TextEdit::NcPaint(HRGN region) {
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  if (!theme_ || !(ex_style & WS_EX_CLIENTEDGE)) {
    DefWindowProcW(hwnd_, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    return;
  }
  // The theme's edit border over the client edge, then the rest as usual.
  int state = ETS_NORMAL;
  // Disabled outranks read-only, and read-only outranks focused, so a read-only edit keeps its
  // look when it gets the focus.
  if (!IsWindowEnabled(hwnd_)) {
    state = ETS_DISABLED;
  } else if (ReadOnly()) {
    state = ETS_READONLY;
  } else if (focused_) {
    state = ETS_FOCUSED;
  }
  RECT window{};
  GetWindowRect(hwnd_, &window);
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  HRGN inside =
      CreateRectRgn(window.left + cx, window.top + cy, window.right - cx, window.bottom - cy);
  // WM_NCPAINT passes 1 instead of a region handle when the whole frame is to be painted, and that
  // value must not reach CombineRgn.
  const bool whole = region == reinterpret_cast<HRGN>(1) || region == nullptr;
  // `inside` is the window without its edge, in screen coordinates like the region received. The
  // default handler gets only this part, so it does not draw the classic edge over the themed one.
  if (inside && !whole) CombineRgn(inside, inside, region, RGN_AND);
  if (HDC dc = GetWindowDC(hwnd_)) {
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    if (IsThemeBackgroundPartiallyTransparent(theme_, EP_EDITTEXT, state)) {
      DrawThemeParentBackground(hwnd_, dc, &r);
    }
    // Keeps the theme's background off the client area, so the text is not painted over.
    ExcludeClipRect(dc, cx, cy, r.right - cx, r.bottom - cy);
    DrawThemeBackground(theme_, dc, EP_EDITTEXT, state, &r, nullptr);
    ReleaseDC(hwnd_, dc);
  }
  DefWindowProcW(hwnd_, WM_NCPAINT, reinterpret_cast<WPARAM>(inside ? inside : region), 0);
  if (inside) DeleteObject(inside);
}

void TextEdit::ContextMenu(LPARAM lparam) {
  // The chosen command acts on this edit's selection, and the highlight shows only with the focus.
  if (!focused_) SetFocus(hwnd_);
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const bool read_only = ReadOnly(), selection = anchor_ != caret_;
  const auto item = [&](UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  // The same condition as EM_CANUNDO: a step exists when something was inserted or removed.
  item(WM_UNDO, L"&Отменить", !read_only && (undo_inserted_ || !undo_text_.empty()));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(WM_CUT, L"Вы&резать", !read_only && selection);
  item(WM_COPY, L"&Копировать", selection);
  item(WM_PASTE, L"Вст&авить", !read_only && IsClipboardFormatAvailable(CF_UNICODETEXT));
  item(WM_CLEAR, L"&Удалить", !read_only && selection);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(kMenuSelectAll, L"Выделить &все", Length() > 0 && !(SelMin() == 0 && SelMax() == Length()));
  // Read as signed, since screen coordinates are negative on a monitor to the left of or above the
  // main one.
  POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if (lparam == -1) {  // from the keyboard: at the middle of the edit
    RECT client{};
    GetClientRect(hwnd_, &client);
    at = {client.right / 2, client.bottom / 2};
    ClientToScreen(hwnd_, &at);
  }
  // TPM_RETURNCMD makes the choice the return value, and TPM_NONOTIFY keeps the menu from sending
  // messages about it to the window. Dismissing the menu gives 0.
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                     at.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  // The other item ids are themselves messages and are sent as they are. Selecting all needs
  // parameters, so it has an id of its own. Going through SendMessageW lets a subclass of the
  // window see the command like any other.
  if (command == kMenuSelectAll) {
    SendMessageW(hwnd_, EM_SETSEL, 0, -1);
  } else if (command) {
    SendMessageW(hwnd_, command, 0, 0);
  }
}

// ---- Input.

void TextEdit::OnChar(wchar_t c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      SetSelection(0, Length());
      return;
    case 0x03:  // Ctrl+C
      Copy();
      return;
    case 0x16:  // Ctrl+V
      Paste();
      return;
    case 0x18:  // Ctrl+X
      // The text is removed only once it has been copied, so a clipboard held by another program
      // does not cost the user the selection.
      if (!ReadOnly() && Copy()) Clear();
      return;
    case 0x1A:  // Ctrl+Z
      Undo();
      return;
    case VK_BACK:
      if (ReadOnly()) return;
      // Without a selection the previous character becomes one, and the removal then takes the
      // common path with its undo step.
      if (anchor_ == caret_) {
        if (caret_ == 0) return;
        anchor_ = Previous(caret_);
      }
      ReplaceSelection({}, true, false, true);
      return;
    case L'\r':
    case 0x1B:
      MessageBeep(MB_OK);
      return;
    default:
      break;
  }
  // Other control characters are dropped silently; 0x7F is what Ctrl+Backspace sends.
  if (c < L' ' || c == 0x7F) return;
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  // Only typed characters are checked against ES_NUMBER. Text from Paste or EM_REPLACESEL does not
  // pass through here.
  if ((Style() & ES_NUMBER) && (c < L'0' || c > L'9')) {
    MessageBeep(MB_OK);
    return;
  }
  const wchar_t one[1] = {c};
  ReplaceSelection(std::wstring_view(one, 1), true, true, true);
}

void TextEdit::OnKeyDown(WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_LEFT:
      // Plain arrows start from the caret even when something is selected, and collapse the
      // selection at the new place.
      MoveTo(control ? WordLeft(caret_) : Previous(caret_), shift);
      break;
    case VK_RIGHT:
      MoveTo(control ? WordRight(caret_) : Next(caret_), shift);
      break;
    case VK_HOME:
      MoveTo(0, shift);
      break;
    case VK_END:
      MoveTo(Length(), shift);
      break;
    case VK_DELETE:
      if (ReadOnly() || (shift && control)) break;
      if (anchor_ != caret_) {
        if (shift) {
          if (Copy()) Clear();
        } else {
          Clear();
        }
      } else {
        anchor_ = caret_;
        // With nothing selected, the key chooses what to select for removal: Shift the character
        // before the caret, Ctrl the rest of the text, no modifier the character after. At the end
        // of the text the selection stays empty and Clear does nothing.
        if (shift) {
          anchor_ = Previous(caret_);
        } else if (control) {
          caret_ = Length();
        } else {
          caret_ = Next(caret_);
        }
        Clear();
      }
      break;
    case VK_INSERT:
      if (shift) {
        Paste();
      } else if (control) {
        Copy();
      }
      break;
    default:
      break;
  }
}

void TextEdit::DragTo(int x) {
  drag_x_ = x;
  size_t at;
  if (x < format_.left) {
    // A position just before the first visible character makes ScrollCaret move the view back,
    // which is what scrolls the text during the drag.
    at = Previous(first_);  // past the left edge: one character back
  } else if (x >= format_.right) {
    // One character past the last boundary in sight, so the view moves forward in the same way.
    at = Next(IndexAt(format_.right));
  } else {
    at = IndexAt(x);
  }
  SetSelection(anchor_, at);
  const bool outside = x < format_.left || x >= format_.right;
  if (outside) {
    // While the pointer rests outside, no mouse messages arrive; the timer repeats DragTo with the
    // stored x and keeps the text scrolling. Setting it again under the same id replaces it and
    // does not add another.
    SetTimer(hwnd_, kScrollTimer, kScrollMs, nullptr);
  } else {
    KillTimer(hwnd_, kScrollTimer);
  }
}

LRESULT TextEdit::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // A case that returns has dealt with the message completely; one that breaks lets DefWindowProcW
  // have it as well.
  switch (message) {
    case WM_CREATE: {
      if (ThemedControls()) theme_ = OpenThemeData(hwnd_, L"Edit");
      // Gives the control its line height, margins and text rectangle before any other message
      // needs them, even if WM_SETFONT never comes.
      SetFont(nullptr, false);
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      // The title may be a resource ordinal instead of a pointer, which must not be read as a
      // string. The initial text is set directly, so creation sends the parent no EN_CHANGE.
      if (create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        try {
          text_.assign(create->lpszName);
        } catch (const std::bad_alloc&) {
          // Answering -1 to WM_CREATE makes the window's creation fail.
          return -1;
        }
      }
      return 0;
    }
    case WM_DESTROY:
      if (dragging_) ReleaseCapture();
      KillTimer(hwnd_, kScrollTimer);
      return 0;

    // ---- Text.
    case WM_SETTEXT:
      SetText(lparam ? std::wstring_view(reinterpret_cast<const wchar_t*>(lparam))
                     : std::wstring_view());
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<wchar_t*>(lparam);
      if (!out || wparam == 0) return 0;
      // wparam counts the terminator too: a buffer of 4 gets 3 characters and a null. The result
      // leaves the terminator out.
      const size_t n = std::min(Length(), static_cast<size_t>(wparam) - 1);
      std::copy_n(text_.data(), n, out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Length());
    case EM_GETLINE: {
      auto* out = reinterpret_cast<wchar_t*>(lparam);
      if (!out) return 0;
      // The buffer's first word holds its size in characters and has to be read before the copy
      // overwrites it. A line that fills the buffer gets no terminator.
      const size_t room = *reinterpret_cast<const WORD*>(out);
      const size_t n = std::min(Length(), room);
      std::copy_n(text_.data(), n, out);
      if (n < room) out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case EM_LINELENGTH:
      // For -1 the message asks for the characters outside the selection: a length of 10 with 3
      // selected gives 7.
      if (static_cast<int>(wparam) == -1)
        return static_cast<LRESULT>(Length() - (SelMax() - SelMin()));
      return static_cast<LRESULT>(Length());
    case EM_REPLACESEL: {
      const auto* insert = reinterpret_cast<const wchar_t*>(lparam);
      if (!insert) return 0;
      // The read-only style is not consulted, so the program can still change a text that the user
      // cannot.
      ReplaceSelection(insert, wparam != 0, true, true);
      return 0;
    }
    case EM_SETLIMITTEXT:
      // Text already longer than the new limit stays; the limit only holds back later insertions.
      limit_ = wparam == 0 || wparam > kNoLimit ? kNoLimit : static_cast<size_t>(wparam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(limit_);
    case EM_GETMODIFY:
      return modified_;
    case EM_SETMODIFY:
      modified_ = wparam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1;
    case EM_LINEINDEX:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINEFROMCHAR:
      return 0;
    case EM_SETREADONLY: {
      const DWORD style = Style();
      // The window style is the only place the read-only state is kept; ReadOnly() reads it from
      // there each time.
      SetWindowLongPtrW(hwnd_, GWL_STYLE, wparam ? style | ES_READONLY : style & ~ES_READONLY);
      Invalidate();
      if (theme_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return TRUE;
    }

    // ---- Selection and undo.
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(SelMin()), end = static_cast<DWORD>(SelMax());
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = start;
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = end;
      // The packed result has 16 bits for each end, so positions above 65535 answer -1 and can be
      // had only through the pointers.
      return start > 0xFFFF || end > 0xFFFF ? -1 : MAKELONG(start, end);
    }
    case EM_SETSEL: {
      // Narrowed to int first, so that -1 is recognised whether it arrived as a 32-bit or a 64-bit
      // value.
      auto start = static_cast<int>(wparam), end = static_cast<int>(lparam);
      size_t anchor, caret;
      // A start of -1 drops the selection at the caret, and an end of -1 means the end of the
      // text: 0 and -1 select everything. The caret goes to `end`, even when that lies before
      // `start`.
      if (start == -1) {
        anchor = caret = caret_;
      } else {
        anchor = start < 0 ? Length() : static_cast<size_t>(start);
        caret = end < 0 ? Length() : static_cast<size_t>(end);
      }
      SetSelection(anchor, caret);
      return 0;
    }
    case EM_SCROLLCARET:
      ScrollCaret();
      Invalidate();
      PlaceCaret();
      return TRUE;
    case EM_CANUNDO:
      return undo_inserted_ || !undo_text_.empty();
    case EM_UNDO:
    case WM_UNDO:
      Undo();
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      undo_text_.clear();
      undo_inserted_ = 0;
      return 0;
    case WM_CUT:
      if (!ReadOnly() && Copy()) Clear();
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_CLEAR:
      Clear();
      return 0;

    // ---- Looks.
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wparam), LOWORD(lparam) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case EM_SETMARGINS:
      // EC_USEFONTINFO is 0xFFFF and would turn into -1 as a signed word, so it is recognised
      // before the conversion.
      SetMargins(
          wparam,
          LOWORD(lparam) == EC_USEFONTINFO ? EC_USEFONTINFO : static_cast<short>(LOWORD(lparam)),
          HIWORD(lparam) == EC_USEFONTINFO ? EC_USEFONTINFO : static_cast<short>(HIWORD(lparam)));
      ScrollCaret();
      Invalidate();
      PlaceCaret();
      return 0;
    case EM_GETMARGINS:
      return MAKELONG(left_margin_, right_margin_);
    case EM_GETRECT:
      if (lparam) *reinterpret_cast<RECT*>(lparam) = format_;
      return 0;
    case EM_POSFROMCHAR: {
      if (wparam >= Length()) return -1;
      const int x = XOf(wparam);
      // Clamped before packing, so a character far out of view does not wrap round to a position
      // that looks visible.
      return MAKELONG(static_cast<short>(std::clamp(x, -32768, 32767)), format_.top);
    }
    case EM_CHARFROMPOS: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      RECT client{};
      GetClientRect(hwnd_, &client);
      if (!PtInRect(&client, point)) return -1;
      // The low word holds the character's index, of which only 16 bits fit; the high word is the
      // line, which is 0 here.
      return MAKELONG(static_cast<WORD>(IndexAt(point.x) & 0xFFFF), 0);
    }
    case WM_SIZE:
      // The text rectangle comes first, because ScrollCaret and PlaceCaret work from its new
      // width.
      UpdateFormatRect();
      ScrollCaret();
      Invalidate();
      PlaceCaret();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the text
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      if (dc) Paint(dc, paint.rcPaint);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(hwnd_, &client);
      Paint(reinterpret_cast<HDC>(wparam), client);
      return 0;
    }
    case WM_NCPAINT:
      NcPaint(reinterpret_cast<HRGN>(wparam));
      return 0;
    case WM_ENABLE:
      Invalidate();
      if (theme_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return 0;
    case WM_THEMECHANGED:
      // Handles from before a theme change are out of date. The new one may be null, and painting
      // then falls back to the classic border.
      if (theme_) CloseThemeData(theme_);
      theme_ = ThemedControls() ? OpenThemeData(hwnd_, L"Edit") : nullptr;
      RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return 0;

    // ---- Focus and input.
    case WM_GETDLGCODE:
      // Keeps characters and arrow keys from the dialog's navigation, while Tab stays with the
      // dialog. DLGC_HASSETSEL lets the dialog select the whole text when the focus arrives by
      // keyboard.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS: {
      // Set before MakeCaret, because PlaceCaret does nothing while focused_ is false.
      focused_ = true;
      MakeCaret();
      if (anchor_ != caret_) Invalidate();
      if (theme_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      Notify(EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      focused_ = false;
      HideCaret(hwnd_);
      DestroyCaret();
      if (anchor_ != caret_) Invalidate();
      if (theme_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wparam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wparam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      // Puts the input method's composition window at the caret with the edit's font, then breaks
      // so that default handling still starts the composition.
      if (HIMC context = ImmGetContext(hwnd_)) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = {std::clamp(XOf(caret_), -30000, 30000), format_.top};
        ImmSetCompositionWindow(context, &form);
        if (font_) {
          LOGFONTW font{};
          if (GetObjectW(font_, sizeof(font), &font)) ImmSetCompositionFontW(context, &font);
        }
        ImmReleaseContext(hwnd_, context);
      }
      break;
    case WM_LBUTTONDOWN: {
      if (!focused_) SetFocus(hwnd_);
      // The focus may not have stayed here, since handlers run during SetFocus; then no drag
      // begins.
      if (GetFocus() != hwnd_) return 0;
      const int x = static_cast<short>(LOWORD(lparam));
      const size_t at = IndexAt(x);
      SetSelection((wparam & MK_SHIFT) ? anchor_ : at, at);
      dragging_ = true;
      // With the capture, moves and the button's release arrive even when the pointer leaves the
      // window.
      SetCapture(hwnd_);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_ && GetCapture() == hwnd_) DragTo(static_cast<short>(LOWORD(lparam)));
      return 0;
    case WM_TIMER:
      if (wparam == kScrollTimer) {
        if (dragging_) {
          DragTo(drag_x_);
        } else {
          KillTimer(hwnd_, kScrollTimer);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging_) {
        // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED
        // back into this object.
        dragging_ = false;
        KillTimer(hwnd_, kScrollTimer);
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so no button release will come to end the drag.
      if (reinterpret_cast<HWND>(lparam) != hwnd_) {
        dragging_ = false;
        KillTimer(hwnd_, kScrollTimer);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const size_t at = IndexAt(static_cast<short>(LOWORD(lparam)));
      // Spreads out from the clicked boundary. In "one two  x" a double click inside "two" selects
      // 4 to 9, the word with both spaces; on a space it takes the run of spaces only.
      size_t from = at, to = at;
      if (at < Length() && IsSpace(text_[at])) {
        while (from > 0 && IsSpace(text_[from - 1])) --from;
        while (to < Length() && IsSpace(text_[to])) ++to;
      } else {  // the word and the spaces after it
        while (from > 0 && !IsSpace(text_[from - 1])) --from;
        while (to < Length() && !IsSpace(text_[to])) ++to;
        while (to < Length() && IsSpace(text_[to])) ++to;
      }
      SetSelection(from, to);
      dragging_ = true;
      SetCapture(hwnd_);
      return 0;
    }
    case WM_CONTEXTMENU:
      ContextMenu(lparam);
      return 0;
    case WM_GETOBJECT:
      // Object ids are negative 32-bit numbers, so both sides are compared as LONG; the upper half
      // of a 64-bit lparam then does not matter.
      if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
        // The window's own object, read as an edit (EditAccessible). COM on
        // this thread for LresultFromObject: an apartment made where there is none.
        if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_FALSE) CoUninitialize();
        IAccessible* inner = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(hwnd_, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&inner))) &&
            inner) {
          auto* object = new EditAccessible(hwnd_, inner);
          // LresultFromObject takes references of its own for the client, so the one made with the
          // object is released whether it succeeds or not.
          const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, object);
          object->Release();
          return result;
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK TextEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<TextEdit*>(GetWindowLongPtrW(window, 0));
  if (!self) {
    // Some messages, such as WM_GETMINMAXINFO, come before WM_NCCREATE, when there is no object
    // yet. Once the pointer has been cleared, late messages take this way too.
    if (message != WM_NCCREATE) return DefWindowProcW(window, message, wparam, lparam);
    self = new (std::nothrow) TextEdit(window);
    if (!self) return FALSE;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(self));
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) {
    // The pointer goes first, so nothing sent from now on can reach the object. If a Handle call
    // is still on the stack, only `gone` is set, and the outermost call deletes the object as it
    // returns.
    SetWindowLongPtrW(window, 0, 0);
    self->gone = true;
    if (self->depth == 0) delete self;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  LRESULT result = 0;
  // Messages nest, for example when a parent answers EN_CHANGE by reading the text. The count is
  // what tells the outermost call that nobody below is still using the object.
  ++self->depth;
  try {
    result = self->Handle(message, wparam, lparam);
  } catch (...) {  // never out of a window procedure: out of memory, a beep
    MessageBeep(MB_ICONWARNING);
    result = 0;
  }
  // Nothing may touch `self` after this line, which is why the result is kept in a local.
  if (--self->depth == 0 && self->gone) delete self;
  return result;
}

}  // namespace

bool RegisterTextEditClass() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A repeated call finds the class registered and reports success, so callers need not keep
  // track.
  if (GetClassInfoExW(instance, kTextEditClass, &existing)) return true;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  // Without CS_DBLCLKS the window would receive two plain clicks and never WM_LBUTTONDBLCLK.
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = TextEditProc;
  // Room for the TextEdit pointer that TextEditProc keeps at offset 0; the system sets it to zero,
  // which stands for no object yet.
  window_class.cbWndExtra = sizeof(void*);
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  window_class.lpszClassName = kTextEditClass;
  return RegisterClassExW(&window_class) != 0;
}

}  // namespace win32
