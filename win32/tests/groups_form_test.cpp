// The "Все группы" window and the CSV report of the calculators on the Windows
// API, on the real windows of both programs, driven by messages in the process:
// the six groups against the expected table, following "Расчет", the group and
// the regional settings; Ctrl+G, Ctrl+S and Escape through the message loop;
// the chart's pixels (and its screenshot with CALC_GROUPS_SHOTS=<folder>); the
// report byte for byte the Qt window's (testdata/, written by the Qt window's
// own writer, window/tests/report_reference_test.cpp) in both conventions; the
// failing writes and their box; the real save dialog opened and cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "cooling/testdata/expected_groups.h"
#include "numeric/format_number.h"
#include "win32/apps/brinapp/brin_form.h"
#include "win32/apps/tarlapp/tarl_form.h"
#include "win32/platform/control_ids.h"
#include "win32/tests/screenshot.h"
#include "win32/tests/win32_driver.h"
#include "win32/window/calculator_layout.h"
#include "win32/window/groups_form.h"
#include "win32/window/report_saving.h"
#include "win32/window/startup.h"
#include "win32/window/window_commands.h"

namespace win32 {
namespace {

using testing::Capture;
using testing::FaultRecorder;
using testing::Image;
using testing::MenuDriver;

struct Program {
  const char* name;  // "brinapp"
  std::unique_ptr<CalculatorForm> (*make)();
  const cooling::testdata::ExpectedGroup* groups;
  const wchar_t* caption;
};

template <typename Form>
std::unique_ptr<CalculatorForm> Make() {
  return std::make_unique<Form>();
}

const Program kPrograms[] = {
    {"brinapp", Make<TBrinForm>, cooling::testdata::kWaterGroups,
     L"Расчет системы охлаждения воды 25% "},
    {"tarlapp", Make<TQuelForm>, cooling::testdata::kSecondGroups, L"2"},
};

// An expected text with "." as the separator, written with the one in force.
std::wstring Shown(const char* text) {
  std::wstring shown = Widen(text);
  for (wchar_t& c : shown) {
    if (c == L'.') c = CurrentDecimalSeparator()[0];
  }
  return shown;
}

// A key with Ctrl held (or not), posted to the window with the focus and run
// through the message loop's dispatch, as the keyboard gives it.
void PressKey(HWND target, UINT key, bool ctrl) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(state);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
  ProcessMessages();
  state[VK_CONTROL] = state[VK_LCONTROL] = 0;
  SetKeyboardState(state);
}

// Stores a decimal separator in the regional settings and tells the window, as
// the system does when the user changes it; the destructor puts the old one back.
class SeparatorChange {
 public:
  SeparatorChange(HWND window, const std::wstring& separator)
      : window_(window), before_(RegistryDecimalSeparator()) {
    Store(separator);
  }
  ~SeparatorChange() {
    if (before_.empty()) {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal");
      SendMessageW(window_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    } else {
      Store(before_);
    }
  }

 private:
  void Store(const std::wstring& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", REG_SZ,
                    value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    SendMessageW(window_, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    ProcessMessages();
  }
  HWND window_;
  std::wstring before_;
};

// A folder of its own under the temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"groups-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++count_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().wstring());
    }
    return names;
  }

 private:
  static inline int count_ = 0;
  std::wstring path_;
};

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return in ? bytes.str() : std::string("<unreadable>");
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out << bytes;
}

std::string Reference(const char* program, const char* inputs, bool comma) {
  return ReadAll(Widen(std::string(CALC_REPORT_REFERENCE_DIR) + "/report-" + program + "-" +
                       inputs + (comma ? "-comma.csv" : "-point.csv")));
}

class GroupsFormTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    FollowRegionalSeparator();
    form_ = program().make();
    form_->Show();
    ProcessMessages();
    hwnd_ = form_->hwnd();
  }
  void TearDown() override {
    SetReportPathChooser({});
    form_.reset();
    ProcessMessages();
  }
  const Program& program() const { return kPrograms[GetParam()]; }

  GroupsForm* OpenWithKeys() {
    PressKey(GetFocus() ? GetFocus() : hwnd_, 'G', true);
    return form_->groupsForm();
  }
  void Calculate(const std::wstring& power, const std::wstring& drop) {
    testing::SetTextOf(hwnd_, kLabeledEdit1, power);
    testing::SetTextOf(hwnd_, kLabeledEdit2, drop);
    testing::Click(hwnd_, kButton1);
  }
  // Rows 1..6 of the table against the expected table with the defaults.
  void ExpectDefaults(const GroupsForm& groups) const {
    for (int row = 1; row <= 6; ++row) {
      const auto& want = program().groups[row - 1];
      EXPECT_EQ(groups.table().Cell(0, row), Widen(want.caption));
      EXPECT_EQ(groups.table().Cell(1, row), Shown(want.actual_power)) << row;
      for (int column = 2; column <= 6; ++column) {
        EXPECT_EQ(groups.table().Cell(column, row), Shown(want.rows[column - 2]))
            << "row " << row << " column " << column;
      }
    }
  }

  Application application_;  // reads the regional settings, as at start-up
  std::unique_ptr<CalculatorForm> form_;
  HWND hwnd_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Programs, GroupsFormTest, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(kPrograms[info.param].name); });

