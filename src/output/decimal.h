// Writing numbers in decimal fast, for the programs' longest outputs.
#pragma once

#include <cstdint>
#include <cstring>

// Writes n in decimal at out (room for 20 characters), without a terminating null; gives the end.
// The same digits as std::to_chars, faster: the count comes from the bit length and one
// comparison instead of repeated division, then two digits a step from a table, from the last.
inline char* write_decimal(char* out, std::uint64_t n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // 10^k for k from 0 to 19.
  static constexpr std::uint64_t kPowers[] = {1U,
                                              10U,
                                              100U,
                                              1000U,
                                              10000U,
                                              100000U,
                                              1000000U,
                                              10000000U,
                                              100000000U,
                                              1000000000U,
                                              10000000000U,
                                              100000000000U,
                                              1000000000000U,
                                              10000000000000U,
                                              100000000000000U,
                                              1000000000000000U,
                                              10000000000000000U,
                                              100000000000000000U,
                                              1000000000000000000U,
                                              10000000000000000000U};
  // The bit length times log10(2) (about 1233 / 4096) gives the digits or one fewer.
  const int estimate = ((64 - __builtin_clzll(n | 1)) * 1233) >> 12;
  const int digits = n == 0 ? 1 : estimate + (n >= kPowers[estimate] ? 1 : 0);
  char* at = out + digits;
  while (n >= 100) {
    const std::uint64_t last = n % 100;
    n /= 100;
    at -= 2;
    std::memcpy(at, kPairs + 2 * last, 2);
  }
  if (n >= 10) {
    std::memcpy(at - 2, kPairs + 2 * n, 2);
  } else {
    at[-1] = static_cast<char>('0' + n);
  }
  return out + digits;
}
