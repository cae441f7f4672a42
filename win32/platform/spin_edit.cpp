/*
 * Runs an integer edit whose arrows are a child window painted here. Keys, arrow presses and
 * put_accValue all end in SetValue, which clamps and writes text; the resulting EN_CHANGE reaches
 * ParentProc, which announces it and calls on_change. The text itself is the stored value, parsed
 * again at each read. Create must come before anything that needs the windows, and Detach must
 * unhook the subclasses, the timer and the accessible object before this object dies, since each
 * of them holds a pointer to it.
 */
#include "win32/platform/spin_edit.h"

#include <commctrl.h>
#include <oleacc.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "win32/platform/application.h"
#include "win32/platform/com_object.h"
#include "win32/platform/fault.h"
#include "win32/platform/subclass.h"
#include "win32/platform/text_edit.h"

namespace win32 {
namespace {

constexpr wchar_t kArrowsClass[] = L"CalcSpinArrows";
constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kRepeatTimer = 1;

// The text as a decimal integer: an optional sign and at least one digit, and
// nothing else. Values beyond int saturate (they are beyond any bounds anyway).
std::optional<int> ParseInteger(const std::wstring& text) {
  // Without digits, as in "" or "-", there is no number, so callers can tell unfinished typing
  // from a zero.
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  if (at == text.size()) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < L'0' || text[at] > L'9') return std::nullopt;
    // Capping at INT_MAX + 1 keeps a long digit string from overflowing, yet leaves room for
    // INT_MIN: "-2147483648" reaches the cap and negates exactly, while "99999999999" stops at the
    // cap and is clamped to INT_MAX below.
    value = std::min(value * 10 + (text[at] - L'0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Spins share one window class, so a second registration is skipped when the class is already
// there.
void RegisterArrowsClass(WNDPROC proc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(Application::Instance(), kArrowsClass, &existing)) return;
  // The style has no CS_DBLCLKS, so the second press of a fast double click arrives as another
  // WM_LBUTTONDOWN and steps again.
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = proc;
  window_class.hInstance = Application::Instance();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kArrowsClass;
  RegisterClassExW(&window_class);
}

// COM on this thread, for LresultFromObject: a single-threaded apartment made
// here where the thread has none (kept: the clients' proxies need it), nothing
// changed where the program made one.
void EnsureCom() {
  // S_FALSE means the thread already had such an apartment and the call merely added to its count,
  // which is given back. S_OK is left unbalanced on purpose, and a failure adds no count.
  if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_FALSE) CoUninitialize();
}

}  // namespace

// ---- What an MSAA client reads: the spin button (the header says what it answers).

class SpinAccessible final : public AccessibleObject {
 public:
  explicit SpinAccessible(SpinEdit* spin) : spin_(spin) {}  // one reference, the caller's

