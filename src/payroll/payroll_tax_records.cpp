// Payroll tax lookups and texts; see payroll_tax_records.h.
#include "payroll/payroll_tax_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

enum class TaxRole { kAny, kFirst, kSecond };

std::string PaddedCode(const char* code) {
  std::string padded(code, std::min<std::size_t>(4, std::strlen(code)));
  padded.resize(4, ' ');
  return padded;
}

// The first tax in index order whose code matches and that may take the role.
std::int32_t FindTax(const char* code, TaxRole role) {
  const std::string wanted = PaddedCode(code);
  // Index 2 holds the kind, then the code: the kind and the code's four
  // characters seek the candidates directly.
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, payroll_tax::kKindTax);
  std::memcpy(prefix + 2, wanted.data(), 4);
  for (std::int32_t id = FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 6, kRelationEqual);
       id != 0; id = NextMatchingRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 6, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, id, payroll_tax::kName);
    if (r == nullptr) continue;
    const bool same = std::memcmp(r + payroll_tax::kCode, wanted.data(), 4) == 0;
    const bool allowed = role == TaxRole::kAny ||
                         GetField<std::int16_t>(r, role == TaxRole::kFirst ? payroll_tax::kMayBeFirst
                                                                           : payroll_tax::kMayBeSecond) == 1;
    ReleaseRecord(payroll_tax::kRecordType, id);
    if (same && allowed) return id;
  }
  return 0;
}

// A text of the given field width, its terminating zero included.
sys::CString TextAt(std::int32_t id, int offset, int width) {
  if (id <= 0) return sys::CString();
  return sys::CString(RecordText(payroll_tax::kRecordType, id, offset, width - 1).c_str());
}

}  // namespace

std::int32_t PayrollTax_FindByCode(const char* code) { return FindTax(code, TaxRole::kAny); }

std::int32_t FindFirstTaxByCode(const char* code) { return FindTax(code, TaxRole::kFirst); }

std::int32_t FindSecondTaxByCode(const char* code) { return FindTax(code, TaxRole::kSecond); }

std::uint32_t PayrollTax_GetFlagWord(std::int32_t tax) {
  const std::uint8_t* r = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize) : nullptr;
  if (r == nullptr) return 0;
  const auto word = GetField<std::uint32_t>(r, payroll_tax::kFlags);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return word;
}

sys::CString PayrollTax_GetText(std::int32_t tax) { return TextAt(tax, payroll_tax::kName, payroll_tax::kNameLength); }

sys::CString PayrollTax_GetCompanionCode(std::int32_t tax) {
  return TextAt(tax, payroll_tax::kCompanionCode, payroll_tax::kCodeLength);
}

sys::CString StateRecord_GetIdText1(std::int32_t state) {
  return TextAt(state, payroll_tax::kStateIdText1, payroll_tax::kStateIdTextLength);
}

sys::CString StateRecord_GetIdText2(std::int32_t state) {
  return TextAt(state, payroll_tax::kStateIdText2, payroll_tax::kStateIdTextLength);
}
