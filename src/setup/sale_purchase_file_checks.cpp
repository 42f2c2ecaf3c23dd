// The verification pass's checks of recorded sales and purchases: the
// document records (type 15), their lines (type 16), the recurring
// templates of them (types 21 and 22) and the payment terms they share
// (type 29): the links each record holds, the kind each link must name,
// the totals and status that must agree, and the records that must name
// each other back. A template and its lines are checked as a document and
// its lines are, at their own offsets.
#include "core/rounding.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "setup/payment_terms.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"

namespace {

constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr std::int16_t kRecordTypeLocation = 41;
constexpr std::int16_t kKindShipVia = 46;
constexpr std::int16_t kKindReferralSource = 145;
constexpr std::int16_t kKindCategory = 128;
constexpr std::int16_t kKindSalesperson = 17;
constexpr int kTransactionCurrencyCurrency = 24;
constexpr int kTransactionCurrencyOwner = 28;
constexpr int kTransactionCurrencyOwnerType = 32;
constexpr int kTextOwner = 16;
constexpr int kTextOwnerType = 20;
constexpr int kRepairSaleReceiptCode = 27;
constexpr int kRepairLineLocation = 25;
constexpr int kRepairTemplateLineLocation = 21;
constexpr std::int16_t kRecordTypeTemplate = 21;
constexpr std::int16_t kKindPurchaseTemplate = 31;
constexpr int kTemplateSourceKind = 82;
constexpr int kTemplateFrequency = 84;
constexpr std::int16_t kMostFrequency = 12;
constexpr int kRepairUnusedTerms = 17;
constexpr std::int16_t kMostDueType = 5;

void CheckDocumentCurrency(const std::uint8_t* r) {
  const auto card = FieldAt<std::int32_t>(r, sale::kCard);
  const std::int32_t cardCurrency = card != 0 ? GetCardCurrency(card) : 0;
  const auto link = FieldAt<std::int32_t>(r, sale::kCurrencyRecord);
  if ((cardCurrency != 0) != (link != 0)) ReportVerifyProblem(115);
  if (link == 0) return;
  const std::uint8_t* c = UseRecord(kRecordTypeTransactionCurrency, link);
  if (c == nullptr) {
    ReportVerifyProblem(115);
    return;
  }
  const auto currency = FieldAt<std::int32_t>(c, kTransactionCurrencyCurrency);
  const auto ownerType = FieldAt<std::int16_t>(c, kTransactionCurrencyOwnerType);
  const auto owner = FieldAt<std::int32_t>(c, kTransactionCurrencyOwner);
  ReleaseRecord(kRecordTypeTransactionCurrency, link);
  if (currency != cardCurrency) ReportVerifyProblem(117);
  if (ownerType != kRecordTypeDocument) ReportVerifyProblem(20);
  if (owner != IdOf(r)) ReportVerifyProblem(21);
}

void CheckDocumentTotals(const std::uint8_t* r, bool purchase) {
  double sum = 0;
  for (int slot = 0; slot < 7; ++slot) sum += FieldAt<double>(r, sale::kSlots + 8 * slot);
  const double total = RoundToDecimals(2, FieldAt<double>(r, sale::kBalanceDue));
  if (RoundToDecimals(2, sum) != total) ReportVerifyProblem(64);
  const auto status = FieldAt<std::int16_t>(r, sale::kStatus);
  if (status == kStatusQuote || status == kStatusOrder || status == kStatusConversion) return;
  const double sided = purchase ? -total : total;
  const std::int16_t expected = sided > 0 ? kStatusOpen : sided < 0 ? kStatusCredit : kStatusClosed;
  if (status != expected) ReportVerifyProblem(69);
}

// Where a document and a template keep the fields their checks share.
struct HeaderFields {
  std::int16_t type;
  int card, salesperson, text, shipVia, freightTaxCode, terms, referralSource, layout, category;
};
constexpr HeaderFields kDocumentFields{kRecordTypeDocument, sale::kCard,  sale::kSalesperson,
                                       sale::kTextRecord,   sale::kShipVia, sale::kFreightTaxCode,
                                       sale::kTerms,        sale::kReferralSource, sale::kLayout,
                                       sale::kCategory};
constexpr HeaderFields kTemplateFields{kRecordTypeTemplate, 32, 36, 40, 44, 48, 52, 60, 80, 120};

void CheckDocumentCards(const std::uint8_t* r, const HeaderFields& f, bool purchase) {
  const auto card = FieldAt<std::int32_t>(r, f.card);
  if (card == 0) ReportVerifyProblem(18);
  CheckLinkOfKind(kRecordTypeCard, card, 6, purchase ? kKindVendorCard : kKindCustomerCard, 52);
  const auto salesperson = FieldAt<std::int32_t>(r, f.salesperson);
  if (salesperson != 0 && purchase) ReportVerifyProblem(65);
  CheckLinkOfKind(kRecordTypeCard, salesperson, 6, kKindSalesperson, 52);
}

void CheckDocumentText(const std::uint8_t* r, const HeaderFields& f) {
  const auto text = FieldAt<std::int32_t>(r, f.text);
  if (text == 0) return;
  const std::uint8_t* t = UseRecord(kRecordTypeDocumentText, text);
  if (t == nullptr) {
    ReportVerifyProblem(49);
    return;
  }
  const bool owned =
      FieldAt<std::int16_t>(t, kTextOwnerType) == f.type && FieldAt<std::int32_t>(t, kTextOwner) == IdOf(r);
  ReleaseRecord(kRecordTypeDocumentText, text);
  if (!owned) ReportVerifyProblem(53);
}

void CheckDocumentLinks(const std::uint8_t* r, const HeaderFields& f) {
  CheckLinkOfKind(kRecordTypeListEntry, FieldAt<std::int32_t>(r, f.shipVia), 66, kKindShipVia, 67);
  CheckLinkOfKind(kRecordTypeListEntry, FieldAt<std::int32_t>(r, f.referralSource), 128, kKindReferralSource, 129);
  if (!RecordExists(terms::kRecordType, FieldAt<std::int32_t>(r, f.terms))) ReportVerifyProblem(58);
  CheckLink(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, f.freightTaxCode), 60);
  const auto layout = FieldAt<std::int16_t>(r, f.layout);
  if (layout < kLayoutService || layout > kLayoutMiscellaneous) ReportVerifyProblem(68);
  CheckLinkOfKind(kRecordTypeJob, FieldAt<std::int32_t>(r, f.category), 148, kKindCategory, 149);
}