  // The spin is gone: no call reaches it any more; remote clients are cut off.
  void Disconnect() {
    if (!spin_) return;
    // Cleared first, so a call arriving during the disconnection is answered with
    // RPC_E_DISCONNECTED.
    spin_ = nullptr;
    // Holds the object through CoDisconnectObject, which releases the references held for remote
    // clients.
    AddRef();
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    Release();
  }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!spin_) return RPC_E_DISCONNECTED;
    // The client object's parent in MSAA is the window object of the same window, not the parent
    // window.
    return AccessibleObjectFromWindow(spin_->hwnd(), static_cast<DWORD>(OBJID_WINDOW),
                                      __uuidof(IDispatch), reinterpret_cast<void**>(parent));
  }
  STDMETHODIMP get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return spin_ ? S_OK : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP get_accChild(VARIANT, IDispatch** dispatch) override {
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    return spin_ ? E_INVALIDARG : RPC_E_DISCONNECTED;  // it has none
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
    // The lambda runs after Check inside Text, so spin_ is not null there; the same goes for the
    // value and description.
    return Text(
        child, name, [this] { return spin_->AccessibleName(); }, true);
  }
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
    return Text(
        child, value, [this] { return spin_->Text(); }, false);
  }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
    return Text(
        child, description,
        [this] {
          return std::to_wstring(spin_->MinValue()) + L" \u2013 " +
                 std::to_wstring(spin_->MaxValue());
        },
        false);
  }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    // Initialised before the check, so the caller gets VT_EMPTY with every error rather than an
    // undefined variant.
    VariantInit(role);
    if (const HRESULT wrong = Check(child)) return wrong;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_SPINBUTTON;
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    if (const HRESULT wrong = Check(child)) return wrong;
    const HWND edit = spin_->hwnd();
    long flags = STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == edit) flags |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(edit)) flags |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(edit)) flags |= STATE_SYSTEM_UNAVAILABLE;
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
  }
  // What the spin does not have: help, a shortcut, a default action.
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override { return None(child, help); }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    if (topic) *topic = 0;
    return None(child, file);
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return None(child, shortcut);
  }
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
    return None(child, action);
  }
  STDMETHODIMP get_accFocus(VARIANT* child) override {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!spin_) return RPC_E_DISCONNECTED;
    // S_FALSE with an empty variant says that the focus is elsewhere, which is an answer and not
    // an error.
    if (GetFocus() != spin_->hwnd()) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP get_accSelection(VARIANT* children) override {
    if (!children) return E_POINTER;
    VariantInit(children);
    return spin_ ? S_FALSE : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP accSelect(long flags, VARIANT child) override {
    if (const HRESULT wrong = Check(child)) return wrong;
    // An exact comparison: TAKEFOCUS combined with any other selection flag is refused too, since
    // there are no children to select.
    if (flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
    SetFocus(spin_->hwnd());
    return S_OK;
  }
  STDMETHODIMP accLocation(long* left, long* top, long* width, long* height,
                           VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    if (const HRESULT wrong = Check(child)) return wrong;
    RECT r{};
    GetWindowRect(spin_->hwnd(), &r);
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    if (const HRESULT wrong = Check(start)) return wrong;
    // No children; the siblings are the window object's to tell.
    return direction >= NAVDIR_UP && direction <= NAVDIR_LASTCHILD ? S_FALSE : E_INVALIDARG;
  }
  STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!spin_) return RPC_E_DISCONNECTED;
    RECT r{};
    GetWindowRect(spin_->hwnd(), &r);
    // Both the point and the window rectangle are in screen coordinates. PtInRect leaves out the
    // right and bottom edges.
    if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    if (const HRESULT wrong = Check(child)) return wrong;
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override {
    return spin_ ? E_NOTIMPL : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
    if (const HRESULT wrong = Check(child)) return wrong;
    // A null BSTR is a valid empty string, here refused as no number. The length comes from the
    // BSTR's own prefix, so an embedded null is seen and refused instead of cutting the text
    // short.
    const std::optional<int> number =
        ParseInteger(value ? std::wstring(value, SysStringLen(value)) : std::wstring());
    if (!number) return E_INVALIDARG;
    // A C++ exception must not cross a COM call, so it becomes an HRESULT.
    try {
      spin_->SetValue(*number);  // on_change runs inside its own Guard
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }

 private:
  // Private, so that code outside cannot delete the object directly or put it on the stack; its
  // life goes by its references.
  ~SpinAccessible() = default;

  // S_OK (0) for the spin itself, E_INVALIDARG for any other child, or gone.
  HRESULT Check(const VARIANT& child) const {
    if (!spin_) return RPC_E_DISCONNECTED;
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF ? S_OK : E_INVALIDARG;
  }
  HRESULT None(const VARIANT& child, BSTR* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (const HRESULT wrong = Check(child)) return wrong;
    return DISP_E_MEMBERNOTFOUND;
  }
  // A text property; an empty name is no name (S_FALSE, null), as MSAA has it.
  template <typename Read>
  HRESULT Text(const VARIANT& child, BSTR* out, Read read, bool empty_is_none) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (const HRESULT wrong = Check(child)) return wrong;
    try {
      const std::wstring text = read();
      if (text.empty() && empty_is_none) return S_FALSE;
      *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    // A null here means that SysAllocStringLen failed, since the empty-name case has already
    // returned.
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // Not owned; null from Disconnect on, which is why the methods test it before use.
  SpinEdit* spin_;
};

SpinEdit::~SpinEdit() {
  HWND edit = hwnd();
  // Unhooked before the window is destroyed, so the messages of the destruction do not come back
  // into an object that is itself going away.
  Detach();
  if (edit && IsWindow(edit)) DestroyWindow(edit);
  // Needed here because Detach cut the arrows' link to this object, so their WM_NCDESTROY no
  // longer drops the bitmaps.
  DropArrowLooks();
}

// Cuts each path by which a window could still call this object, without destroying the windows.
// It runs from the destructor, from Create when called again and from the edit's WM_NCDESTROY, so
// each handle is tested first and the handles are nulled at the end.
void SpinEdit::Detach() {
  if (buttons_ && IsWindow(buttons_)) {
    KillTimer(buttons_, kRepeatTimer);
    // Zeroed before the capture is released: the WM_CAPTURECHANGED that follows then goes to
    // DefWindowProcW and not to OnButtons.
    SetWindowLongPtrW(buttons_, GWLP_USERDATA, 0);
    if (GetCapture() == buttons_) ReleaseCapture();
  }
  if (hwnd() && IsWindow(hwnd())) RemoveSubclass(hwnd(), EditProc, kSubclassId);
  if (parent_ && IsWindow(parent_)) {
    // The object's address is the subclass id, so several spins can watch one parent and each
    // removes its own hook.
    RemoveSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
  }
  DropAccessible();
  ReleaseLabel();
  repeat_delta_ = pressed_ = 0;
  timer_armed_ = false;
  parent_ = buttons_ = nullptr;
}

void SpinEdit::SetLabel(HWND label) {
  // The old label is unhooked first, even when the new one is the same window or null.
  ReleaseLabel();
  if (label && IsWindow(label)) {
    label_ = label;
    // Told of every new text of the label, to announce the new name.
    SetSubclass(label, LabelProc, reinterpret_cast<UINT_PTR>(this),
                reinterpret_cast<DWORD_PTR>(this));
  }
  if (hwnd()) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

void SpinEdit::ReleaseLabel() {
  if (label_ && IsWindow(label_)) {
    RemoveSubclass(label_, LabelProc, reinterpret_cast<UINT_PTR>(this));
  }
  label_ = nullptr;
}

std::wstring SpinEdit::AccessibleName() const {
  return label_ && IsWindow(label_) ? LabelName(label_) : std::wstring();
}

LRESULT CALLBACK SpinEdit::LabelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SpinEdit*>(data);
  // The label may be destroyed before the spin; forgetting it here keeps AccessibleName from using
  // a dead handle.
  if (message == WM_NCDESTROY) {
    RemoveSubclass(window, LabelProc, reinterpret_cast<UINT_PTR>(self));
    if (self->label_ == window) self->label_ = nullptr;
    return DefSubclass(window, message, wparam, lparam);
  }
  // The label takes its new text first, so a client that reads the name on the event gets the new
  // one.
  const LRESULT result = DefSubclass(window, message, wparam, lparam);
  if (message == WM_SETTEXT && self->hwnd()) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, self->hwnd(), OBJID_CLIENT, CHILDID_SELF);
  }
  return result;
}

