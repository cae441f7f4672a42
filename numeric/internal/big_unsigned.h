// A fixed-capacity unsigned integer for the formatter's exact fallback: just the
// operations it needs (multiply by powers of five, shift left, compare), no heap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "numeric/internal/uint128.h"

namespace numeric::detail {

template <int kLimbs>
class BigUnsigned {
 public:
  explicit BigUnsigned(UInt128 value) {
    limbs_[0] = static_cast<std::uint64_t>(value);
    limbs_[1] = static_cast<std::uint64_t>(value >> 64);
    size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
  }

  void MultiplySmall(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const UInt128 product =
          static_cast<UInt128>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) Push(carry);
  }

  void MultiplyPow5(int exponent) {
    constexpr std::uint64_t kPow5_27 = 7450580596923828125u;  // the largest below 2^64
    for (; exponent >= 27; exponent -= 27) MultiplySmall(kPow5_27);
    std::uint64_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    MultiplySmall(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int whole = bits / 64;
    const int part = bits % 64;
    if (part != 0) {
      std::uint64_t carry = 0;
      for (int i = 0; i < size_; ++i) {
        const std::uint64_t next = limbs_[i] >> (64 - part);
        limbs_[i] = (limbs_[i] << part) | carry;
        carry = next;
      }
      if (carry != 0) Push(carry);
    }
    if (whole != 0) {
      if (size_ + whole > kLimbs) std::abort();
      std::copy_backward(limbs_, limbs_ + size_, limbs_ + size_ + whole);
      std::fill(limbs_, limbs_ + whole, 0);
      size_ += whole;
    }
  }

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  // The callers' bounds keep far from the capacity; should one be wrong, stop
  // rather than write past it.
  void Push(std::uint64_t limb) {
    if (size_ >= kLimbs) std::abort();
    limbs_[size_++] = limb;
  }

  std::uint64_t limbs_[kLimbs];
  int size_;
};

}  // namespace numeric::detail
