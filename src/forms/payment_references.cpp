// Payment references, their check digits and scan lines (payment_references.h).
#include "forms/payment_references.h"

#include "core/fatal.h"
#include "core/string_utils.h"

namespace {

constexpr std::int32_t kLuhnWeights[] = {2, 1};
constexpr std::int32_t kReferenceWeights[] = {1, 3, 7};
constexpr std::int32_t kVerifyWeights[] = {3, 7, 1};
constexpr std::size_t kBillerCodeLength = 8;
constexpr std::size_t kNumberLength = 8;
constexpr std::size_t kScanReferenceLength = 17;
constexpr std::size_t kScanAmountLength = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Padded on the left with zeros to the width, then its first width kept.
std::string ZeroPadded(const std::string& text, std::size_t width) {
  const std::string padded = text.size() < width ? std::string(width - text.size(), '0') + text : text;
  return padded.substr(0, width);
}

std::string AppendCheckDigit(const std::string& reference) {
  const std::string checked = reference + static_cast<char>('0' + PaymentReference_CheckDigit(reference));
  if (!PaymentReference_IsValid(checked)) AlertInternalMessage("A payment reference was made whose check digit does not verify.");
  return checked;
}

}  // namespace

std::int32_t CheckDigit_Weighted(const std::string& digits, const std::int32_t* weights, std::int32_t count) {
  const auto length = static_cast<std::int32_t>(digits.size());
  if (length == 0) return 0;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    if (!IsDigit(digits[i])) return -1;
    const std::int32_t weight = weights[(count + i - length % count) % count];
    const std::int32_t product = weight * (digits[i] - '0');
    const std::int32_t digitSum = product / 10 + product % 10;
    sum += digitSum / 10 + digitSum % 10;
  }
  return (10 - sum % 10) % 10;
}

bool LuhnIsValid(const std::string& digits) { return CheckDigit_Weighted(digits, kLuhnWeights, 2) == 0; }

std::int32_t PaymentReference_CheckDigit(const std::string& reference) {
  return CheckDigit_Weighted(reference, kReferenceWeights, 3);
}

bool PaymentReference_IsValid(const std::string& reference) {
  return CheckDigit_Weighted(reference, kVerifyWeights, 3) == 0;
}

bool IsUsableBillerCode(const std::string& code) { return code.size() == kBillerCodeLength && LuhnIsValid(code); }

std::string PaymentReference_Make(const std::string& billerCode, const std::string& number) {
  const std::size_t firstDigit = number.find_first_not_of('0');
  const std::string significant = firstDigit == std::string::npos ? std::string() : number.substr(firstDigit);
  return AppendCheckDigit(ZeroPadded(billerCode, kBillerCodeLength) + significant.substr(0, kNumberLength));
}

std::string PaymentScanLine_Make(const std::string& billerCode, const std::string& number, double amount) {
  sys::CString cents;
  FormatDouble(cents, amount * 100, 0, false);
  return "7490" + ZeroPadded(PaymentReference_Make(billerCode, number), kScanReferenceLength) +
         ZeroPadded(cents.c_str(), kScanAmountLength);
}