LRESULT SpinEdit::OnGetObject(HWND window, WPARAM wparam, LPARAM lparam) {
  // Compared as 32-bit values, because a negative object id may arrive in a 64-bit lparam with or
  // without sign extension. Other ids get default handling, which differs by window: the edit is
  // subclassed, the arrows have a class of their own.
  if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT) || !hwnd()) {
    return window == hwnd() ? DefSubclass(window, WM_GETOBJECT, wparam, lparam)
                            : DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
  }
  EnsureCom();
  // Made once and then shared by the edit and the arrows; the reference from new is the one that
  // DropAccessible releases.
  if (!accessible_) accessible_ = new SpinAccessible(this);
  // __uuidof: mingw-w64's oleacc library has IID_IAccessible as code, not as data.
  return LresultFromObject(__uuidof(IAccessible), wparam, accessible_);
}

void SpinEdit::DropAccessible() {
  if (!accessible_) return;
  SpinAccessible* object = accessible_;
  // Cleared before the disconnection, so a nested call finds nothing to drop a second time.
  accessible_ = nullptr;
  object->Disconnect();
  object->Release();
}

void SpinEdit::Create(HWND parent, int id, int buttons_id, const Rect96& bounds, int min_value,
                      int max_value, int value) {
  // Detach clears label_, so the label is saved here and set again once the new windows exist.
  const HWND label = label_;  // kept when created again
  if (hwnd()) {               // created again: the old windows go
    HWND old = hwnd();
    Detach();
    if (IsWindow(old)) DestroyWindow(old);
  }
  // Bounds given in reverse are swapped (6 and 1 become 1..6), as std::clamp needs its low bound
  // first.
  min_ = std::min(min_value, max_value);
  max_ = std::max(min_value, max_value);
  const std::wstring text = std::to_wstring(std::clamp(value, min_, max_));
  RegisterTextEditClass();
  // The first text is passed at creation, before the parent is subclassed, so it does not run
  // on_change. WS_CLIPCHILDREN keeps the edit from painting over the arrows.
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, kTextEditClass, text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | ES_AUTOHSCROLL,
                              bounds.left, bounds.top, bounds.width, bounds.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              Application::Instance(), nullptr);
  Attach(edit, id, bounds);
  if (!edit) return;
  parent_ = parent;
  SetSubclass(edit, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  // The edit tells its parent of every change of its text (EN_CHANGE): the
  // parent is watched for that one notification, the rest passes on untouched.
  SetSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this),
              reinterpret_cast<DWORD_PTR>(this));
  RegisterArrowsClass(ButtonsProc);
  // Passes this object through lpCreateParams, where ButtonsProc picks it up. The size is zero
  // until LayOutArrows sets it.
  buttons_ = CreateWindowExW(0, kArrowsClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, edit,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons_id)),
                             Application::Instance(), this);
  // Laid out for 96 dpi for now; Place repeats it with the real dpi.
  LayOutArrows(96);
  if (label) SetLabel(label);
}

