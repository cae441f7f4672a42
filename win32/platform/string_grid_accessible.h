// GridAccessible: the MSAA object of a StringGrid (its OBJID_CLIENT), what a
// screen reader or a test in another process reads the cells through.
//
// The table (CHILDID_SELF): role ROLE_SYSTEM_TABLE, name the grid's
// AccessibleName(), state focusable (focused while the grid or its editor has
// the focus), location the grid's client area on the screen, parent the
// window's standard object (OBJID_WINDOW). Its rows * cols children are simple
// elements (get_accChild answers S_FALSE): child id 1 + cols * row + column,
// role ROLE_SYSTEM_CELL, name the cell's text exactly ("" for an empty cell,
// never a null BSTR); a value cell is focusable and selectable, selected inside
// the selection and focused where it is the current cell of a focused grid; a
// fixed cell is read-only. accLocation gives a cell's rectangle on the screen,
// accHitTest the cell under a screen point (CHILDID_SELF on the lines and the
// empty area), accNavigate moves between neighbours (left/right/up/down,
// next/previous in id order, first/last child of the table), get_accFocus the
// current cell while the grid has the focus, get_accSelection the selected
// cells (one id, or an IEnumVARIANT of them), accSelect takes the focus and
// the selection. No value, description, help, shortcut or default action
// (DISP_E_MEMBERNOTFOUND); the IDispatch methods answer E_NOTIMPL.
//
// The grid keeps one reference and calls Disconnect when it goes: the object
// lives on for its clients, and every call after that answers RPC_E_DISCONNECTED
// (AddRef, Release and QueryInterface still work).
// Example: a 2 x 7 grid with Cell(0, 1) == L"Мощность, кВт": get_accChildCount gives
// 14, get_accName of child 1 + 2*1 + 0 == 3 gives L"Мощность, кВт".
#pragma once

#include <oleacc.h>
#include <windows.h>

#include "win32/platform/com_object.h"

namespace win32 {

class StringGrid;

class GridAccessible final : public AccessibleObject {
 public:
  GridAccessible(StringGrid* grid, HWND hwnd);  // one reference, the caller's

  // The grid is gone: no call reaches it any more; remote clients are cut off.
  void Disconnect();
  bool connected() const { return grid_ != nullptr; }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override;
  STDMETHODIMP get_accChildCount(long* count) override;
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** dispatch) override;
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override;
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override;
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override;
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  STDMETHODIMP get_accFocus(VARIANT* child) override;
  STDMETHODIMP get_accSelection(VARIANT* children) override;
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override;
  STDMETHODIMP accSelect(long flags, VARIANT child) override;
  STDMETHODIMP accLocation(long* left, long* top, long* width, long* height,
                           VARIANT child) override;
  STDMETHODIMP accNavigate(long direction, VARIANT start, VARIANT* end) override;
  STDMETHODIMP accHitTest(long x, long y, VARIANT* child) override;
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
  STDMETHODIMP put_accName(VARIANT child, BSTR name) override;
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override;

 private:
  ~GridAccessible() = default;

  // The child id a VARIANT names: CHILDID_SELF, 1..count, or -1 when it names nothing.
  long ChildOf(const VARIANT& child) const;
  long Count() const;
  bool IsFocused() const;

  StringGrid* grid_;
  HWND hwnd_;
};

}  // namespace win32