TEST_P(GroupsFormTest, CtrlGOpensTheSixGroupsBesideTheWindow) {
  FaultRecorder faults;
  EXPECT_EQ(FindWindowW(kGroupsFormClass, nullptr), nullptr);  // nothing before it is asked for
  GroupsForm* groups = OpenWithKeys();
  ASSERT_NE(groups, nullptr);
  const HWND window = groups->hwnd();
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  EXPECT_STREQ(class_name, kGroupsFormClass);
  EXPECT_EQ(WindowText(window), std::wstring(L"Все группы — ") + program().caption);
  EXPECT_EQ(GetWindow(window, GW_OWNER), hwnd_);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(GetDlgItem(window, kGroupsTable), groups->table().hwnd());
  EXPECT_NE(GetDlgItem(window, kGroupsChart), nullptr);
  EXPECT_EQ(groups->table().AccessibleName(), L"Все группы");

  const std::wstring headings[] = {L"",
                                   L"Мощность объекта  КВТфакт",
                                   L"Поток воды через двигатель",
                                   L"Время двигателя",
                                   L"Коэффициент kl=",
                                   L"Коэффициент kn=",
                                   L"Коэффициент kx="};
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(groups->table().Cell(column, 0), headings[column]);
  }
  ExpectDefaults(*groups);
  EXPECT_EQ(groups->selected_group(), 1);
  // Every column shows its texts whole.
  const HDC dc = GetDC(groups->table().hwnd());
  const HGDIOBJ old = SelectObject(
      dc, reinterpret_cast<HFONT>(SendMessageW(groups->table().hwnd(), WM_GETFONT, 0, 0)));
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 7; ++column) {
      const std::wstring& text = groups->table().Cell(column, row);
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      EXPECT_LT(size.cx, groups->table().ColWidth()) << text;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(groups->table().hwnd(), dc);
  // The chart holds the same groups.
  for (int group = 0; group < 6; ++group) {
    EXPECT_EQ(groups->chart().groups()[group].cells, groups->groups()[group].cells);
    EXPECT_TRUE(groups->chart().groups()[group].flow.has_value());
  }
  EXPECT_TRUE(faults.messages.empty());
}

TEST_P(GroupsFormTest, TheTableFollowsCalculateTheGroupAndTheRegionalSettings) {
  GroupsForm* groups = OpenWithKeys();
  ASSERT_NE(groups, nullptr);
  // A faulting "Расчет": each group keeps its actual power, then the fault.
  {
    FaultRecorder faults;
    Calculate(L"1000", L"0");
    ASSERT_EQ(faults.messages.size(), 1u);
  }
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(groups->table().Cell(1, row), Shown(program().groups[row - 1].actual_power));
    EXPECT_EQ(groups->table().Cell(2, row), L"Floating point division by zero.");
    EXPECT_EQ(groups->table().Cell(3, row), L"");
    EXPECT_FALSE(groups->chart().groups()[row - 1].flow.has_value());
  }
  // An unreadable drop after a new power: the power was read, the groups show it.
  {
    FaultRecorder faults;
    Calculate(L"2000", L"x");
    ASSERT_EQ(faults.messages.size(), 1u);
  }
  EXPECT_EQ(groups->table().Cell(1, 5), L"2000");
  Calculate(L"1000", L"10");
  ExpectDefaults(*groups);
  // The group: the bold row follows it.
  testing::Key(testing::Item(hwnd_, kSpinEdit3), VK_UP);
  EXPECT_EQ(groups->selected_group(), 2);
  testing::Key(testing::Item(hwnd_, kSpinEdit3), VK_UP);
  EXPECT_EQ(groups->selected_group(), 3);
  // The separator: every number text is written with the new one.
  const std::wstring other = CurrentDecimalSeparator() == L"," ? L"." : L",";
  const std::wstring flow = Widen(program().groups[0].rows[0]);  // "12.5" or "2.5"
  {
    SeparatorChange change(hwnd_, other);
    ASSERT_EQ(CurrentDecimalSeparator(), other);
    std::wstring want = flow;
    for (wchar_t& c : want) c = c == L'.' ? other[0] : c;
    EXPECT_EQ(groups->table().Cell(2, 1), want);
  }
  EXPECT_EQ(groups->table().Cell(2, 1), Shown(program().groups[0].rows[0]));
}