int SpinEdit::Value() const { return ParseInteger(Text()).value_or(min_); }

void SpinEdit::SetValue(int value) {
  if (!hwnd()) return;
  const std::wstring text = std::to_wstring(std::clamp(value, min_, max_));
  // Compares texts, not numbers: "07" is rewritten to "7", while an equal text is left alone and
  // so sends no EN_CHANGE.
  if (text != Text()) SetText(text);
}

void SpinEdit::Step(int delta) {
  // Added in long long because a typed value may already be INT_MAX. Clamping follows the step:
  // with bounds 1..6 and a typed "9", Down gives 8 and then 6.
  const long long next = static_cast<long long>(Value()) + delta;
  SetValue(static_cast<int>(std::clamp<long long>(next, min_, max_)));
}

void SpinEdit::Place(UINT dpi, HFONT font) {
  Control::Place(dpi, font);
  LayOutArrows(dpi);
}

void SpinEdit::LayOutArrows(UINT dpi) {
  // Either window may be missing, before Create or after the arrows are destroyed.
  if (!hwnd() || !buttons_) return;
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int width = Scale(kButtonWidth, dpi);
  // At the client's right edge; wider than the client (as at 17 px), it hangs
  // over the border on the left, where the edit clips it.
  SetWindowPos(buttons_, nullptr, client.right - width, 0, width, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Set after the font: WM_SETFONT resets the margins.
  const int right_margin = std::min<int>(width, client.right);
  SendMessageW(hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, right_margin));
  InvalidateRect(buttons_, nullptr, TRUE);
}

// Filters WM_CHAR, where Ctrl with a letter arrives as a control code. Pasted text does not pass
// through here, so ParseInteger still has to cope with any text.
bool SpinEdit::IsAllowedCharacter(wchar_t character) const {
  if (character >= L'0' && character <= L'9') return true;
  if (character == L'+' || character == L'-') return true;
  switch (character) {
    case VK_BACK:  // Backspace
    case 0x01:     // Ctrl+A
    case 0x03:     // Ctrl+C
    case 0x16:     // Ctrl+V
    case 0x18:     // Ctrl+X
    case 0x1A:     // Ctrl+Z
      return true;
    default:
      break;
  }
  // The separator may be typed although it makes the text no integer: "1,5" then reads as the
  // minimum.
  return CurrentDecimalSeparator().find(character) != std::wstring::npos;
}

LRESULT CALLBACK SpinEdit::EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SpinEdit*>(data);
  if (message == WM_NCDESTROY) {
    // The edit is going while this object lives on, for example when its parent is destroyed, so
    // all hooks go now.
    self->Detach();
    return DefSubclass(window, message, wparam, lparam);
  }
  // Stays 0 for the caller when OnEdit does not return normally.
  LRESULT result = 0;
  Guard(self->parent_, [&] { result = self->OnEdit(window, message, wparam, lparam); });
  return result;
}

