// windows_shortcut_target.exe FILE.lnk: prints what a shortcut points at, as
// the shell reads it (IShellLinkW), one line each: the target, the working
// folder and the icon's location with its index after a comma. Exit status 0
// when the shortcut was read, 1 otherwise, with the reason on stderr.
//   windows_shortcut_target.exe "C:\...\Programs\Cooling calculators\Bare cooling calculator.lnk"
//   prints  C:\Program Files\Cooling calculators\quelapp.exe
//           C:\Program Files\Cooling calculators\ (the working folder)
//           C:\windows\Installer\{...}\cooling_calculator.ico,0
// tools/windows_msi_check.sh builds it and runs it under wine on the shortcuts
// the installer made, then starts the target it prints.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

int Fail(const char* reason, HRESULT result) {
  std::fprintf(stderr, "windows_shortcut_target: %s (0x%08lx)\n", reason,
               static_cast<unsigned long>(result));
  return 1;
}

int Read(const wchar_t* file) {
  IShellLinkW* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(result)) return Fail("no shell link object", result);
  IPersistFile* persist = nullptr;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
  if (FAILED(result)) {
    link->Release();
    return Fail("the shell link cannot load files", result);
  }
  result = persist->Load(file, STGM_READ);
  persist->Release();
  if (FAILED(result)) {
    link->Release();
    return Fail("the shortcut could not be read", result);
  }
  wchar_t target[MAX_PATH] = L"";
  wchar_t folder[MAX_PATH] = L"";
  wchar_t icon[MAX_PATH] = L"";
  int icon_index = 0;
  // SLGP_RAWPATH: the path as stored, with no search for a moved target.
  result = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  if (SUCCEEDED(result)) result = link->GetWorkingDirectory(folder, MAX_PATH);
  if (SUCCEEDED(result)) result = link->GetIconLocation(icon, MAX_PATH, &icon_index);
  link->Release();
  if (FAILED(result) || target[0] == L'\0') return Fail("the shortcut has no target", result);
  std::printf("%s\n%s\n%s,%d\n", Utf8(target).c_str(), Utf8(folder).c_str(), Utf8(icon).c_str(),
              icon_index);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_shortcut_target.exe FILE.lnk\n");
    return 2;
  }
  HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) return Fail("COM did not start", result);
  int status = Read(argv[1]);
  CoUninitialize();
  return status;
}
