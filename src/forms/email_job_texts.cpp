// The default e-mail texts of a forms batch's records (email_job_texts.h).
#include "forms/email_job_texts.h"

#include <cstring>

#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/batch_selection.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "setup/form_messages_window.h"

namespace {

constexpr std::int16_t kSaleKinds = 2803;
constexpr std::int16_t kPurchaseKinds = 2804;
constexpr std::int16_t kMailTexts = 5300;
constexpr std::int16_t kKindAndNumberItem = 12;
constexpr std::int16_t kLedSubjectItem = 29;
constexpr std::int16_t kLastStatus = 5;

struct Document {
  std::int16_t status = -1;
  bool purchase = false;
  std::string number;
};

Document ReadDocument(std::int32_t record) {
  Document document;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, record, sale::kNumber + sale::kNumberLength);
  if (r == nullptr) return document;
  document.status = GetField<std::int16_t>(r, sale::kStatus);
  document.purchase = GetField<std::int16_t>(r, kRecordKindOffset) == kKindPurchase;
  const char* number = reinterpret_cast<const char*>(r + sale::kNumber);
  document.number.assign(number, strnlen(number, sale::kNumberLength));
  ReleaseRecord(kRecordTypeDocument, record);
  return document;
}

std::string Stored(int n) { return n == 0 ? std::string() : StoredFormMessage(n).c_str(); }

}  // namespace

EmailTextNumbers EmailTextNumbersOf(std::int32_t group, std::int16_t status, bool purchase) {
  switch (group) {
    case kGroupStatements: return {13, 14, 0};
    case kGroupPaymentNotices: return {15, 16, 0};
    case kGroupPayStubs: return {17, 18, 0};
    case kGroupSales:
    case kGroupPurchases: break;
    default: return {};
  }
  const int side = purchase ? 6 : 0;
  switch (status) {
    case kStatusQuote: return {3 + side, 4 + side, 1};
    case kStatusOrder:
    case kLastStatus: return {5 + side, 6 + side, 2};
    case kStatusOpen:
    case kStatusCredit:
    case kStatusClosed: return {1 + side, 2 + side, 3};
    default: return {};
  }
}

std::int16_t DocumentSubjectPreference(std::int16_t status, bool purchase) {
  const std::int16_t first = purchase ? 977 : 974;
  switch (status) {
    case kStatusQuote: return static_cast<std::int16_t>(first + 1);
    case kStatusOrder: return static_cast<std::int16_t>(first + 2);
    case kStatusOpen:
    case kStatusCredit:
    case kStatusClosed: return first;
    default: return 0;
  }
}

EmailTexts DefaultEmailTexts(std::int32_t group, std::int32_t record) {
  const bool document = group == kGroupSales || group == kGroupPurchases;
  const Document d = document ? ReadDocument(record) : Document{};
  const EmailTextNumbers numbers = EmailTextNumbersOf(group, d.status, d.purchase);
  EmailTexts texts{Stored(numbers.subject), Stored(numbers.message)};
  const std::int16_t preference = document ? DocumentSubjectPreference(d.status, d.purchase) : 0;
  if (preference == 0 || GetPreferenceFlag(preference) == 0) return texts;
  const sys::CString kind = GetIndString(d.purchase ? kPurchaseKinds : kSaleKinds, static_cast<std::int16_t>(numbers.documentKind));
  const sys::CString lead = NewListStringParams2(kMailTexts, kKindAndNumberItem, kind.c_str(), d.number.c_str(), "", "");
  // Without a stored subject the lead is the whole subject, with no
  // separator left hanging after it.
  texts.subject = texts.subject.empty()
                      ? std::string(lead.c_str())
                      : NewListStringParams2(kMailTexts, kLedSubjectItem, lead.c_str(), texts.subject.c_str(), "", "").c_str();
  return texts;
}
