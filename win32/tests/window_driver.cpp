// win32_window_driver: drives a calculator program from outside its process, as
// an automation script or a screen reader does. It starts the program, waits
// for its main window (by class name and the child's process id), then reads
// commands from its standard input, one a line, and answers each with zero or
// more lines and a line "." (UTF-8, "\n"); a failed command answers a line
// starting "error:" before the ".".
//   window_driver.exe TBrinForm brinapp.exe
//   > get 1004          < 10            (WM_GETTEXT; ID 0 is the main window)
//   > set 1003 абв      (WM_SETTEXT)    > click 1002   (BM_CLICK, sent)
//   > post-click 1002   (BM_CLICK, posted: for a click that opens a box)
//   > key 1007 up       (WM_KEYDOWN and WM_KEYUP sent; up, down, return)
//   > wait 1006 text    (until the text is that, 30 s; answers the text)
//   > rect 1004         < 108 204 229 225  (the window's screen rectangle)
//   > grid              < table 14, then "ID cell NAME" for ids 1..14
//   > acc 1007          < what a screen reader reads of the control's
//                         OBJID_CLIENT: "role spinbutton", "name 50 % Группа № 1",
//                         "value 1", "description 1 – 6", "children 0" ("(none)"
//                         for a property it does not have)
//   > acc-list          < "ID CLASS ROLE NAME" for every window in the main window
//                         (a label without an ID has 0), in z-order
//   > wait-box          < the box's title, then its text; presses OK
//   > wait-exit         < exit 0        > close (WM_CLOSE, then wait-exit)
// A control is found among all the main window's descendants by its ID (the
// spin's arrows, 1008, are a child of its edit). The driver's own exit status
// is 0 when every command succeeded, 1 otherwise.
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// How long a wait for the program lasts; generous, for a loaded machine: a
// program's first start in a new prefix has taken over 30 s there. The scripts
// wait 120 s for an answer.
constexpr DWORD kTimeoutMs = 90000;

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

