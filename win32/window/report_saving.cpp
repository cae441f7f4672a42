/*
 * Saves the calculator window's report as a CSV file. SaveReportOf proposes a name and a folder,
 * gets the path from the installed chooser or the standard dialog, and passes it to SaveReportTo,
 * which builds the bytes with ReportCsvOf and writes them with WriteWholeFile. A failure travels
 * back as a text, where empty means success, and ends in a message box. The chooser and the last
 * folder are static, so they carry over from one save to the next.
 */
#include "win32/window/report_saving.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "batch/report_csv.h"
#include "numeric/format_number.h"
#include "win32/platform/control.h"
#include "win32/platform/fault.h"
#include "win32/window/calculator_form.h"
#include "win32/window/calculator_layout.h"

namespace win32 {
namespace {

ReportPathChooser& Chooser() {
  // Empty until one is installed, which SaveReportOf takes as a call for the standard dialog.
  static ReportPathChooser chooser;
  return chooser;
}

// The folder the last report went to, for the next dialog.
std::wstring& LastFolder() {
  static std::wstring folder;
  return folder;
}

// A function of a system library loaded when first needed: the save dialog's
// libraries cost a program that never saves its start-up time and memory
// (measured under wine: 240 ms and 7 MiB). Only the system folder is searched.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  // The library is not released, because callers keep the function's address in a static. A
  // missing library or function gives null, which they must test.
  HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring DocumentsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  using KnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  static const auto known_folder_path =
      SystemFunction<KnownFolderPath>(L"shell32.dll", "SHGetKnownFolderPath");
  if (known_folder_path && SUCCEEDED(known_folder_path(FOLDERID_Documents, 0, nullptr, &path)) &&
      path) {
    folder = path;
  }
  // The buffer is the caller's to free even when the call failed; null is accepted.
  CoTaskMemFree(path);
  return folder;
}

std::wstring StartFolder() {
  // Checked each time, since the folder may have been removed or its drive unplugged since the
  // last save. An empty result leaves the choice to the dialog.
  if (!LastFolder().empty() && IsFolder(LastFolder())) return LastFolder();
  std::wstring documents = DocumentsFolder();
  if (!documents.empty() && IsFolder(documents)) return documents;
  return {};
}

// The folder part of a path ("." for a bare name).
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  // A root keeps its slash: "C:\r.csv" gives "C:\", as "C:" alone would mean the current folder of
  // that drive. "C:\a\r.csv" gives "C:\a".
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::wstring Failure(DWORD error) {
  std::wstring message = SystemMessage(error);
  // The reason must not be empty, because WriteWholeFile's callers read an empty one as success.
  if (message.empty()) message = L"ошибка " + std::to_wstring(error);
  return message;
}

}  // namespace

std::wstring DefaultReportName(std::wstring_view program, const Date& date) {
  wchar_t when[16] = {};
  std::swprintf(when, 16, L"%04d-%02d-%02d", date.year, date.month, date.day);
  return std::wstring(program) + L"-" + when + L".csv";
}

std::string ReportCsvOf(const CalculatorForm& calculator) {
  coolcalc::ReportCaptions captions;
  captions.power = Narrow(WindowText(calculator.LabeledEdit1.label()));
  captions.drop = Narrow(WindowText(calculator.LabeledEdit2.label()));
  // The headings must stand in the order of the table's columns: group, actual power, then the row
  // captions.
  captions.headings = {"Группа", Narrow(WindowText(calculator.LabeledEdit3.label()))};
  for (const wchar_t* caption : kRowCaptions) captions.headings.push_back(Narrow(caption));
  const coolcalc::ReportTable table =
      coolcalc::ReportTableOf(calculator.model(), Narrow(calculator.readPowerText()),
                              Narrow(calculator.readDropText()), std::move(captions));
  // The delimiter follows the number module's decimal separator in force at this moment.
  return coolcalc::ReportCsv(table, coolcalc::ReportDelimiter(numeric::DecimalSeparator()));
}

std::wstring SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  // Language 0: the user's language where the system has the message in it.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

