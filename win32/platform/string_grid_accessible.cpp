/*
 * Answers accessibility queries about a grid by turning child ids into cell positions and asking
 * the live StringGrid for text, selection and rectangles; nothing about the cells is cached here.
 * The usual order in a method is to check the out pointer, empty it, answer RPC_E_DISCONNECTED
 * once the grid pointer is null, and only then pass the child VARIANT through ChildOf. Disconnect
 * clears that pointer, so an object still held by clients stops reaching the grid. Ids run from 1
 * in row order, so (id - 1) % cols is the column and (id - 1) / cols the row throughout.
 */
#include "win32/platform/string_grid_accessible.h"

#include <vector>

#include "win32/platform/string_grid.h"

namespace win32 {
namespace {

constexpr HRESULT kGone = RPC_E_DISCONNECTED;

void SetEmpty(VARIANT* v) {
  VariantInit(v);
  v->vt = VT_EMPTY;
}
void SetI4(VARIANT* v, long value) {
  VariantInit(v);
  v->vt = VT_I4;
  v->lVal = value;
}

// An enumeration of child ids (VT_I4), what get_accSelection answers for more
// than one selected cell.
class ChildEnum final : public ComObject<IEnumVARIANT> {
 public:
  explicit ChildEnum(std::vector<long> ids, size_t next = 0) : ids_(std::move(ids)), next_(next) {}

  // Hands out up to `count` ids from the current position. With three ids and the position at 2,
  // Next(2) gives one item and S_FALSE, which tells the client the list has ended. A null array is
  // accepted only for a count of 0.
  STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (!items && count) return E_POINTER;
    ULONG given = 0;
    while (given < count && next_ < ids_.size()) SetI4(&items[given++], ids_[next_++]);
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  // The count is compared with what is left instead of being added first, so next_ stays within
  // ids_.size(). With five ids at position 3, Skip(4) stops at 5 and answers S_FALSE.
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = ids_.size() - next_;
    next_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    next_ = 0;
    return S_OK;
  }
  // The copy gets its own ids and the present position, so the two enumerations then advance
  // independently.
  STDMETHODIMP Clone(IEnumVARIANT** copy) override {
    if (!copy) return E_POINTER;
    *copy = new (std::nothrow) ChildEnum(ids_, next_);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Private, so outside code can neither delete the object nor put it on the stack; it is let go
  // through its references.
  ~ChildEnum() = default;
  std::vector<long> ids_;
  size_t next_;
};

}  // namespace

GridAccessible::GridAccessible(StringGrid* grid, HWND hwnd) : grid_(grid), hwnd_(hwnd) {}

// The pointers are cleared before the remote clients are cut off, so a call that arrives meanwhile
// already finds the grid gone. A second Disconnect returns at once.
void GridAccessible::Disconnect() {
  if (!grid_) return;
  grid_ = nullptr;
  hwnd_ = nullptr;
  // Drops the references the stubs of remote clients hold (nothing where the
  // object was never marshalled or COM is not initialised here).
  AddRef();
  // The reference taken just above keeps this object alive while the stubs release theirs;
  // otherwise the last of those releases could delete it in the middle of this method.
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
  Release();
}

// Also the highest valid child id. Fixed cells are counted too, and get_accState and accSelect
// tell them apart with IsFixed.
long GridAccessible::Count() const {
  return static_cast<long>(grid_->settings().cols) * grid_->settings().rows;
}

// Reads the grid's settings for a cell id, so callers check grid_ first. In a grid of 2 columns
// and 7 rows id 14 is accepted and 15 gives -1. Callers that also serve the table reject id < 0;
// those that need a cell reject id <= 0.
long GridAccessible::ChildOf(const VARIANT& child) const {
  if (child.vt != VT_I4) return -1;
  if (child.lVal == CHILDID_SELF) return CHILDID_SELF;
  return child.lVal >= 1 && child.lVal <= Count() ? child.lVal : -1;
}

// The cell editor is a child window of the grid, so focus in a direct child counts as the grid's.
// GetFocus sees only the calling thread's input queue, so this has to run on the grid's thread.
bool GridAccessible::IsFocused() const {
  const HWND focus = GetFocus();
  return focus && (focus == hwnd_ || GetParent(focus) == hwnd_);
}

STDMETHODIMP GridAccessible::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!grid_) return kGone;
  return AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                    reinterpret_cast<void**>(parent));
}

STDMETHODIMP GridAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!grid_) return kGone;
  *count = Count();
  return S_OK;
}

STDMETHODIMP GridAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id <= 0) return E_INVALIDARG;
  return S_FALSE;  // a cell is a simple element of the table
}