void Line(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// The text of a window in another process (WM_GETTEXT is marshalled).
std::wstring TextOf(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

struct Search {
  DWORD process;
  const wchar_t* class_name;  // null: any
  bool visible;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process) return TRUE;
  if (search->class_name && ClassOf(window) != search->class_name) return TRUE;
  if (search->visible && !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTopLevel(DWORD process, const wchar_t* class_name, bool visible) {
  Search search{process, class_name, visible, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct ById {
  int id;
  HWND found;
};

BOOL CALLBACK MatchId(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ById*>(parameter);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

class Driver {
 public:
  Driver(std::wstring class_name, PROCESS_INFORMATION process)
      : class_name_(std::move(class_name)), process_(process) {}

  // Waits for the main window; false when the program ends or the time runs out.
  bool WaitForWindow() {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeoutMs) {
      main_ = FindTopLevel(process_.dwProcessId, class_name_.c_str(), true);
      if (main_) return true;
      if (WaitForSingleObject(process_.hProcess, 20) == WAIT_OBJECT_0) return false;
    }
    return false;
  }

  // Runs one command line; false when it failed (its answer says why).
  bool Run(const std::string& line) {
    // The command, the control's ID, and the rest of the line (a text keeps its blanks).
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < 2 && at < line.size()) {
      size_t blank = line.find(' ', at);
      if (blank == std::string::npos) blank = line.size();
      words.push_back(line.substr(at, blank - at));
      at = blank + 1;
    }
    if (words.size() == 2 && at <= line.size()) words.push_back(line.substr(at));
    if (words.empty()) return Fail("empty command");
    const std::string& command = words[0];
    if (command == "wait-exit") return WaitExit();
    if (command == "close") {
      if (!IsWindow(main_)) return Fail("no window");
      PostMessageW(main_, WM_CLOSE, 0, 0);
      return WaitExit();
    }
    if (command == "wait-box") return WaitBox();
    if (command == "grid") return Grid();
    if (command == "acc-list") return AccList();
    if (words.size() < 2) return Fail("no control ID");
    HWND control = Control(std::atoi(words[1].c_str()));
    if (!control) return Fail("no control " + words[1]);
    const std::wstring text = words.size() > 2 ? Widen(words[2]) : L"";
    if (command == "get") {
      Line(Narrow(TextOf(control)));
      return true;
    }
    if (command == "set") {
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return true;
    }
    if (command == "click") {
      SendMessageW(control, BM_CLICK, 0, 0);
      return true;
    }
    if (command == "post-click") {
      PostMessageW(control, BM_CLICK, 0, 0);
      return true;
    }
    if (command == "key") {
      UINT key = 0;
      if (words.size() > 2 && words[2] == "up") key = VK_UP;
      if (words.size() > 2 && words[2] == "down") key = VK_DOWN;
      if (words.size() > 2 && words[2] == "return") key = VK_RETURN;
      if (!key) return Fail("key: up, down or return");
      SendMessageW(control, WM_KEYDOWN, key, 1);
      SendMessageW(control, WM_KEYUP, key, 0xC0000001);
      return true;
    }
    if (command == "wait") {
      const DWORD start = GetTickCount();
      std::wstring now = TextOf(control);
      while (now != text && GetTickCount() - start < kTimeoutMs) {
        Sleep(20);
        now = TextOf(control);
      }
      Line(Narrow(now));
      return now == text || Fail("still \"" + Narrow(now) + "\"");
    }
    if (command == "acc") return Acc(control);
    if (command == "rect") {
      RECT r{};
      GetWindowRect(control, &r);
      Line(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom));
      return true;
    }
    return Fail("unknown command " + command);
  }

 private:
  static bool Fail(const std::string& why) {
    Line("error: " + why);
    return false;
  }

  HWND Control(int id) {
    if (id == 0) return main_;
    ById search{id, nullptr};
    EnumChildWindows(main_, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  bool WaitExit() {
    if (WaitForSingleObject(process_.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
      return Fail("the program is still running");
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    Line("exit " + std::to_string(status));
    return true;
  }

  // The first visible message box of the program: its title, its text (the
  // static control 0xFFFF), then OK pressed and its going awaited.
  bool WaitBox() {
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!box && GetTickCount() - start < kTimeoutMs) {
      box = FindTopLevel(process_.dwProcessId, L"#32770", true);
      if (!box) Sleep(20);
    }
    if (!box) return Fail("no message box");
    Line(Narrow(TextOf(box)));
    Line(Narrow(TextOf(GetDlgItem(box, 0xFFFF))));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    while (IsWindow(box) && GetTickCount() - start < kTimeoutMs) Sleep(20);
    return !IsWindow(box) || Fail("the box stays");
  }

  // The grid's cells through its IAccessible (WM_GETOBJECT, OBJID_CLIENT).
  bool Grid() {
    HWND grid = Control(1005);
    if (!grid) return Fail("no grid");
    IAccessible* table = nullptr;
    const HRESULT got =
        AccessibleObjectFromWindow(grid, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&table));
    if (FAILED(got) || !table) {
      char code[16];
      std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(got));
      return Fail(std::string("AccessibleObjectFromWindow ") + code);
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    long count = 0;
    table->get_accChildCount(&count);
    Line(RoleName(table, self) + " " + std::to_string(count));
    for (long id = 1; id <= count; ++id) {
      VARIANT child{};
      child.vt = VT_I4;
      child.lVal = id;
      BSTR name = nullptr;
      const HRESULT named = table->get_accName(child, &name);
      std::wstring text = name ? std::wstring(name, SysStringLen(name)) : L"";
      if (named != S_OK) text = L"(no name)";
      SysFreeString(name);
      Line(std::to_string(id) + " " + RoleName(table, child) + " " + Narrow(text));
    }
    table->Release();
    return true;
  }

  static std::string RoleName(IAccessible* object, VARIANT child) {
    VARIANT role{};
    if (object->get_accRole(child, &role) != S_OK || role.vt != VT_I4) return "(no role)";
    switch (role.lVal) {
      case ROLE_SYSTEM_TABLE:
        return "table";
      case ROLE_SYSTEM_CELL:
        return "cell";
      case ROLE_SYSTEM_PUSHBUTTON:
        return "pushbutton";
      case ROLE_SYSTEM_TEXT:
        return "text";
      case ROLE_SYSTEM_STATICTEXT:
        return "statictext";
      case ROLE_SYSTEM_SPINBUTTON:
        return "spinbutton";
      case ROLE_SYSTEM_CLIENT:
        return "client";
      case ROLE_SYSTEM_WINDOW:
        return "window";
      default:
        return "role" + std::to_string(role.lVal);
    }
  }

  // A text property of an object: its text, "(none)" when it has none (an
  // answer other than S_OK), "" for an empty one.
  using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
  static std::string PropertyOf(IAccessible* object, TextGetter getter) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT got = (object->*getter)(self, &text);
    const std::string out =
        got == S_OK && text ? Narrow(std::wstring(text, SysStringLen(text))) : "(none)";
    SysFreeString(text);
    return out;
  }

  static IAccessible* ClientObject(HWND window, HRESULT* got) {
    IAccessible* object = nullptr;
    *got = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                      __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(*got)) object = nullptr;
    return object;
  }

  static bool FailCode(const std::string& what, HRESULT got) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(got));
    return Fail(what + " " + code);
  }

  bool Acc(HWND control) {
    HRESULT got = S_OK;
    IAccessible* object = ClientObject(control, &got);
    if (!object) return FailCode("AccessibleObjectFromWindow", got);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Line("role " + RoleName(object, self));
    Line("name " + PropertyOf(object, &IAccessible::get_accName));
    Line("value " + PropertyOf(object, &IAccessible::get_accValue));
    Line("description " + PropertyOf(object, &IAccessible::get_accDescription));
    long count = 0;
    const HRESULT counted = object->get_accChildCount(&count);
    Line("children " + (SUCCEEDED(counted) ? std::to_string(count) : std::string("(none)")));
    object->Release();
    return true;
  }

  bool AccList() {
    std::vector<HWND> windows;
    EnumChildWindows(
        main_,
        [](HWND window, LPARAM list) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
      HRESULT got = S_OK;
      IAccessible* object = ClientObject(window, &got);
      std::string role = "(no object)", name;
      if (object) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        role = RoleName(object, self);
        name = PropertyOf(object, &IAccessible::get_accName);
        object->Release();
      }
      Line(std::to_string(GetDlgCtrlID(window)) + " " + Narrow(ClassOf(window)) + " " + role + " " +
           name);
    }
    return true;
  }

  std::wstring class_name_;
  PROCESS_INFORMATION process_;
  HWND main_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  if (argc < 3) {
    std::fputs("usage: window_driver CLASS PROGRAM [ARGUMENTS...] < commands\n", stderr);
    return 2;
  }
  std::wstring command_line = L"\"" + std::wstring(argv[2]) + L"\"";
  for (int i = 3; i < argc; ++i) command_line += L" \"" + std::wstring(argv[i]) + L"\"";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[2], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    Line("error: could not start the program (" + std::to_string(GetLastError()) + ")");
    Line(".");
    std::fflush(stdout);
    return 1;
  }
  Driver driver(argv[1], process);
  if (!driver.WaitForWindow()) {
    Line("error: no window of class " + Narrow(argv[1]));
    Line(".");
    std::fflush(stdout);
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  Line("started " + std::to_string(process.dwProcessId));
  Line(".");
  std::fflush(stdout);
  bool all = true;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    all = driver.Run(line) && all;
    Line(".");
    std::fflush(stdout);
  }
  // No more commands: a program still running is ended.
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  CoUninitialize();
  return all ? 0 : 1;
}
