/*
 * Hands the regional decimal separator, narrowed from wide text, to the number module.
 */
#include "win32/window/startup.h"

#include "numeric/format_number.h"
#include "win32/platform/control.h"

namespace win32 {

void FollowRegionalSeparator() {
  SetSeparatorListener([](const std::wstring& separator) {
    numeric::SetDecimalSeparator(Narrow(separator));
  });
}

}  // namespace win32
