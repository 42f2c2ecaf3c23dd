// Fuzz target of the forms viewer's forms list reader: the input is the
// list's text. Every entry read must keep its fields within their bound
// (the W-2 form's title with its mark after it).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "payroll/tax_forms_list.h"

namespace {

const W2FormMark kMark{"W-2", " (W-2)"};

void CheckField(const std::string& field, std::size_t more) {
  if (field.size() > kFormsListFieldBytes + more) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* government : {"Federal", "CA", ""}) {
    for (const TaxFormEntry& e : ParseTaxFormsList(text, government, kMark)) {
      for (const std::string* f : {&e.name, &e.government, &e.code, &e.description}) CheckField(*f, 0);
      CheckField(e.title, kMark.titleSuffix.size());
    }
  }
  return 0;
}
