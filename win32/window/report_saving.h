// Saving the calculation report from the calculators on the Windows API: the
// save dialog, the CSV through batch/ (report_csv.h: the same bytes the Qt
// window writes for the same inputs, in the convention of the decimal separator
// in force), the write, and the message box when the write fails. (The Qt
// window's PDF variant is not offered here.)
//
// SaveReportOf asks for a path (the standard save dialog, GetSaveFileNameW,
// titled "Сохранить отчёт", the type "CSV (*.csv)", the name
// "<program>-YYYY-MM-DD.csv" in the folder used last, at first the documents
// folder; or the chooser a test installed) and writes the report there.
// WriteWholeFile writes a temporary file in the target's folder, flushes it and
// puts it in the target's place (MoveFileExW, replacing, written through): a
// failure leaves neither a partial file nor a changed target, and the temporary
// file is removed; a read-only target is not replaced. Its answer is "" or the reason, the system's
// message for the error in the user's language (FormatMessageW), "это имя папки" for a folder. A
// failed save shows the box "Отчёт не сохранён" (error icon, owned by the window that asked): "Не
// удалось сохранить отчёт «C:\r.csv»: <reason>".
//   DefaultReportName(L"brinapp", {2024, 5, 1}) == L"brinapp-2024-05-01.csv"
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

class CalculatorForm;

inline constexpr wchar_t kReportBoxTitle[] = L"Отчёт не сохранён";

struct Date {
  int year, month, day;
};
std::wstring DefaultReportName(std::wstring_view program, const Date& date);

// The report's bytes for the calculator window as it stands.
std::string ReportCsvOf(const CalculatorForm& calculator);

// The system's message for a Win32 error, without its line end ("" when none).
std::wstring SystemMessage(DWORD error);
// "" or the reason the write failed.
std::wstring WriteWholeFile(const std::wstring& path, std::string_view bytes);

// Chooses where the report goes: the owner, the folder and the name proposed;
// nothing when the user cancels.
using ReportPathChooser = std::function<std::optional<std::wstring>(
    HWND owner, const std::wstring& folder, const std::wstring& name)>;
// Installs a chooser in place of the dialog (tests); an empty one restores the
// dialog. Returns the previous one.
ReportPathChooser SetReportPathChooser(ReportPathChooser chooser);
// The standard save dialog.
std::optional<std::wstring> ShowSaveDialog(HWND owner, const std::wstring& folder,
                                           const std::wstring& name);

// The dialog (or chooser), then the write; the box on failure.
void SaveReportOf(const CalculatorForm& calculator, HWND owner);
// The write of the report to path; the box on failure. Returns whether it was written.
bool SaveReportTo(const CalculatorForm& calculator, HWND box_owner, const std::wstring& path);

}  // namespace win32