STDMETHODIMP GridAccessible::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id < 0) return E_INVALIDARG;
  // With 2 columns, id 3 leaves 2 after the subtraction: column 2 % 2 = 0, row 2 / 2 = 1.
  const std::wstring& text = id == CHILDID_SELF ? grid_->AccessibleName()
                                                : grid_->Cell((id - 1) % grid_->settings().cols,
                                                              (id - 1) / grid_->settings().cols);
  *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // An empty text still gives a non-null BSTR of length zero, so null here can only mean that the
  // allocation failed.
  return *name ? S_OK : E_OUTOFMEMORY;
}

// What the cells do not have: value, description, help, shortcut, default action.
STDMETHODIMP GridAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!grid_) return kGone;
  // The description, help, shortcut and default action getters forward here, so they share this
  // distinction: a bad child is the caller's error, a valid one merely lacks the property.
  return ChildOf(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP GridAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return get_accValue(child, description);
}

STDMETHODIMP GridAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  SetEmpty(role);
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id < 0) return E_INVALIDARG;
  SetI4(role, id == CHILDID_SELF ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_CELL);
  return S_OK;
}

STDMETHODIMP GridAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  SetEmpty(state);
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id < 0) return E_INVALIDARG;
  const bool focused = IsFocused();
  long flags = 0;
  if (id == CHILDID_SELF) {
    flags = STATE_SYSTEM_FOCUSABLE;
    if (focused) flags |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(hwnd_)) flags |= STATE_SYSTEM_INVISIBLE;
  } else {
    const int cols = grid_->settings().cols;
    const int column = (id - 1) % cols, row = (id - 1) / cols;
    if (grid_->IsFixed(column, row)) {
      flags = STATE_SYSTEM_READONLY;
    } else {
      flags = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
      const CellRange s = grid_->Selection();
      // The selection's right and bottom are inclusive, as in the loops of get_accSelection.
      if (column >= s.left && column <= s.right && row >= s.top && row <= s.bottom) {
        flags |= STATE_SYSTEM_SELECTED;
      }
      if (focused && column == grid_->CurrentCol() && row == grid_->CurrentRow()) {
        flags |= STATE_SYSTEM_FOCUSED;
      }
    }
    // Both rectangles are in client coordinates. A cell counts as off screen only when it shares
    // no area with the client rectangle; a partly visible one does not.
    RECT client, cell = grid_->CellRect(column, row), shown;
    GetClientRect(hwnd_, &client);
    if (!IntersectRect(&shown, &client, &cell)) flags |= STATE_SYSTEM_OFFSCREEN;
  }
  SetI4(state, flags);
  return S_OK;
}

STDMETHODIMP GridAccessible::get_accHelp(VARIANT child, BSTR* help) {
  return get_accValue(child, help);
}

STDMETHODIMP GridAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (topic) *topic = 0;
  return get_accValue(child, file);
}

STDMETHODIMP GridAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return get_accValue(child, shortcut);
}

STDMETHODIMP GridAccessible::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  SetEmpty(child);
  if (!grid_) return kGone;
  if (!IsFocused()) return S_FALSE;
  // The inverse of the id split: with 2 columns, row 3 and column 1 give 1 + 2 * 3 + 1 = 8.
  SetI4(child, 1 + grid_->settings().cols * grid_->CurrentRow() + grid_->CurrentCol());
  return S_OK;
}

// Has three kinds of answer: S_FALSE with VT_EMPTY for no cell, a plain VT_I4 for one, and an
// enumerator for several. A range whose right or bottom lies before its start yields no ids and
// takes the first way.
STDMETHODIMP GridAccessible::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  SetEmpty(children);
  if (!grid_) return kGone;
  const CellRange s = grid_->Selection();
  const int cols = grid_->settings().cols;
  std::vector<long> ids;
  for (int row = s.top; row <= s.bottom; ++row) {
    for (int column = s.left; column <= s.right; ++column) ids.push_back(1 + cols * row + column);
  }
  if (ids.empty()) return S_FALSE;
  if (ids.size() == 1) {
    SetI4(children, ids.front());
    return S_OK;
  }
  auto* list = new (std::nothrow) ChildEnum(std::move(ids));
  if (!list) return E_OUTOFMEMORY;
  // The type is set only once the list exists, so running out of memory leaves the VARIANT empty
  // and the caller has nothing to release.
  children->vt = VT_UNKNOWN;
  children->punkVal = list;  // the reference made with it goes to the caller
  return S_OK;
}

STDMETHODIMP GridAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return get_accValue(child, action);
}

