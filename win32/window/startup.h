// The common start-up of the calculators on the Windows API: the application
// object, the number module's decimal separator kept in step with the user's
// regional settings, the one window, and the message loop until it closes.
//   int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
//     return win32::RunCalculator<TBrinForm>();
//   }
#pragma once

#include "win32/platform/application.h"
#include "win32/platform/fault.h"

namespace win32 {

// Feeds the separator of the regional settings into the number module, now and
// after every change of the settings.
void FollowRegionalSeparator();

template <typename Window>
int RunCalculator() {
  int status = 1;
  // A fault before the message loop (no window could be made) is shown too.
  Guard(nullptr, [&] {
    Application application;
    FollowRegionalSeparator();
    Window form;
    status = application.Run(form);
  });
  return status;
}

}  // namespace win32
