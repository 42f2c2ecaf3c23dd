// Finding a card's tax code and payment method by their texts.
#include "cards/card_codes.h"

#include <cstring>

#include "cards/card_fields.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kCreditTexts = 1760;
constexpr std::int16_t kItemCustomerCode = 32;
constexpr std::int16_t kItemVendorCode = 34;
constexpr std::int16_t kItemNoComponents = 35;
constexpr std::int16_t kListEntryType = 20;
constexpr std::int16_t kListEntryNameIndex = 2;
// Payment methods are list entries of kind 146; record list 202 holds them.
constexpr std::int16_t kPaymentMethodKind = 146;
constexpr int kListNameWidth = 32;

bool Refuse(std::int16_t item) {
  AlertFromStringList(kCreditTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

}  // namespace

std::int32_t FindPaymentMethodByName(const char* text) {
  std::uint8_t key[2 + 2 * kListNameWidth] = {};
  const size_t n = strnlen(text, kListNameWidth - 1);
  if (n == 0) return 0;
  std::memcpy(key, &kPaymentMethodKind, 2);
  std::memcpy(key + 2, text, n);
  std::memcpy(key + 2 + kListNameWidth, text, n);
  return FindRecordId(kListEntryType, kListEntryNameIndex, key, sizeof key, kRelationEqual);
}

bool CheckCardTaxCode(std::int32_t typeIndex, std::int32_t code) {
  if (code == 0) return true;
  const std::int16_t type = GetTaxCodeType(code);
  if (type == tax_code::kConsolidated && TaxCode_ComponentIds(code).empty()) return Refuse(kItemNoComponents);
  if (typeIndex == 0 && (type == 1 || type == 4 || type == 9)) return Refuse(kItemCustomerCode);
  if (typeIndex == 1 && (type == 6 || type == 10)) return Refuse(kItemVendorCode);
  return true;
}
