// Card texts and lookup choices of the sales and purchases windows (see
// sales_window_lookups.h).
#include "trade/sales_window_lookups.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/company_record.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int16_t kLineAccountCautions = 2012;
constexpr std::int16_t kReceivablesCaution = 1;
constexpr std::int16_t kPayablesCaution = 2;
constexpr std::int32_t kReceivablesSlot = 6;
constexpr std::int32_t kPayablesSlot = 12;
constexpr std::int32_t kCompanyAddressNumber = 1;
constexpr std::int32_t kSecondAddress = 2;

constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr std::int16_t kAllItemsReceived = 4;

// Whether a document of the card with the status passes the test.
template <typename Test>
bool AnyDocumentOfCard(std::int32_t card, std::int16_t status, Test test) {
  std::uint8_t key[6];
  PutField<std::int32_t>(key, 0, card);
  PutField<std::int16_t>(key, 4, status);
  for (std::uint8_t* r = FindRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeDocument, kDocumentsByCardStatus, key, 6, kRelationEqual)) {
    const bool passes = test(r);
    ReleaseRecord(kRecordTypeDocument, RecordImageId(r));
    if (passes) return true;
  }
  return false;
}

std::string Joined(const std::string& name, const std::string& address) {
  if (name.empty() || address.empty()) return name + address;
  return name + "\r\n" + address;
}

}  // namespace

std::string SalesWindow_ShipToText(std::int32_t side, std::int32_t n, bool withName, std::int32_t card,
                                   std::int32_t* used) {
  if (side == 1 && n == kCompanyAddressNumber) {
    *used = kCompanyAddressNumber;
    return Joined(GetCompanyName().c_str(), Company_GetText(1));
  }
  const std::string name = withName ? Card_GetFullName(card).c_str() : "";
  std::int32_t address = side == 1 ? n - 1 : n;
  if (side == 0 && n == 0) {
    address = Card_FormatAddressBlock(kSecondAddress, card).IsEmpty() ? 1 : kSecondAddress;
  }
  *used = side == 0 ? address : n;
  return Joined(name, Card_FormatAddressBlock(address, card).c_str());
}

bool SalesWindow_ConfirmLineAccount(std::int32_t account, std::int32_t currency) {
  if (account == 0) return true;
  std::int16_t caution = 0;
  if (account == GetLinkedAccount(kPayablesSlot, currency)) caution = kPayablesCaution;
  if (account == GetLinkedAccount(kReceivablesSlot, currency)) caution = kReceivablesCaution;
  if (caution == 0) return true;
  ProgramFailureFlag = 0;
  AlertListParamsCancel("", "", "", "", kLineAccountCautions, caution);
  return ProgramFailureFlag == 0;
}

bool Card_HasOpenQuoteOrOrder(std::int32_t side, std::int32_t card, bool timeBilling) {
  if (card == 0) return false;
  if (side == 0 && !timeBilling) {
    const auto notTimeBilling = [](const std::uint8_t* r) { return GetField<std::int16_t>(r, sale::kLayout) != kLayoutTimeBilling; };
    return AnyDocumentOfCard(card, kStatusOrder, notTimeBilling) || AnyDocumentOfCard(card, kStatusQuote, notTimeBilling);
  }
  const auto any = [](const std::uint8_t*) { return true; };
  if (AnyDocumentOfCard(card, kStatusOrder, any)) {
    return AnyDocumentOfCard(card, kStatusOrder, [](const std::uint8_t* r) {
      return GetField<std::int16_t>(r, sale::kReceiptCode) != kAllItemsReceived;
    });
  }
  return AnyDocumentOfCard(card, kStatusQuote, any);
}
