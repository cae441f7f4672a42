// The compiler's 128-bit unsigned integer, under a name -Wpedantic accepts.
#pragma once

namespace numeric::detail {

__extension__ typedef unsigned __int128 UInt128;

}  // namespace numeric::detail