std::wstring WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return L"это имя папки";
  }
  // A read-only file is kept as it is, as Windows keeps it from being replaced
  // (some compatible systems would replace it when the user may write the folder).
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return Failure(ERROR_ACCESS_DENIED);
  }
  std::vector<wchar_t> temporary(MAX_PATH + 1);
  // The target's own folder keeps the final move within one volume. With 0 as the number the
  // system picks a free name and creates the file, which is why it is opened below with
  // TRUNCATE_EXISTING.
  if (!GetTempFileNameW(FolderOf(path).c_str(), L"rpt", 0, temporary.data())) {
    return Failure(GetLastError());
  }
  const std::wstring temp(temporary.data());
  // The error code comes in as an argument, read before DeleteFileW can overwrite it.
  auto fail = [&temp](DWORD error) {
    DeleteFileW(temp.c_str());
    return Failure(error);
  };
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(GetLastError());
  DWORD error = ERROR_SUCCESS;
  // Writes at most 1,048,576 bytes at a time and moves on by what was really written: 2,500,000
  // bytes go as two full chunks and one of 402,848. A write of 0 bytes counts as a fault, or the
  // loop would not end.
  for (std::string_view rest = bytes; !rest.empty() && error == ERROR_SUCCESS;) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(rest.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, rest.data(), chunk, &written, nullptr)) {
      error = GetLastError();
    } else if (written == 0) {
      error = ERROR_WRITE_FAULT;
    } else {
      rest.remove_prefix(written);
    }
  }
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
  // Closed after a failure too, since an open handle without sharing would block both the deletion
  // and the move. The first error is the one reported.
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) return fail(error);
  // The target is touched only here, once all bytes are written, flushed and closed.
  if (!MoveFileExW(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail(GetLastError());
  }
  return {};
}

ReportPathChooser SetReportPathChooser(ReportPathChooser chooser) {
  ReportPathChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

std::optional<std::wstring> ShowSaveDialog(HWND owner, const std::wstring& folder,
                                           const std::wstring& name) {
  std::vector<wchar_t> file(32768, L'\0');
  // copy writes no terminator; the zeros already in the buffer serve as one, and the last is kept
  // free for it.
  name.copy(file.data(), std::min(name.size(), file.size() - 1));
  OPENFILENAMEW dialog{sizeof(dialog)};
  dialog.hwndOwner = owner;
  // The list ends with two zeros, the second being the literal's own.
  dialog.lpstrFilter = L"CSV (*.csv)\0*.csv\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = L"Сохранить отчёт";
  dialog.lpstrDefExt = L"csv";
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  using SaveFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
  static const auto save_file_name =
      SystemFunction<SaveFileName>(L"comdlg32.dll", "GetSaveFileNameW");
  if (!save_file_name) throw std::runtime_error("The save dialog is not available");
  if (!save_file_name(&dialog)) return std::nullopt;
  return std::wstring(file.data());
}

bool SaveReportTo(const CalculatorForm& calculator, HWND box_owner, const std::wstring& path) {
  const std::wstring reason = WriteWholeFile(path, ReportCsvOf(calculator));
  if (reason.empty()) return true;
  const std::wstring text = FaultMessage(L"Не удалось сохранить отчёт «" + path + L"»: " + reason);
  MessageBoxW(box_owner, text.c_str(), kReportBoxTitle, MB_OK | MB_ICONERROR);
  return false;
}

void SaveReportOf(const CalculatorForm& calculator, HWND owner) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring name =
      DefaultReportName(calculator.program(), {now.wYear, now.wMonth, now.wDay});
  const std::wstring folder = StartFolder();
  const std::optional<std::wstring> path =
      Chooser() ? Chooser()(owner, folder, name) : ShowSaveDialog(owner, folder, name);
  // Cancelled: neither a write nor a box, and the remembered folder stays.
  if (!path || path->empty()) return;
  // Remembered before the write, so after a failed save the next dialog still opens there.
  LastFolder() = FolderOf(*path);
  SaveReportTo(calculator, owner, *path);
}

}  // namespace win32
