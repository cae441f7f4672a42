// A fixed-capacity unsigned integer for the exact fallbacks of the formatter and
// the decimal reader: just the operations they need (multiply by small numbers and
// powers of five, add, shift left, compare, read the top bits), no heap of its own.
//   BigUnsigned<4> x(5); x.MultiplyPow5(2); x.ShiftLeft(1);  // x == 250
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "numeric/internal/uint128.h"

namespace numeric::detail {

template <int kLimbs>
class BigUnsigned {
 public:
  BigUnsigned() : size_(0) {}

  // Copies only the limbs in use: the capacity may be thousands of them.
  BigUnsigned(const BigUnsigned& other) : size_(other.size_) {
    std::copy(other.limbs_, other.limbs_ + other.size_, limbs_);
  }
  BigUnsigned& operator=(const BigUnsigned& other) {
    size_ = other.size_;
    std::copy(other.limbs_, other.limbs_ + other.size_, limbs_);
    return *this;
  }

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

  void AddSmall(std::uint64_t addend) {
    for (int i = 0; i < size_ && addend != 0; ++i) {
      limbs_[i] += addend;
      addend = limbs_[i] < addend ? 1 : 0;
    }
    if (addend != 0) Push(addend);
  }

  void Add(const BigUnsigned& other) {
    std::uint64_t carry = 0;
    int i = 0;
    for (; i < other.size_; ++i) {
      if (i == size_) Push(0);
      const UInt128 sum = static_cast<UInt128>(limbs_[i]) + other.limbs_[i] + carry;
      limbs_[i] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
    for (; carry != 0 && i < size_; ++i) {
      limbs_[i] += carry;
      carry = limbs_[i] == 0 ? 1 : 0;
    }
    if (carry != 0) Push(carry);
  }

  // Number of significant bits; 0 for zero.
  int BitLength() const {
    if (size_ == 0) return 0;
    return 64 * size_ - __builtin_clzll(limbs_[size_ - 1]);
  }

  // The 128 bits below bit position `top` (exclusive), and whether any bit lower
  // than those is set. Bits beyond the number read as zero.
  UInt128 BitsBelow(int top, bool& lower_set) const {
    UInt128 bits = 0;
    for (int k = 0; k < 128; k += 64) {
      bits = (bits << 64) | Word(top - 64 - k);
    }
    lower_set = false;
    const int rest = top - 128;  // bits [0, rest) are the lower ones
    for (int i = 0; i < size_ && 64 * i < rest; ++i) {
      const int count = rest - 64 * i;
      const std::uint64_t limb = count >= 64 ? limbs_[i] : limbs_[i] & ((std::uint64_t{1} << count) - 1);
      if (limb != 0) {
        lower_set = true;
        break;
      }
    }
    return bits;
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
  // The 64 bits starting at bit position `low` (which may be negative).
  std::uint64_t Word(int low) const {
    auto limb = [&](int i) { return i >= 0 && i < size_ ? limbs_[i] : std::uint64_t{0}; };
    const int index = low >= 0 ? low / 64 : -((-low + 63) / 64);
    const int offset = low - 64 * index;  // 0..63
    if (offset == 0) return limb(index);
    return (limb(index) >> offset) | (limb(index + 1) << (64 - offset));
  }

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
