// The one-line edit of the Windows head (window class kTextEditClass): the
// system's single-line EDIT as its users see it (the same messages, keys,
// mouse, notifications, colours, pixels and accessible object), with every
// step costing what changes and what is in sight, never the whole text: a text
// of millions of characters is set, painted, focused and scrolled through as
// quickly as a short one.
//
//   RegisterTextEditClass();
//   HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, kTextEditClass, L"1000",
//                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 16, 48, 121,
//                               21, form, reinterpret_cast<HMENU>(1003), Application::Instance(),
//                               nullptr);
//   SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // any length
//   WindowText(edit) == L"1000"
//
// What it answers, as EDIT does for one line:
// - text: WM_SETTEXT (EN_UPDATE and EN_CHANGE follow, the caret goes to the
//   start, undo and the modified flag are cleared), WM_GETTEXT,
//   WM_GETTEXTLENGTH, EM_GETLINE, EM_LINELENGTH, EM_REPLACESEL (undoable when
//   wParam says so), EM_SETLIMITTEXT / EM_LIMITTEXT (0: no limit; the limit is
//   30000 characters until set and holds for what the user types and pastes and
//   for EM_REPLACESEL, not for WM_SETTEXT), EM_GETLIMITTEXT, EM_GETMODIFY /
//   EM_SETMODIFY, EM_GETLINECOUNT (1), EM_LINEINDEX (0),
//   EM_GETFIRSTVISIBLELINE (0), EM_LINEFROMCHAR (0);
// - selection: EM_GETSEL / EM_SETSEL (start -1: no selection, end -1: the end
//   of the text; the caret stands at the end given), EM_SCROLLCARET;
// - one level of undo: EM_CANUNDO, EM_UNDO / WM_UNDO (an undo is undone by the
//   next), EM_EMPTYUNDOBUFFER; typing runs merge into one step;
// - the clipboard: WM_CUT, WM_COPY, WM_PASTE (the first line of the text on the
//   clipboard), WM_CLEAR;
// - looks: WM_SETFONT / WM_GETFONT (the margins follow the font, as
//   EC_USEFONTINFO), EM_SETMARGINS / EM_GETMARGINS, EM_GETRECT, EM_POSFROMCHAR,
//   EM_CHARFROMPOS, EM_SETREADONLY (ES_READONLY);
// - the parent gets WM_COMMAND with the control's ID: EN_UPDATE and EN_CHANGE
//   for each change, EN_SETFOCUS / EN_KILLFOCUS, EN_MAXTEXT when the limit cut
//   an insertion; WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only or disabled)
//   for its colours;
// - keys: characters (WM_CHAR; Ctrl+A selects all, Ctrl+C/X/V/Z), Backspace,
//   Delete (Shift: cut, Ctrl: to the end), Left/Right (Ctrl: by words),
//   Home/End, Shift extending the selection, Ctrl/Shift+Insert; Enter and
//   Escape beep; WM_GETDLGCODE: DLGC_WANTCHARS | DLGC_HASSETSEL |
//   DLGC_WANTARROWS;
// - mouse: a click places the caret (Shift: extends), a drag selects and
//   scrolls past the edges, a double click selects a word, the right button
//   opens the edit menu (in Russian);
// - WM_GETOBJECT: the system's accessible object for an edit.
// A surrogate pair is one character for the caret, Backspace and Delete.
// Out of memory on an insertion: a beep, and the text stays as it was.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr wchar_t kTextEditClass[] = L"CalcTextEdit";

// Registers the class for this module (once; later calls do nothing). False
// when it could not be registered.
bool RegisterTextEditClass();

}  // namespace win32
