// The C library's "C" locale, made once for the whole process, for the
// conversions that must read and write "." whatever the user's locale is
// (strtold_l, and snprintf under uselocale).
//
//   strtold_l("12.5", nullptr, numeric::detail::CLocale()) == 12.5L, also under de_DE.
#pragma once

#include <locale.h>

#include <cstdlib>

namespace numeric::detail {

inline locale_t CLocale() {
  static const locale_t c_locale = [] {
    const locale_t made = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (made == locale_t{}) std::abort();  // "C" always exists; only exhausted memory fails
    return made;
  }();
  return c_locale;
}

}  // namespace numeric::detail