TEST_P(GroupsFormTest, EscapeClosesItAndCtrlGRaisesTheOpenOne) {
  GroupsForm* groups = OpenWithKeys();
  ASSERT_NE(groups, nullptr);
  const HWND window = groups->hwnd();
  // Ctrl+G again from the calculator window: the same window, active again.
  SetActiveWindow(hwnd_);
  ProcessMessages();
  PressKey(testing::Item(hwnd_, kLabeledEdit1), 'G', true);
  EXPECT_EQ(form_->groupsForm(), groups);
  EXPECT_EQ(groups->hwnd(), window);
  EXPECT_EQ(GetActiveWindow(), window);
  EXPECT_EQ(GetFocus(), groups->table().hwnd());
  // The grid is read only: no key opens its editor.
  PressKey(groups->table().hwnd(), VK_F2, false);
  SendMessageW(groups->table().hwnd(), WM_CHAR, L'7', 1);
  EXPECT_FALSE(groups->table().IsEditing());
  // Escape, with the focus in the table.
  PressKey(groups->table().hwnd(), VK_ESCAPE, false);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(form_->groupsForm(), nullptr);
  EXPECT_EQ(GetActiveWindow(), hwnd_);
  EXPECT_TRUE(IsWindow(hwnd_));
  // The calculator goes on: a later "Расчет" finds no window to tell.
  Calculate(L"1000", L"10");
  // And it opens again.
  GroupsForm* again = OpenWithKeys();
  ASSERT_NE(again, nullptr);
  ExpectDefaults(*again);
}

TEST_P(GroupsFormTest, TheGridsContextMenuOffersBothCommands) {
  HWND grid = testing::Item(hwnd_, kStringGrid1);
  {
    // Down three times: past the two copy commands to "Все группы…".
    MenuDriver menu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    SendMessageW(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), MAKELPARAM(-1, -1));
    ASSERT_TRUE(menu.Join()) << "no menu";
    ASSERT_GE(menu.items.size(), 2u);
    const std::vector<std::wstring> last(menu.items.end() - 2, menu.items.end());
    EXPECT_EQ(last,
              (std::vector<std::wstring>{L"Все группы…\tCtrl+G", L"Сохранить отчёт…\tCtrl+S"}));
  }
  ProcessMessages();
  GroupsForm* groups = form_->groupsForm();
  ASSERT_NE(groups, nullptr);
  // The groups window's table offers the report beside its copies.
  MenuDriver menu({VK_ESCAPE});
  SendMessageW(groups->table().hwnd(), WM_CONTEXTMENU,
               reinterpret_cast<WPARAM>(groups->table().hwnd()), MAKELPARAM(-1, -1));
  ASSERT_TRUE(menu.Join());
  ASSERT_FALSE(menu.items.empty());
  EXPECT_EQ(menu.items.back(), L"Сохранить отчёт…\tCtrl+S");
}

