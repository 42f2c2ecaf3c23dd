// The payroll tax reader; see payroll_taxes.h.
#include "objects/payroll_taxes.h"

#include <cstring>
#include <string>

#include "data/record_access.h"
#include "objects/record_fields.h"

sys::CString PayrollTax_GetName(std::int32_t tax) {
  const std::uint8_t* r = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kName) : nullptr;
  if (r == nullptr) return sys::CString();
  const char* code = reinterpret_cast<const char*>(r + payroll_tax::kCode);
  const std::string text(code, strnlen(code, payroll_tax::kCodeLength - 1));
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return sys::CString(text.c_str());
}
