// What the fast and the slow paths of the trigonometric functions share: the reduction of large
// arguments with the bits of 2/pi in integer arithmetic, and the slow paths themselves.
#pragma once

#include <cstdint>
#include <cstring>

#include "ElementaryTrigTables.h"

namespace termulo::math::trig {

// The bits of a double and back (std::memcpy: not every standard library has std::bit_cast).
inline std::uint64_t BitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline double FromBits(std::uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// |x| * 2^scale * 2/pi for a finite |x| >= 2^-60 with `words` 64-bit words of 2/pi, as an exact
// integer product and the place of its binary point, valid modulo 2^(scale + 2): the bits of 2/pi
// before the window contribute multiples of 2^(scale + 2) only, and the bits after it less than
// 2^(53 + scale + 1 - 64 words + ...) in units of 1 (see Reduce's callers for the bounds).
// product[0] is the least significant word; product has words + 1 of them.
template <int Words>
struct WideProduct {
  std::uint64_t word[Words + 1];
  // The value is word * 2^-point (modulo 2^(scale + 2)).
  int point;

  // Bits [top - 64, top) as one word, zeros outside the product.
  std::uint64_t Bits(int top) const {
    const int low = top - 64;
    std::uint64_t bits = 0;
    const int lowWord = low >= 0 ? low / 64 : -((-low + 63) / 64);
    const int shift = low - lowWord * 64;  // 0 .. 63
    if (lowWord >= 0 && lowWord <= Words) bits = word[lowWord] >> shift;
    if (shift != 0 && lowWord + 1 >= 0 && lowWord + 1 <= Words) {
      bits |= word[lowWord + 1] << (64 - shift);
    }
    return bits;
  }
};

template <int Words>
WideProduct<Words> MultiplyByTwoOverPi(double x, int scale) {
  const std::uint64_t bits = BitsOf(x) & 0x7fffffffffffffffULL;
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);  // x is normal here
  const int e = field - 1075;                                          // |x| = m 2^e
  // Bit j of 2/pi (weight 2^-j) contributes m 2^(e + scale - j), a multiple of 2^(scale + 2)
  // for j <= e - 2.
  const int first = e - 1 > 1 ? e - 1 : 1;
  std::uint64_t window[Words];  // least significant first
  for (int i = 0; i < Words; ++i) {
    const int position = first + 64 * (Words - 1 - i);  // of the window word's top bit
    const int index = (position - 1) / 64;
    const int offset = (position - 1) % 64;
    std::uint64_t w = kTwoOverPiBits[index] << offset;
    if (offset != 0) w |= kTwoOverPiBits[index + 1] >> (64 - offset);
    window[i] = w;
  }
  WideProduct<Words> product{};
  unsigned __int128 carry = 0;
  for (int i = 0; i < Words; ++i) {
    const unsigned __int128 part = static_cast<unsigned __int128>(m) * window[i] + carry;
    product.word[i] = static_cast<std::uint64_t>(part);
    carry = part >> 64;
  }
  product.word[Words] = static_cast<std::uint64_t>(carry);
  // x 2^scale 2/pi = m 2^(e + scale) window 2^-(first + 64 Words - 1).
  product.point = first + 64 * Words - 1 - e - scale;
  return product;
}

// The accurate paths, each taken when the fast result cannot be rounded for certain. Their
// argument is finite and not one of the cases the fast paths settle by themselves; asin, acos and
// atan start from the fast path's value high + low (of |x| for asin and atan, relative error
// below 2^-64).
double SinSlow(double x);
double CosSlow(double x);
double TanSlow(double x);
double AsinSlow(double x, double high, double low);
double AcosSlow(double x, double high, double low);
double AtanSlow(double x, double high, double low);

}  // namespace termulo::math::trig