void CheckDocumentPeriod(const std::uint8_t* r) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  const bool yearEnd = (FieldAt<std::uint32_t>(r, sale::kFlags) & sale::kFlagYearEnd) != 0;
  Date_ToFiscalPeriod(FieldAt<std::int32_t>(r, sale::kDate), yearEnd, &yearIndex, &period);
  if (yearIndex != FieldAt<std::int16_t>(r, sale::kYearIndex) || period != FieldAt<std::int16_t>(r, sale::kPeriod)) {
    ReportVerifyProblem(13);
  }
}

// Where a line and a template line keep the fields their checks share; a
// line's header value is the document's status or the template's stage
// (0, a quote, keeps no location).
struct LineFields {
  std::int16_t headerType;
  int header, headerLayout, headerValue;
  int kind, item, account, amount, job, location, description, taxCode;
  int locationRepair;
  bool locationRequired;
};
constexpr LineFields kLineFields{kRecordTypeDocument,  sale_line::kDocument, sale::kLayout,
                                 sale::kStatus,        sale_line::kLineKind, sale_line::kItem,
                                 sale_line::kAccount,  sale_line::kAmount,   sale_line::kJob,
                                 sale_line::kLocation, sale_line::kDescriptionText, sale_line::kTaxCode,
                                 kRepairLineLocation,  true};
constexpr LineFields kTemplateLineFields{kRecordTypeTemplate, 48, 80, 86, 86, 52, 64, 32, 56, 112, 60, 68,
                                         kRepairTemplateLineLocation, false};

// What a line's header says of it: its layout takes item lines (1 and 3)
// and its status or stage (a quote keeps no location).
struct LineHeader {
  bool found = false;
  bool itemLayout = false;
  std::int16_t value = 0;
};

LineHeader HeaderOfLine(const std::uint8_t* r, const LineFields& f) {
  LineHeader header;
  const auto id = FieldAt<std::int32_t>(r, f.header);
  if (id == 0) {
    ReportVerifyProblem(22);
    return header;
  }
  const std::uint8_t* h = UseRecord(f.headerType, id);
  if (h == nullptr) {
    ReportVerifyProblem(20);
    return header;
  }
  const auto layout = FieldAt<std::int16_t>(h, f.headerLayout);
  header = {true, layout == kLayoutItem || layout == kLayoutTimeBilling, FieldAt<std::int16_t>(h, f.headerValue)};
  ReleaseRecord(f.headerType, id);
  return header;
}

// The item's inventoried flag; found tells whether the item exists.
bool ItemIsInventoried(std::int32_t itemId, bool* found) {
  *found = false;
  return itemId != 0 && FieldOfRecord<std::int16_t>(kRecordTypeItem, itemId, item::kInventoried, found) != 0;
}

