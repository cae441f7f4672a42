// Subclassing windows: the layers' order, DefSubclass down to the window's own
// procedure, layers removed in their own messages and in nested ones, the last
// message, and a window subclassed again by someone else on top of ours.
#include "win32/platform/subclass.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace win32 {
namespace {

std::vector<std::wstring>* g_seen = nullptr;

// Notes "<id>:<message>" for WM_SETTEXT, WM_USER and WM_NCDESTROY and passes everything on;
// layer 3 removes itself at its first WM_USER; layer 4 sends WM_USER+1 to the window
// from inside WM_USER (a nested message through the same layers).
LRESULT CALLBACK Note(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                      DWORD_PTR data) {
  const wchar_t* name = message == WM_SETTEXT     ? L"settext"
                        : message == WM_USER      ? L"user"
                        : message == WM_USER + 1  ? L"nested"
                        : message == WM_NCDESTROY ? L"ncdestroy"
                                                  : nullptr;
  if (name && g_seen) g_seen->push_back(std::to_wstring(id) + L":" + name);
  if (message == WM_USER && id == 3) RemoveSubclass(window, Note, 3);
  if (message == WM_USER && id == 4) SendMessageW(window, WM_USER + 1, 0, 0);
  if (message == WM_USER + 1 && data == 7) return 7;  // taken by the layer with data 7
  return DefSubclass(window, message, wparam, lparam);
}

class SubclassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = &seen_;
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(edit_, nullptr);
    own_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit_, GWLP_WNDPROC));
  }
  void TearDown() override {
    if (IsWindow(edit_)) DestroyWindow(edit_);
    g_seen = nullptr;
  }
  std::wstring Text() const {
    wchar_t text[64] = {};
    GetWindowTextW(edit_, text, 64);
    return text;
  }
  WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit_, GWLP_WNDPROC)); }

  HWND edit_ = nullptr;
  WNDPROC own_ = nullptr;
  std::vector<std::wstring> seen_;
};

TEST_F(SubclassTest, TheLastLayerSetSeesAMessageFirstAndTheEditStillKeepsItsText) {
  ASSERT_TRUE(SetSubclass(edit_, Note, 1, 0));
  ASSERT_TRUE(SetSubclass(edit_, Note, 2, 0));
  ASSERT_TRUE(SetSubclass(edit_, Note, 2, 0));  // set again: still one layer
  SetWindowTextW(edit_, L"1000");
  EXPECT_EQ(Text(), L"1000");
  EXPECT_EQ(seen_, (std::vector<std::wstring>{L"2:settext", L"1:settext"}));
  // Removed, the window has its own procedure again.
  EXPECT_TRUE(RemoveSubclass(edit_, Note, 2));
  EXPECT_FALSE(RemoveSubclass(edit_, Note, 2));
  EXPECT_NE(Proc(), own_);
  EXPECT_TRUE(RemoveSubclass(edit_, Note, 1));
  EXPECT_EQ(Proc(), own_);
  SetWindowTextW(edit_, L"10");
  EXPECT_EQ(Text(), L"10");
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(SubclassTest, LayersRemovedOrSendingInTheirOwnMessagesLeaveTheOthersInOrder) {
  ASSERT_TRUE(SetSubclass(edit_, Note, 1, 7));  // takes the nested message
  ASSERT_TRUE(SetSubclass(edit_, Note, 3, 0));  // removes itself
  ASSERT_TRUE(SetSubclass(edit_, Note, 4, 0));  // sends the nested message
  SendMessageW(edit_, WM_USER, 0, 0);
  EXPECT_EQ(seen_, (std::vector<std::wstring>{L"4:user", L"4:nested", L"3:nested", L"1:nested",
                                              L"3:user", L"1:user"}));
  seen_.clear();
  SendMessageW(edit_, WM_USER, 0, 0);
  EXPECT_EQ(seen_, (std::vector<std::wstring>{L"4:user", L"4:nested", L"1:nested", L"1:user"}));
  // The value of a message a layer takes is what the sender gets.
  EXPECT_EQ(SendMessageW(edit_, WM_USER + 1, 0, 0), 7);
}

TEST_F(SubclassTest, TheLastMessageGoesThroughEveryLayerAndTheWindowIsLetGo) {
  ASSERT_TRUE(SetSubclass(edit_, Note, 1, 0));
  ASSERT_TRUE(SetSubclass(edit_, Note, 2, 0));
  DestroyWindow(edit_);
  EXPECT_EQ(seen_, (std::vector<std::wstring>{L"2:ncdestroy", L"1:ncdestroy"}));
  EXPECT_FALSE(RemoveSubclass(edit_, Note, 1));  // nothing kept of it
}

WNDPROC g_below = nullptr;
int g_outer_messages = 0;
LRESULT CALLBACK Outer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTEXT) ++g_outer_messages;
  return CallWindowProcW(g_below, window, message, wparam, lparam);
}

TEST_F(SubclassTest, AWindowSubclassedOnTopOfOursKeepsWorkingWhenOurLayersGo) {
  ASSERT_TRUE(SetSubclass(edit_, Note, 1, 0));
  g_below = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Outer)));
  EXPECT_TRUE(RemoveSubclass(edit_, Note, 1));
  EXPECT_EQ(Proc(), &Outer);  // theirs stays on top
  SetWindowTextW(edit_, L"12,5");
  EXPECT_EQ(Text(), L"12,5");
  EXPECT_EQ(g_outer_messages, 1);
  EXPECT_TRUE(seen_.empty());
  // Ours can come back under theirs.
  ASSERT_TRUE(SetSubclass(edit_, Note, 1, 0));
  SetWindowTextW(edit_, L"5");
  EXPECT_EQ(Text(), L"5");
  EXPECT_EQ(seen_, (std::vector<std::wstring>{L"1:settext"}));
}

TEST_F(SubclassTest, OnlyTheWindowsOwnThreadSubclassesIt) {
  bool set = true;
  std::thread other([&] { set = SetSubclass(edit_, Note, 1, 0); });
  other.join();
  EXPECT_FALSE(set);
  EXPECT_EQ(Proc(), own_);
  EXPECT_FALSE(SetSubclass(nullptr, Note, 1, 0));
}

}  // namespace
}  // namespace win32
