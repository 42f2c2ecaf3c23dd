/*
 * Orders Windows-1252 text without regard to case. BuildCollationTable sorts the byte values with
 * CompareLocaleText and stores each one's place as its weight, which CompareNoCase then looks up.
 * While no table exists, plain byte values serve as weights, so lists sorted before and after
 * building may differ in order.
 */
#include "core/collation.h"

#include "core/memory.h"
#include "sys/cstring.h"

std::int16_t* CollationTable = nullptr;

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

int WeightOf(unsigned char c) { return CollationTable != nullptr ? CollationTable[c] : c; }

}  // namespace

std::int32_t CompareLocaleText(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  int caseOrder = 0;
  int byteOrder = 0;
  for (;; ++x, ++y) {
    auto upperX = static_cast<unsigned char>(sys::ToUpper1252(static_cast<char>(*x)));
    auto upperY = static_cast<unsigned char>(sys::ToUpper1252(static_cast<char>(*y)));
    // Also ends the comparison when one text is shorter, since its 0 differs: "ab" sorts before
    // "abc". Case counts only if the whole texts match otherwise.
    if (upperX != upperY) return Sign(upperX - upperY);
    if (*x == 0) break;
    // The lowercase form of a letter sorts before its uppercase form.
    if (caseOrder == 0 && *x != *y) caseOrder = (*x == upperX) ? 1 : -1;
    if (byteOrder == 0) byteOrder = Sign(*x - *y);
  }
  return caseOrder != 0 ? caseOrder : byteOrder;
}

void BuildCollationTable() {
  unsigned char order[kCollationTableSize];
  for (int i = 0; i < kCollationTableSize; ++i) order[i] = static_cast<unsigned char>(i);
  // Insertion sort that leaves byte 0 in place, so the terminator keeps the lowest weight and
  // prefixes sort first.
  for (int i = 2; i <= 254; ++i) {
    unsigned char value = order[i];
    const char text[2] = {static_cast<char>(value), 0};
    int at = i;
    while (at > 1) {
      const char earlier[2] = {static_cast<char>(order[at - 1]), 0};
      if (CompareLocaleText(earlier, text) <= 0) break;
      order[at] = order[at - 1];
      --at;
    }
    order[at] = value;
  }
  if (CollationTable == nullptr) {
    CollationTable = static_cast<std::int16_t*>(NewHandle(kCollationTableSize * sizeof(std::int16_t)));
  }
  for (int position = 0; position < kCollationTableSize; ++position) {
    // Inverts the order: a byte sorted to position 40 gets weight 40.
    CollationTable[order[position]] = static_cast<std::int16_t>(position);
  }
}

void DisposeCollationTable() { DisposeAndClear(&CollationTable); }

std::int32_t CompareNoCase(const char* a, const char* b) {
  sys::CString upperA(a);
  sys::CString upperB(b);
  upperA.MakeUpper();
  upperB.MakeUpper();
  const auto* x = reinterpret_cast<const unsigned char*>(upperA.c_str());
  const auto* y = reinterpret_cast<const unsigned char*>(upperB.c_str());
  for (;; ++x, ++y) {
    int difference = WeightOf(*x) - WeightOf(*y);
    if (difference != 0) return Sign(difference);
    // Weights are distinct, so equal weights mean equal bytes and testing one text for its end is
    // enough.
    if (*x == 0) return 0;
  }
}
