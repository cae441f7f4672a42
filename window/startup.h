// The common start-up of the calculators: the application object, the number
// module's decimal separator kept in step with the locale, the one window, and
// the event loop until it closes.
#pragma once

#include "platform/application.h"

namespace window {

// Feeds the locale's decimal separator into the number module, now and on every
// locale change.
void FollowLocaleSeparator();

template <typename Window>
int RunCalculator(int argc, char** argv) {
  platform::Application application(argc, argv);
  FollowLocaleSeparator();
  Window form;
  return application.Run(form);
}

}  // namespace window
