// PushButton: a standard push button (BUTTON) whose click runs on_click inside
// Guard. A click is a mouse click, Space while it has the focus, its access key,
// or BM_CLICK sent from anywhere.
//   button.Create(form, kButton1, {16, 192, 75, 25}, L"Расчет");
//   button.on_click = [&] { form.Button1Click(); };
#pragma once

#include <functional>

#include "win32/platform/control.h"

namespace win32 {

class PushButton : public Control {
 public:
  void Create(HWND parent, int id, const Rect96& bounds, std::wstring_view caption);
  void OnCommand(int code) override;

  std::function<void()> on_click;
};

}  // namespace win32