void CheckLineItemAndAccount(const std::uint8_t* r, const LineFields& f, const LineHeader& header) {
  const auto itemId = FieldAt<std::int32_t>(r, f.item);
  const auto account = FieldAt<std::int32_t>(r, f.account);
  if (FieldAt<std::int16_t>(r, f.kind) != 0) {
    if (itemId != 0 || account != 0) ReportVerifyProblem(140);
    return;
  }
  if (itemId != 0 && account != 0) ReportVerifyProblem(72);
  if (header.found && ((itemId != 0 && !header.itemLayout) || (account != 0 && header.itemLayout))) {
    ReportVerifyProblem(74);
  }
  if (itemId == 0 && account == 0 && FieldAt<double>(r, f.amount) != 0) ReportVerifyProblem(71);
  CheckLink(kRecordTypeItem, itemId, 73);
  CheckLink(kRecordTypeAccount, account, 3);
  bool found = false;
  const bool inventoried = ItemIsInventoried(itemId, &found);
  if (f.locationRequired && inventoried && header.found && header.value != kStatusQuote &&
      FieldAt<std::int32_t>(r, f.location) == 0) {
    ReportVerifyProblem(165);
  }
}

void CheckLineLocation(const std::uint8_t* r, const LineFields& f, const LineHeader& header) {
  const auto location = FieldAt<std::int32_t>(r, f.location);
  if (location == 0) return;
  bool found = false;
  const bool inventoried = ItemIsInventoried(FieldAt<std::int32_t>(r, f.item), &found);
  if (!inventoried || !header.found || header.value == kStatusQuote) {
    RequestRepair(f.locationRepair);
  } else {
    CheckLink(kRecordTypeLocation, location, 165);
  }
}

void CheckLineJob(const std::uint8_t* r, const LineFields& f) {
  const auto job = FieldAt<std::int32_t>(r, f.job);
  if (job == 0) return;
  bool found = false;
  const auto header = FieldOfRecord<std::int16_t>(kRecordTypeJob, job, job::kHeader, &found);
  if (!found) ReportVerifyProblem(9);
  if (found && header != 0) ReportVerifyProblem(16);
}

void CheckLine(const std::uint8_t* r, const LineFields& f) {
  const LineHeader header = HeaderOfLine(r, f);
  CheckLineItemAndAccount(r, f, header);
  CheckLineJob(r, f);
  CheckLineLocation(r, f, header);
  CheckLink(kRecordTypeText2, FieldAt<std::int32_t>(r, f.description), 49);
  CheckLink(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, f.taxCode), 60);
}

}  // namespace

void CheckSalePurchaseRecord(const std::uint8_t* r) {
  const bool purchase = KindOf(r) == kKindPurchase;
  CheckDocumentCurrency(r);
  CheckDocumentTotals(r, purchase);
  CheckDocumentCards(r, kDocumentFields, purchase);
  CheckDocumentText(r, kDocumentFields);
  CheckDocumentLinks(r, kDocumentFields);
  CheckLink(kRecordTypeDocument, FieldAt<std::int32_t>(r, sale::kLinkedDocument), 175);
  CheckDocumentPeriod(r);
  const auto status = FieldAt<std::int16_t>(r, sale::kStatus);
  const auto receipt = FieldAt<std::int16_t>(r, sale::kReceiptCode);
  if (!purchase && ((status >= kStatusOpen && receipt != 0) || (status < kStatusOpen && receipt > 1))) {
    RequestRepair(kRepairSaleReceiptCode);
  }
}

void CheckSalePurchaseLineRecord(const std::uint8_t* r) { CheckLine(r, kLineFields); }

void CheckSaleTemplateRecord(const std::uint8_t* r) {
  const bool purchase = KindOf(r) == kKindPurchaseTemplate;
  CheckDocumentCards(r, kTemplateFields, purchase);
  CheckDocumentText(r, kTemplateFields);
  CheckDocumentLinks(r, kTemplateFields);
  if (FieldAt<std::int16_t>(r, kTemplateSourceKind) != (purchase ? 27 : 26)) ReportVerifyProblem(12);
  const auto frequency = FieldAt<std::int16_t>(r, kTemplateFrequency);
  if (frequency < 0 || frequency > kMostFrequency) ReportVerifyProblem(75);
}

void CheckSaleTemplateLineRecord(const std::uint8_t* r) { CheckLine(r, kTemplateLineFields); }

void CheckTermsRecord(const std::uint8_t* r) {
  const auto dueType = FieldAt<std::int16_t>(r, terms::kRule);
  if (dueType < 0 || dueType > kMostDueType) ReportVerifyProblem(44);
  if (!IsTermsRecordInUse(IdOf(r))) RequestRepair(kRepairUnusedTerms);
}