LRESULT SpinEdit::OnEdit(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // The edit's own answer is kept and added to. The lparam is null when the dialog asks in
      // general and not about one message.
      LRESULT code = DefSubclass(window, message, wparam, lparam);
      code |= DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Enter comes here (and is refused) rather than pressing a default button.
      const auto* pending = reinterpret_cast<const MSG*>(lparam);
      if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) {
        Step(wparam == VK_UP ? 1 : -1);
        // Not passed on, or the edit would also move its caret.
        return 0;
      }
      break;
    case WM_CHAR:
      if (!IsAllowedCharacter(static_cast<wchar_t>(wparam))) {
        if (beep) beep();
        return 0;
      }
      break;
    case WM_GETOBJECT:
      return OnGetObject(window, wparam, lparam);
    case WM_SETFOCUS:
      focused_ = true;
      break;
    case WM_KILLFOCUS: {
      focused_ = false;
      // The edit finishes losing the focus before its text is rewritten. With bounds 1..6, "9"
      // becomes "6", while "" or "-" is no integer and stays as typed.
      const LRESULT result = DefSubclass(window, message, wparam, lparam);
      const std::optional<int> value = ParseInteger(Text());
      if (value && (*value < min_ || *value > max_)) SetValue(*value);
      return result;
    }
    default:
      break;
  }
  return DefSubclass(window, message, wparam, lparam);
}

LRESULT CALLBACK SpinEdit::ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SpinEdit*>(data);
  // The parent gets WM_COMMAND from its other controls too, so the sender's handle must match. The
  // message still goes on to the parent after on_change.
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
      reinterpret_cast<HWND>(lparam) == self->hwnd()) {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, self->hwnd(), OBJID_CLIENT, CHILDID_SELF);
    if (self->on_change) Guard(window, [&] { self->on_change(); });
  } else if (message == WM_NCDESTROY) {
    RemoveSubclass(window, ParentProc, reinterpret_cast<UINT_PTR>(self));
  }
  return DefSubclass(window, message, wparam, lparam);
}

LRESULT CALLBACK SpinEdit::ButtonsProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    // Stored at the first chance; messages before this, and those after Detach zeroes it, take the
    // default path below.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<SpinEdit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = 0;
  Guard(self->parent_, [&] { result = self->OnButtons(window, message, wparam, lparam); });
  return result;
}