// Either accepted flag makes the cell current; SELFLAG_TAKEFOCUS additionally moves the keyboard
// focus first. Other flags, such as those that extend or add to a selection, are refused. The
// fixed-cell test comes before the flag test, so a fixed cell answers S_FALSE whatever the flags.
STDMETHODIMP GridAccessible::accSelect(long flags, VARIANT child) {
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id <= 0) return E_INVALIDARG;
  const int cols = grid_->settings().cols;
  const int column = (id - 1) % cols, row = (id - 1) / cols;
  if (grid_->IsFixed(column, row)) return S_FALSE;
  constexpr long kKnown = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION;
  if (flags == 0 || (flags & ~kKnown) != 0) return E_INVALIDARG;
  if (flags & SELFLAG_TAKEFOCUS) SetFocus(hwnd_);
  grid_->SetCurrentCell(column, row);
  return S_OK;
}

STDMETHODIMP GridAccessible::accLocation(long* left, long* top, long* width, long* height,
                                         VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  if (!grid_) return kGone;
  const long id = ChildOf(child);
  if (id < 0) return E_INVALIDARG;
  RECT r;
  if (id == CHILDID_SELF) {
    GetClientRect(hwnd_, &r);
  } else {
    const int cols = grid_->settings().cols;
    r = grid_->CellRect((id - 1) % cols, (id - 1) / cols);
  }
  // The rectangle is mapped from client to screen coordinates as its two corner points, so the
  // size has to be taken from the mapped values.
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

// Works out the target id in `to`, where 0 means there is no neighbour and ends in S_FALSE. In a
// grid of 2 columns and 7 rows, from id 4 (column 1, row 1), right gives 0, down gives 6 and next
// gives 5.
STDMETHODIMP GridAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  SetEmpty(end);
  if (!grid_) return kGone;
  const long id = ChildOf(start);
  if (id < 0) return E_INVALIDARG;
  const long count = Count();
  const int cols = grid_->settings().cols, rows = grid_->settings().rows;
  long to = 0;
  if (id == CHILDID_SELF) {
    if (direction == NAVDIR_FIRSTCHILD) to = 1;
    if (direction == NAVDIR_LASTCHILD) to = count;
    if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) {
      // The table's siblings are the window object's to tell.
      return direction >= NAVDIR_UP && direction <= NAVDIR_PREVIOUS ? S_FALSE : E_INVALIDARG;
    }
  } else {
    const int column = (id - 1) % cols, row = (id - 1) / cols;
    switch (direction) {
      // Next and previous run through the ids and so cross from one row to another, while left and
      // right stop at the row's ends.
      case NAVDIR_NEXT:
        to = id < count ? id + 1 : 0;
        break;
      case NAVDIR_PREVIOUS:
        to = id > 1 ? id - 1 : 0;
        break;
      case NAVDIR_LEFT:
        to = column > 0 ? id - 1 : 0;
        break;
      case NAVDIR_RIGHT:
        to = column + 1 < cols ? id + 1 : 0;
        break;
      case NAVDIR_UP:
        to = row > 0 ? id - cols : 0;
        break;
      case NAVDIR_DOWN:
        to = row + 1 < rows ? id + cols : 0;
        break;
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        return S_FALSE;  // a cell has no children
      default:
        return E_INVALIDARG;
    }
  }
  if (to <= 0) return S_FALSE;
  SetI4(end, to);
  return S_OK;
}

STDMETHODIMP GridAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  SetEmpty(child);
  if (!grid_) return kGone;
  POINT p{x, y};
  ScreenToClient(hwnd_, &p);
  RECT client;
  GetClientRect(hwnd_, &client);
  if (!PtInRect(&client, p)) return S_FALSE;
  const int cols = grid_->settings().cols, rows = grid_->settings().rows;
  // A column takes its width plus one pixel of grid line: with a width of 50 the step is 51, and x
  // = 120 falls in column 2. The client test above has already excluded negative coordinates,
  // which division would round towards cell 0.
  const int column = p.x / (grid_->ColWidth() + 1), row = p.y / (grid_->RowHeight() + 1);
  if (column < cols && row < rows) {
    const RECT cell = grid_->CellRect(column, row);
    // The cell's own rectangle has the last word, so a point on a line next to the cell falls
    // through to the table.
    if (PtInRect(&cell, p)) {
      SetI4(child, 1 + cols * row + column);
      return S_OK;
    }
  }
  SetI4(child, CHILDID_SELF);
  return S_OK;
}

STDMETHODIMP GridAccessible::accDoDefaultAction(VARIANT child) {
  if (!grid_) return kGone;
  return ChildOf(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

// Names and values cannot be set through this object; a disconnected one still reports that first.
STDMETHODIMP GridAccessible::put_accName(VARIANT, BSTR) { return grid_ ? E_NOTIMPL : kGone; }
STDMETHODIMP GridAccessible::put_accValue(VARIANT, BSTR) { return grid_ ? E_NOTIMPL : kGone; }

}  // namespace win32