TEST_P(GroupsFormTest, TheChartIsDrawnAtTheWindowsDensity) {
  GroupsForm* groups = OpenWithKeys();
  ASSERT_NE(groups, nullptr);
  const HWND window = groups->hwnd();
  const UINT dpi = GetDpiForWindow(window);
  EXPECT_EQ(groups->dpi(), dpi == 0 ? 96u : dpi);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const Image image = Capture(window);
  const std::wstring folder = testing::ShotsFolder(L"CALC_GROUPS_SHOTS");
  if (!folder.empty() && GetParam() == 0) {
    testing::SaveBmp(image, folder + L"\\groups_" + std::to_wstring(groups->dpi()) + L".bmp");
  }
  const int flow = image.Count(RGB(70, 120, 180)), kn = image.Count(RGB(205, 120, 50));
  EXPECT_GT(flow, 2000) << "the flow's bars";
  EXPECT_GT(kn, 2000) << "kn's bars";
  EXPECT_EQ(image.Count(RGB(200, 30, 30)), 0) << "no gap marks";
  // The window keeps the same proportions at every density: the chart's bars
  // grow with its area.
  RECT chart{};
  GetClientRect(GetDlgItem(window, kGroupsChart), &chart);
  EXPECT_GE(chart.bottom, Scale(200, groups->dpi()));

  // A faulting drop: gaps with red marks and no bars.
  FaultRecorder faults;
  Calculate(L"1000", L"0");
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const Image faulted = Capture(window);
  EXPECT_EQ(faulted.Count(RGB(70, 120, 180)), 0);
  EXPECT_GT(faulted.Count(RGB(200, 30, 30)), 12 * 4);

  // Moved to a denser monitor: laid out and drawn again at the new density.
  const UINT denser = groups->dpi() == 96 ? 144 : 96;
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT suggested{outer.left, outer.top,
                 outer.left + MulDiv(outer.right - outer.left, denser, groups->dpi()),
                 outer.top + MulDiv(outer.bottom - outer.top, denser, groups->dpi())};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(denser, denser),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(groups->dpi(), denser);
  EXPECT_EQ(groups->table().ColWidth(),
            Scale(groups->table().settings().default_col_width, denser));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(groups->table().hwnd(), WM_GETFONT, 0, 0)),
             sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -Scale(11, denser));
}

// The report the window writes for its inputs: Ctrl+S, the chooser in place of
// the dialog.
std::string SaveWithKeys(HWND focus, const TempFolder& folder, std::wstring* proposed = nullptr) {
  const std::wstring path = folder.File(L"report.csv");
  SetReportPathChooser([&](HWND, const std::wstring&, const std::wstring& name) {
    if (proposed) *proposed = name;
    return std::optional<std::wstring>(path);
  });
  {
    testing::BoxAnswerer box;  // a failure's box, answered so that the test goes on
    PressKey(focus, 'S', true);
    EXPECT_EQ(box.boxes.load(), 0) << Narrow(box.text);
  }
  SetReportPathChooser({});
  return ReadAll(path);
}

TEST_P(GroupsFormTest, TheReportIsTheQtWindowsToTheByteInBothConventions) {
  const bool comma_at_start = CurrentDecimalSeparator() == L",";
  for (const bool comma : {comma_at_start, !comma_at_start}) {
    std::unique_ptr<SeparatorChange> change;
    if (comma != comma_at_start)
      change = std::make_unique<SeparatorChange>(hwnd_, comma ? L"," : L".");
    for (const char* inputs : {"defaults", "drop0"}) {
      SCOPED_TRACE(std::string(inputs) + (comma ? ", comma" : ", point"));
      FaultRecorder faults;
      if (std::string(inputs) == "drop0") {
        Calculate(L"1000", L"0");
      } else {
        Calculate(L"1000", L"10");
      }
      TempFolder folder;
      std::wstring proposed;
      EXPECT_EQ(SaveWithKeys(GetFocus(), folder, &proposed),
                Reference(program().name, inputs, comma));
      SYSTEMTIME now{};
      GetLocalTime(&now);
      EXPECT_EQ(proposed,
                DefaultReportName(Widen(program().name), {now.wYear, now.wMonth, now.wDay}));
      EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"report.csv"});
    }
  }
  // The inputs last read, not what was typed after; from the groups window too.
  FaultRecorder faults;
  Calculate(L"1000", L"0");
  testing::SetTextOf(hwnd_, kLabeledEdit2, L"10");
  GroupsForm* groups = OpenWithKeys();
  ASSERT_NE(groups, nullptr);
  TempFolder folder;
  EXPECT_EQ(SaveWithKeys(groups->table().hwnd(), folder),
            Reference(program().name, "drop0", comma_at_start));
}

TEST(ReportNameTest, IsTheProgramAndTheDate) {
  EXPECT_EQ(DefaultReportName(L"brinapp", {2024, 5, 1}), L"brinapp-2024-05-01.csv");
  EXPECT_EQ(DefaultReportName(L"tarlapp", {2031, 12, 24}), L"tarlapp-2031-12-24.csv");
}

class ReportWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FollowRegionalSeparator();
    form_ = std::make_unique<TBrinForm>();
    form_->Show();
    ProcessMessages();
  }
  void TearDown() override { form_.reset(); }

  // Saves to path; expects the box and returns its text.
  std::wstring FailingSave(const std::wstring& path) {
    testing::BoxAnswerer box;
    EXPECT_FALSE(SaveReportTo(*form_, form_->hwnd(), path));
    EXPECT_EQ(box.boxes.load(), 1);
    EXPECT_EQ(box.title, kReportBoxTitle);
    EXPECT_EQ(box.owner, form_->hwnd());
    EXPECT_TRUE(box.error_icon);
    const std::wstring start = L"Не удалось сохранить отчёт «" + path + L"»: ";
    EXPECT_EQ(box.text.substr(0, start.size()), start) << box.text;
    EXPECT_GT(box.text.size(), start.size() + 2) << "a reason";
    return box.text;
  }

  Application application_;
  std::unique_ptr<TBrinForm> form_;
};