LRESULT SpinEdit::OnButtons(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      RECT client{};
      GetClientRect(window, &client);
      // The short keeps the sign of the coordinate, which HIWORD alone would lose.
      const int y = static_cast<short>(HIWORD(lparam));
      // With a client 21 px high the split is at 10: rows 0 to 9 step up, 10 to 20 step down,
      // matching the halves in PaintArrows.
      Press(y < client.bottom / 2 ? 1 : -1);
      return 0;
    }
    case WM_LBUTTONUP:
      StopRepeating();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != window) {
        // The capture has already gone to another window; clearing the flag first keeps
        // StopRepeating from releasing it there.
        captured_ = false;
        StopRepeating();
      }
      return 0;
    case WM_TIMER:
      if (wparam == kRepeatTimer) {
        // Each tick is used once: the timer is killed here and set again by RepeatStep, so the
        // long first delay can give way to the short one.
        KillRepeatTimer();
        if (timer_armed_) RepeatStep(kRepeatMs);  // not a late tick of a stopped repetition
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintArrows(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased; PaintArrows copies a full picture over it, which avoids
      // flicker.
      return 1;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
      // The kept bitmaps show the old theme or colours, so the next paint must draw them anew.
      DropArrowLooks();
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_MOUSEACTIVATE:
      // A click here does not activate anything by itself; Press moves the focus to the edit.
      return MA_NOACTIVATE;
    case WM_GETOBJECT:  // the arrows read as the spin they belong to
      return OnGetObject(window, wparam, lparam);
    case WM_NCDESTROY:
      // Killed while buttons_ is still set, as KillRepeatTimer needs the handle. The null set
      // below tells RepeatStep that the window went during a step.
      KillRepeatTimer();
      DropArrowLooks();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      buttons_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The first step is taken at once, on the press, and the timer takes over after kFirstRepeatMs.
// The held state is set before that step, because RepeatStep does nothing with a zero delta.
void SpinEdit::Press(int delta) {
  StopRepeating();
  if (!focused_) SetFocus(hwnd());
  repeat_delta_ = pressed_ = delta;
  SetCapture(buttons_);
  captured_ = true;
  InvalidateRect(buttons_, nullptr, FALSE);
  RepeatStep(kFirstRepeatMs);
}

void SpinEdit::RepeatStep(UINT next_ms) {
  // No timer runs while the step's on_change does: a fault's error box runs a
  // message loop of its own, where a timer would step (and fault) again.
  KillRepeatTimer();
  timer_armed_ = false;
  if (repeat_delta_ == 0) return;
  // The count is compared around the step, because Guard reports a fault without passing it to
  // this caller.
  const unsigned faults = FaultCount();
  Step(repeat_delta_);
  if (!buttons_) return;  // destroyed by on_change
  if (FaultCount() != faults) {
    StopRepeating();
    return;
  }
  // on_change may have led to StopRepeating, for instance through a lost capture, and then no new
  // timer may start.
  if (repeat_delta_ != 0) {
    // Both flags follow the result: if SetTimer fails, no timer counts as set and the repetition
    // simply ends.
    timer_armed_ = timer_set_ = SetTimer(buttons_, kRepeatTimer, next_ms, nullptr) != 0;
  }
}

void SpinEdit::StopRepeating() {
  const bool was_pressed = pressed_ != 0;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters this method again.
  // Calling it with nothing held is harmless.
  repeat_delta_ = pressed_ = 0;
  timer_armed_ = false;
  if (!buttons_) return;
  KillRepeatTimer();
  if (was_pressed) InvalidateRect(buttons_, nullptr, FALSE);
  if (captured_) {
    captured_ = false;
    ReleaseCapture();  // WM_CAPTURECHANGED comes back: nothing to do
  }
}

void SpinEdit::KillRepeatTimer() {
  // Each call is a trip to the window server under wine: only a timer that is set.
  if (timer_set_ && buttons_) KillTimer(buttons_, kRepeatTimer);
  timer_set_ = false;
}

void SpinEdit::PaintArrows(HDC dc) {
  // Drawn in the part the edit shows: the arrows may hang over its border.
  RECT area{};
  GetClientRect(buttons_, &area);
  RECT shown{};
  GetClientRect(hwnd(), &shown);
  // Brings the edit's client into the arrows' coordinates. With a client 13 px wide and arrows of
  // 15, the arrows start at -2, so the shown part is 2 to 15 and the picture is 13 px wide.
  MapWindowPoints(hwnd(), buttons_, reinterpret_cast<POINT*>(&shown), 2);
  IntersectRect(&area, &area, &shown);
  if (IsRectEmpty(&area)) return;
  // Each of the three looks (none pressed, up, down) is drawn once for the
  // area's size and kept: the theme's parts cost far more to draw than to copy,
  // and a step draws the arrows twice (pressed, then released).
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width != arrows_size_.cx || height != arrows_size_.cy) DropArrowLooks();
  // Set after the drop, which resets it to zero.
  arrows_size_ = {width, height};
  const int look = pressed_ > 0 ? 1 : pressed_ < 0 ? 2 : 0;
  // The DC is kept too: making one asks the window server about the displays.
  if (!looks_dc_) looks_dc_ = CreateCompatibleDC(dc);
  HDC memory = looks_dc_;
  if (!memory) return;
  if (!arrow_looks_[look]) {
    // Made from the paint DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours.
    arrow_looks_[look] = CreateCompatibleBitmap(dc, width, height);
    if (!arrow_looks_[look]) return;
    const HGDIOBJ old = SelectObject(memory, arrow_looks_[look]);
    // For an odd height the lower arrow gets the spare row: 21 px split into 10 and 11.
    RECT up{0, 0, width, height / 2}, down{0, height / 2, width, height};
    // OpenThemeData returns null when visual styles are off; the classic scroll arrows are drawn
    // then.
    if (HTHEME theme = OpenThemeData(buttons_, L"SPIN")) {
      DrawThemeBackground(theme, memory, SPNP_UP, look == 1 ? UPS_PRESSED : UPS_NORMAL, &up,
                          nullptr);
      DrawThemeBackground(theme, memory, SPNP_DOWN, look == 2 ? DNS_PRESSED : DNS_NORMAL, &down,
                          nullptr);
      CloseThemeData(theme);
    } else {
      DrawFrameControl(memory, &up, DFC_SCROLL, DFCS_SCROLLUP | (look == 1 ? DFCS_PUSHED : 0));
      DrawFrameControl(memory, &down, DFC_SCROLL, DFCS_SCROLLDOWN | (look == 2 ? DFCS_PUSHED : 0));
    }
    // Deselected again, because a bitmap still selected into a DC cannot be deleted by
    // DropArrowLooks.
    SelectObject(memory, old);
  }
  const HGDIOBJ old = SelectObject(memory, arrow_looks_[look]);
  BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
}

// Leaves everything null and the size zero, so it can be called repeatedly and the next paint
// builds the DC and the needed look again.
void SpinEdit::DropArrowLooks() {
  for (HBITMAP& bitmap : arrow_looks_) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (looks_dc_) DeleteDC(looks_dc_);
  looks_dc_ = nullptr;
  arrows_size_ = {0, 0};
}

}  // namespace win32
