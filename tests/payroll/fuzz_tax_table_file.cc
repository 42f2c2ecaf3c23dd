// Fuzz target of the payroll tax-table file reader. The first byte picks
// the input: even, the rest is a whole file deciphered under a fixed key;
// odd, the rest is a deciphered body that the target enciphers behind a
// header, so the field reader is reached. A text the reader takes must give
// four-character codes and finite values only.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "payroll/tax_table_file.h"

namespace {

constexpr char kKey[] = "fuzz tax tables";

void CheckContents(const TaxTableContents& contents) {
  for (const TaxTableTax& tax : contents.taxes) {
    if (tax.code.size() != 4 || (!tax.tableCode.empty() && tax.tableCode.size() != 4)) std::abort();
    for (const auto* rows : {&tax.formulas, &tax.brackets}) {
      for (const TaxTableRow& row : *rows) {
        for (double v : row.values) {
          if (!std::isfinite(v)) std::abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) != 0) {
    Arc4Crypt(kKey, &input);
    input.insert(0, std::string(kTaxTableHeaderSize, ' '));
  }
  std::string text;
  if (DecipherTaxTableFile(input, kKey, &text) != TaxTableFault::kNone) return 0;
  TaxTableContents contents;
  if (ParseTaxTableText(text, &contents) == TaxTableFault::kNone) CheckContents(contents);
  return 0;
}