TEST_F(ReportWriteTest, AnExistingFileIsReplacedWhole) {
  TempFolder folder;
  const std::wstring path = folder.File(L"r.csv");
  WriteAll(path, std::string(100000, 'x'));
  EXPECT_TRUE(SaveReportTo(*form_, form_->hwnd(), path));
  EXPECT_EQ(ReadAll(path), ReportCsvOf(*form_));
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"r.csv"});
}

TEST_F(ReportWriteTest, AFailedWriteSaysWhyAndLeavesNothingChanged) {
  {
    SCOPED_TRACE("the name of a folder");
    TempFolder folder;
    const std::wstring path = folder.File(L"report.csv");
    CreateDirectoryW(path.c_str(), nullptr);
    EXPECT_NE(FailingSave(path).find(L"это имя папки"), std::wstring::npos);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"report.csv"});
  }
  {
    SCOPED_TRACE("a folder that does not exist");
    TempFolder folder;
    const std::wstring path = folder.File(L"no\\such\\report.csv");
    // The system's own words for it (a missing path or an invalid folder name).
    const std::wstring text = FailingSave(path);
    const std::wstring start = L"Не удалось сохранить отчёт «" + path + L"»: ";
    EXPECT_TRUE(text == FaultMessage(start + SystemMessage(ERROR_PATH_NOT_FOUND)) ||
                text == FaultMessage(start + SystemMessage(ERROR_DIRECTORY)))
        << Narrow(text);
    EXPECT_TRUE(folder.Names().empty());
  }
  {
    SCOPED_TRACE("an existing read-only file");
    TempFolder folder;
    const std::wstring path = folder.File(L"report.csv");
    WriteAll(path, "old report\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FailingSave(path), FaultMessage(L"Не удалось сохранить отчёт «" + path + L"»: " +
                                              SystemMessage(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(ReadAll(path), "old report\r\n");                           // byte for byte
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"report.csv"});  // no temporary left
  }
  {
    SCOPED_TRACE("a read-only folder");
    TempFolder folder;
    const std::wstring inner = folder.File(L"locked");
    CreateDirectoryW(inner.c_str(), nullptr);
    const std::wstring path = inner + L"\\report.csv";
    WriteAll(path, "old report\r\n");
    ASSERT_TRUE(SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_READONLY));
    // Whether the system refuses to write into it: some keep the attribute for
    // folders only as a mark (wine does); the write must then succeed whole.
    const HANDLE probe = CreateFileW((inner + L"\\probe").c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool refused = probe == INVALID_HANDLE_VALUE;
    if (!refused) {
      std::printf("note: this system writes into a read-only folder; the save must succeed\n");
      CloseHandle(probe);
      DeleteFileW((inner + L"\\probe").c_str());
      EXPECT_TRUE(SaveReportTo(*form_, form_->hwnd(), path));
      EXPECT_EQ(ReadAll(path), ReportCsvOf(*form_));
    } else {
      FailingSave(path);
      EXPECT_EQ(ReadAll(path), "old report\r\n");
    }
  }
}

TEST_F(ReportWriteTest, TheRealSaveDialogOpensWithTheNameAndCancelDoesNothing) {
  std::wstring title, name;
  std::atomic<bool> seen{false};
  std::thread canceller([&] {
    for (int tries = 0; tries < 3000 && !seen; ++tries) {
      if (const HWND dialog = testing::ShownWindowOfThisProcess(L"#32770")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // filled in
        title = WindowText(dialog);
        for (int id : {0x47C, 0x480}) {  // the file name's combo box or edit
          if (HWND field = GetDlgItem(dialog, id)) name = WindowText(field);
          if (!name.empty()) break;
        }
        seen = true;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  FaultRecorder faults;
  PressKey(form_->hwnd(), 'S', true);
  canceller.join();
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, L"Сохранить отчёт");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(name, DefaultReportName(L"brinapp", {now.wYear, now.wMonth, now.wDay}));
  EXPECT_TRUE(faults.messages.empty());
  EXPECT_EQ(GetActiveWindow(), form_->hwnd());
}

}  // namespace
}  // namespace win32
