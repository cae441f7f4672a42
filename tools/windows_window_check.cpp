// windows_window_check.exe CLASS PROGRAM.exe: starts PROGRAM, waits until it
// shows a visible top-level window of the window class CLASS, closes that
// window as the user would (WM_CLOSE) and waits for the program to end. Exit
// status 0 when the window appeared and the program then ended with status 0;
// 1 otherwise, with the reason on stderr (the program ended first, no such
// window within five minutes, it did not end within two minutes of WM_CLOSE,
// or it ended with another status). A program that hangs is terminated.
//   windows_window_check.exe TBrinForm brinapp.exe
// tools/windows_programs_check.sh builds it and runs it under wine.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  DWORD process;
  const wchar_t* window_class;
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t name[256];
  if (process == search->process && IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 256) > 0 &&
      wcscmp(name, search->window_class) == 0) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  }
  return out;
}

int Fail(const wchar_t* name, const char* reason, HANDLE process) {
  std::fprintf(stderr, "%s: %s\n", Utf8(name).c_str(), reason);
  if (process != nullptr) {
    TerminateProcess(process, 1);
    CloseHandle(process);
  }
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: windows_window_check.exe CLASS PROGRAM.exe\n");
    return 2;
  }
  const wchar_t* window_class = argv[1];
  const wchar_t* program = argv[2];
  const wchar_t* slash = wcsrchr(program, L'\\');
  const wchar_t* name = slash != nullptr ? slash + 1 : program;
  std::wstring command = L"\"" + std::wstring(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return Fail(name, "could not be started", nullptr);
  }
  CloseHandle(started.hThread);

  Search search{started.dwProcessId, window_class, nullptr};
  for (int waited = 0; search.found == nullptr; waited += 100) {
    if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) {
      return Fail(name, "ended before its window appeared", started.hProcess);
    }
    if (waited > 300000) return Fail(name, "showed no such window", started.hProcess);
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
  }
  wchar_t title[256] = L"";
  GetWindowTextW(search.found, title, 256);
  std::printf("%s: its window \"%s\" (%s) appeared; closing it\n", Utf8(name).c_str(),
              Utf8(title).c_str(), Utf8(window_class).c_str());

  PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(started.hProcess, 120000) != WAIT_OBJECT_0) {
    return Fail(name, "did not end after WM_CLOSE", started.hProcess);
  }
  DWORD status = 1;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hProcess);
  if (status != 0) {
    std::fprintf(stderr, "%s: ended with status %lu\n", Utf8(name).c_str(), status);
    return 1;
  }
  std::printf("%s: ended with status 0\n", Utf8(name).c_str());
  return 0;
}
