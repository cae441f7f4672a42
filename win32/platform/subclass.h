// Subclassing a window: a procedure of ours sees each of its messages first and
// hands what it does not take on with DefSubclass, down to the procedure the
// window had. The functions take and call the same SUBCLASSPROC as the common
// controls' SetWindowSubclass, DefSubclassProc and RemoveWindowSubclass, but
// keep the layers in the process's own memory: those look them up in a window
// property, a call to the window server for every message under wine, which a
// spin step (some forty messages through subclassed windows) pays in
// milliseconds.
//
// Example:
//   LRESULT CALLBACK NoBeep(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
//     if (m == WM_CHAR && wp == L'\r') return 0;     // Enter taken
//     return DefSubclass(w, m, wp, lp);              // the rest: the edit as it was
//   }
//   SetSubclass(edit, NoBeep, 1, 0);
//
// A window may carry several layers (the last set sees a message first); a
// layer is one procedure and id, set again it only takes the new data. A layer
// may be removed at any time, from its own procedure too; the window's last
// message (WM_NCDESTROY) goes through every layer, then the window gets its own
// procedure back. All calls come from the window's own thread.
#pragma once

#include <windows.h>
// (commctrl.h needs the types of windows.h)
#include <commctrl.h>

namespace win32 {

// False if the window is not this thread's (or no procedure could be set).
bool SetSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
// False if there was no such layer.
bool RemoveSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
// Only from inside a layer's procedure: the message for the layers below it.
LRESULT DefSubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win32
