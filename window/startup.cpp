/*
 * Passes the platform's locale separator on to number formatting, cut to its first character.
 */
#include "window/startup.h"

#include "numeric/format_number.h"

namespace window {

void FollowLocaleSeparator() {
  platform::SetSeparatorListener([](const QString& separator) {
    numeric::SetDecimalSeparator(separator.left(1).toStdString());
  });
}

}  // namespace window
