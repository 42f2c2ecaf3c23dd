// The record list cases of sales, purchases and journal lines
// (record_list_documents.h). Document lists walk the sale/purchase indexes
// by side, status and card; the banking lists walk the journal-line
// indexes by account and fiscal date: a key (A, D) is the account or
// document A, the fiscal year and period of date D, then D; a key
// (A, g, D) puts a 16-bit group between A and the fiscal date.
#include "objects/record_list_documents.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/transaction_lines.h"
#include "objects/user_restrictions.h"

namespace {

// Sale/purchase record (type 15) fields beyond record_fields.h.
constexpr int kDocumentSide = 12;
constexpr int kDocumentLayout = 128;
constexpr int kDocumentValue188 = 188;
constexpr int kDocumentValue194 = 194;
constexpr int kDocumentText = 150;
// Layout 3 depends on TimeBillingAvailable: while it is false, EntryCase sets a criterion against
// it, and RegisterTemplates drops templates that carry it. DocumentToSend refuses it in either
// case.
constexpr std::int16_t kTimeBillingLayout = 3;
constexpr std::int16_t kExcludedValue194 = 4;
// The index numbers differ in their key layout, so key and length must be changed together: side
// (2 bytes), side and status (4), card and status (6). A shorter prefix is allowed, as when the
// register walks the card index with the 4 card bytes alone.
constexpr std::int16_t kDocumentsBySide = 2;
constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr std::int16_t kDocumentsByCardStatus = 4;
constexpr std::int16_t kDocumentsByText = 10;

// Journal line (type 7) fields and indexes beyond record_fields.h.
constexpr int kLineFlag = 72;
constexpr int kLineValue128 = 128;
constexpr int kLineDepositGroup = 122;
// Tested against the flags of a journal line. The bank register may hide a marked line, depending
// on the line before it in its entry, while the electronic payments list leaves marked lines out
// altogether.
constexpr std::uint32_t kLineMarkBit = 0x8000;
constexpr std::int16_t kLinesOfEntry = 2;
// Keys on this index are (A, D), so a walk for one account meets its lines in fiscal date order.
// On index 17 the group comes before the date, so there each group needs its own walk.
constexpr std::int16_t kLinesByAccount = 5;
constexpr std::int16_t kLinesByDocument = 7;
constexpr std::int16_t kLinesByGroup = 17;

// Contact-log index 2 starts with the card.
constexpr std::int16_t kContactLogsByCard = 2;
constexpr std::int16_t kEmployeeFeature = 31;
constexpr std::int16_t kCardsOfKind = 4;

// Recurring sale/purchase templates (record type 21) on index 3 under kind
// 30 (sales) or 31 (purchases); the layout at 80.
constexpr std::int16_t kRecordTypeTemplate = 21;
constexpr std::int16_t kTemplatesByKind = 3;
// The purchase kind has no constant of its own: RegisterTemplates adds the side index, so side 0
// gives 30 and side 1 gives 31.
constexpr std::int16_t kSaleTemplateKind = 30;
constexpr int kTemplateLayout = 80;

// Preferences: status-4 documents in the payment and settlement windows;
// settlement restricted to the settled document's group.
constexpr std::int16_t kPrefReceiveShowsStatus4 = 768;
constexpr std::int16_t kPrefSaleSettlementStatus4 = 769;
constexpr std::int16_t kPrefPayShowsStatus4 = 770;
constexpr std::int16_t kPrefPurchaseSettlementStatus4 = 771;
constexpr std::int16_t kPrefSettleWithinGroup = 937;

// Sort keys of the lists (report field ids).
constexpr std::int32_t kFieldLineDate = 3691;
constexpr std::int32_t kFieldLineReference = 3707;
constexpr std::int32_t kFieldLine3744 = 3744;
constexpr std::int32_t kFieldDocument7904 = 7904;
constexpr std::int32_t kFieldLineJournal = 3712;
constexpr std::int32_t kFieldLine3687 = 3687;
constexpr std::int32_t kFieldAllocation3714 = 3714;
constexpr std::int32_t kFieldAllocation4730 = 4730;
constexpr std::int32_t kFieldAllocation4728 = 4728;

// Electronic payment kinds and the line kinds each admits.
constexpr std::int16_t kKindSpendMoney = 22;
constexpr std::int16_t kKindPayBills = 31;
constexpr std::int16_t kKindPaycheck = 113;
constexpr std::int16_t kKindRefund = 232;

// Forms batch display options: send documents, and which statuses.
constexpr std::int16_t kOptionSendDocuments = 802;
constexpr std::int16_t kOptionSendStatuses = 805;

// Employee liability lines: the employee's pay list entry (record type 20)
// named at card offset 224 has bit 0 of its value at 28 set.
constexpr std::int16_t kRecordTypeListEntry = 20;
constexpr int kEmployeePayEntry = 224;
constexpr int kPayEntryFlags = 28;
constexpr std::int16_t kLinesByBalanceCard = 6;
// Both bits are needed for a liability line. The test masks with 0x1100 and compares with the
// whole mask, so a line with 0x1000 alone fails.
constexpr std::uint32_t kLiabilityBits = 0x1000 | 0x100;
constexpr std::int32_t kFieldPayables26934 = 26934;
constexpr std::int32_t kFieldPayables26933 = 26933;
constexpr std::int32_t kFieldPayables26051 = 26051;
constexpr std::int32_t kFieldLiability25673 = 25673;
constexpr std::int32_t kFieldLiability26043 = 26043;

// Descriptor kinds of the field criteria.
constexpr std::int32_t kShortKind = 4;
constexpr std::int32_t kLongKind = 5;

// The one state shared by the cases. Callers fill it through DocumentListSettingsNow before a
// build, and the cases read it while building. Some builds write to it as well: the forms batch
// empties its ids, and the bank register replaces its lines, its amounts and the flag
// bankListedByKeys.
DocumentListSettings settings;

// Any list other than the sales list counts as purchases, so a case may be registered only for the
// two lists of its pair. The result, 0 for sales and 1 for purchases, indexes the paired arrays in
// the settings.
int SideIndex(std::int16_t n, std::int16_t salesList) { return n == salesList ? 0 : 1; }
std::int16_t SideOf(int sideIndex) { return sideIndex == 0 ? kSideSale : kSidePurchase; }

// Packs the key without padding: card in bytes 0 to 3, status in bytes 4 and 5. Lookups must pass
// length 6 to match both parts.
struct CardStatusKey {
  std::uint8_t bytes[6];
  CardStatusKey(std::int32_t card, std::int16_t status) {
    std::memcpy(bytes, &card, 4);
    std::memcpy(bytes + 4, &status, 2);
  }
};

// The same packing for the index by side: side in bytes 0 and 1, status in bytes 2 and 3, four
// bytes in all.
struct SideStatusKey {
  std::uint8_t bytes[4];
  SideStatusKey(std::int16_t side, std::int16_t status) {
    std::memcpy(bytes, &side, 2);
    std::memcpy(bytes + 2, &status, 2);
  }
};

// (A, D): 12 bytes; (A, g, D): 14 bytes.
struct FiscalKey {
  // Sized for the longer form. Callers must pass the length member with the bytes, because the (A,
  // D) form leaves the last two bytes unused.
  std::uint8_t bytes[14] = {};
  std::int16_t length = 0;
  FiscalKey(std::int32_t a, DayNumber day, bool yearEnd) { Fill(a, nullptr, day, yearEnd); }
  FiscalKey(std::int32_t a, std::int16_t group, DayNumber day, bool yearEnd) { Fill(a, &group, day, yearEnd); }

 private:
  // Writes A, then the group if there is one, then year, period and day. Without a group the year
  // starts at byte 4 and the day at byte 8, which makes 12 bytes; with one they start at 6 and 10,
  // which makes 14. The order must match the index, or a range bounded by such a key would start
  // or stop in the wrong place.
  void Fill(std::int32_t a, const std::int16_t* group, DayNumber day, bool yearEnd) {
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    // The year-end flag takes part in the conversion, so a caller must pass the flag that belongs
    // to the date; the day alone does not settle the key.
    Date_ToFiscalPeriod(day, yearEnd, &yearIndex, &period);
    const auto year = static_cast<std::int16_t>(yearIndex);
    std::memcpy(bytes, &a, 4);
    length = 4;
    if (group != nullptr) {
      std::memcpy(bytes + length, group, 2);
      length += 2;
    }
    std::memcpy(bytes + length, &year, 2);
    std::memcpy(bytes + length + 2, &period, 2);
    std::memcpy(bytes + length + 4, &day, 4);
    length += 8;
  }
};

// Successive calls for different statuses put the documents in the list in the order of the calls,
// so the cases choose the grouping by the order in which they call this.
void AppendCardDocumentsOfStatus(std::int16_t n, std::int32_t card, std::int16_t status) {
  const CardStatusKey key(card, status);
  AppendRecordsByKey(n, kRecordTypeDocument, kDocumentsByCardStatus, key.bytes, 6, true, false);
}

// Sets the frame's sort; with firstDescending the first key sorts downwards.
void SortBy(std::initializer_list<std::int32_t> fields, std::int16_t recordType, bool firstDescending = false) {
  SortKeyEntry* keys = nullptr;
  const auto count = static_cast<std::int32_t>(fields.size());
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  std::int32_t k = 0;
  for (const std::int32_t field : fields) keys[k++] = {field, {-1, -1}, 0};
  if (firstDescending) keys[0].flags = kSortKeyDescending;
  SetSortKeys(keys, count, recordType);
}

// Adds a criterion behind those already set: with two in place it takes index 2 and raises the
// count to 3. It has to run before the documents are appended, because walks such as
// AppendCardDocuments test each record at the moment they reach it.
void RequireShortNotEqual(int offset, std::int16_t value) {
  std::uint8_t operand[8] = {};
  // The value fills just the first two bytes of the eight-byte operand; the rest stay zero. The
  // descriptor kind tells that a short is to be compared.
  std::memcpy(operand, &value, 2);
  const int i = CriteriaCount();
  SetFieldDescriptor(i, kRecordTypeDocument, -1, static_cast<std::int16_t>(offset), 0, kShortKind);
  SetFieldCriterion(i, static_cast<std::int16_t>(i), kNotEqual, operand);
  SetCriteriaCount(i + 1);
}

// The counterpart for a 32-bit field that must equal the value. It extends the criteria in the
// same way, so it too belongs before the walk it is meant to narrow.
void RequireLongEqual(int offset, std::int32_t value) {
  std::uint8_t operand[8] = {};
  std::memcpy(operand, &value, 4);
  const int i = CriteriaCount();
  SetFieldDescriptor(i, kRecordTypeDocument, -1, static_cast<std::int16_t>(offset), 0, kLongKind);
  SetFieldCriterion(i, static_cast<std::int16_t>(i), kEqual, operand);
  SetCriteriaCount(i + 1);
}

DayNumber LineDate(const std::uint8_t* line) { return GetField<DayNumber>(line, journal::kDate); }
bool LineYearEnd(const std::uint8_t* line) { return (journal::Flags(line) & journal::kYearEnd) != 0; }
// Asks whether the given day comes before the line, not the reverse, so a line dated exactly on
// the day with the same year-end flag still belongs to the range. The flags count in the
// comparison: two lines with the same day number can fall on different sides of the bound.
bool LineAfter(const std::uint8_t* line, DayNumber day, bool yearEnd) {
  return FiscalDateBefore(day, yearEnd ? 1 : 0, LineDate(line), LineYearEnd(line) ? 1 : 0) != 0;
}
bool LineRestricted(const std::uint8_t* line) { return IsRecordOfRestrictedKind(kRecordTypeJournal, line); }

// Visits each line of group g of account A dated up to D (in fiscal order)
// on the grouped index; the visitor reads the used line and appends what
// it keeps.
template <typename Visit>
void WalkGroupLines(std::int32_t account, std::int16_t group, DayNumber day, bool yearEnd, Visit visit) {
  std::uint8_t start[6];
  std::memcpy(start, &account, 4);
  std::memcpy(start + 4, &group, 2);
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kLinesByGroup, start, 6, kRelationEqual);
  if (line == nullptr) return;
  // The lookup by account and group has no upper date, so the first line may already lie after D.
  // The bound in NextMatchingRecord applies from the second line on, which is why the first needs
  // its own test.
  if (LineAfter(line, day, yearEnd)) {
    ReleaseRecord(kRecordTypeJournal, RecordImageId(line));
    return;
  }
  // The walk starts at the first key of the group, so an upper bound is enough. Keys of a later
  // group or account are greater than (A, g, D) and end the walk.
  const FiscalKey last(account, group, day, yearEnd);
  while (line != nullptr) {
    // The id is taken before the visit and the release, because the image must not be read once it
    // has been released.
    const std::int32_t id = RecordImageId(line);
    visit(line);
    ReleaseRecord(kRecordTypeJournal, id);
    line = NextMatchingRecord(kRecordTypeJournal, kLinesByGroup, last.bytes, last.length, kRelationLessOrEqual);
  }
}

// --- Document lists ------------------------------------------------------

void ContactLogCase(std::int16_t n) {
  const std::int32_t card = settings.contactLogCard;
  if (card == 0) return;
  const std::uint8_t* record = UseRecord(kRecordTypeCard, card);
  if (record == nullptr) return;
  const std::int16_t kind = GetField<std::int16_t>(record, card::kType);
  ReleaseRecord(kRecordTypeCard, card);
  if (kind == card::kEmployee && IsFeatureRestricted(kEmployeeFeature)) return;
  std::uint8_t key[4];
  std::memcpy(key, &card, 4);
  AppendRecordsByKey(n, kRecordTypeContactLog, kContactLogsByCard, key, 4, false, false);
}

void EveryDocumentCase(std::int16_t n) {
  const std::int16_t side = SideOf(SideIndex(n, kEverySaleList));
  AppendRecordsByKey(n, kRecordTypeDocument, kDocumentsBySide, reinterpret_cast<const std::uint8_t*>(&side), 2, true,
                     false);
}

// Lists the card's documents of status 2, then those of status 1, and last those of status 4 if
// the side's own preference asks for them. Without a card the list is empty.
void PaymentCase(std::int16_t n) {
  const int s = SideIndex(n, kReceivePaymentsList);
  const std::int32_t card = settings.paymentCard[s];
  if (card == 0) return;
  AppendCardDocumentsOfStatus(n, card, 2);
  AppendCardDocumentsOfStatus(n, card, 1);
  if (GetPreferenceValue(s == 0 ? kPrefReceiveShowsStatus4 : kPrefPayShowsStatus4) != 0) {
    AppendCardDocumentsOfStatus(n, card, 4);
  }
}

void CreditSettlementCase(std::int16_t n) {
  const int s = SideIndex(n, kSaleCreditsList);
  // A value other than zero leaves the list empty. With zero, the side's documents of status 3 are
  // listed for all cards together, since the key holds no card.
  if (settings.creditSettlementValue[s] != 0) return;
  const SideStatusKey key(SideOf(s), 3);
  AppendRecordsByKey(n, kRecordTypeDocument, kDocumentsBySideStatus, key.bytes, 4, true, false);
}

void SettlementCase(std::int16_t n) {
  const int s = SideIndex(n, kSaleSettlementList);
  const std::int32_t card = settings.settlementCard[s];
  if (card == 0) return;
  if (GetPreferenceFlag(kPrefSettleWithinGroup) != 0) {
    // Stays 0 when no document is being settled or the document can't be read; the criterion then
    // asks for documents with 0 at 188. If the settled document has 7 there, a candidate needs 7
    // as well.
    std::int32_t group = 0;
    const std::int32_t settled = settings.settledDocument[s];
    if (settled != 0) {
      if (const std::uint8_t* document = UseRecord(kRecordTypeDocument, settled)) {
        group = GetField<std::int32_t>(document, kDocumentValue188);
        ReleaseRecord(kRecordTypeDocument, settled);
      }
    }
    // Must come before the appends below, which it is meant to narrow.
    RequireLongEqual(kDocumentValue188, group);
  }
  AppendCardDocumentsOfStatus(n, card, 2);
  AppendCardDocumentsOfStatus(n, card, 1);
  if (GetPreferenceValue(s == 0 ? kPrefSaleSettlementStatus4 : kPrefPurchaseSettlementStatus4) != 0) {
    AppendCardDocumentsOfStatus(n, card, 4);
  }
}

void EntryCase(std::int16_t n) {
  const int s = SideIndex(n, kSaleEntryList);
  const std::int32_t card = settings.entryCard[s];
  if (card == 0) return;
  // Set ahead of both walks. AppendCardDocuments appends ids one by one and tests them with
  // RecordMatchesCriteria, so a criterion added later would come too late.
  if (!TimeBillingAvailable) RequireShortNotEqual(kDocumentLayout, kTimeBillingLayout);
  AppendCardDocumentsOfStatus(n, card, 0);
  // After the documents of status 0 come those of status 1. The last argument keeps status 4 out,
  // and for purchases the documents with the excluded value at 194 are passed over.
  AppendCardDocuments(n, n == kPurchaseEntryList, card, false);
}

// The mode also decides what the ids in the list stand for. In mode 1 they are documents of one
// card, with status 1, 2 and 3 in turn; in the other modes they are the cards handed in the
// settings, in the order given.
void HistoricalCase(std::int16_t n) {
  const int s = SideIndex(n, kHistoricalSalesList);
  if (settings.historicalMode[s] == 1) {
    const std::int32_t card = settings.historicalCard[s];
    if (card == 0) return;
    for (const std::int16_t status : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}}) {
      AppendCardDocumentsOfStatus(n, card, status);
    }
    return;
  }
  for (const std::int32_t card : settings.historicalCards[s]) AppendToRecordList(n, card);
}

// View 0: the cards of the side's kind with an open document.
void AppendCardsWithOpenDocuments(std::int16_t n, int s) {
  const std::int16_t kind = s == 0 ? card::kCustomer : card::kVendor;
  const bool includeStatus4 = settings.analysisIncludeStatus4[s];
  std::int32_t card = FindRecordId(kRecordTypeCard, kCardsOfKind, reinterpret_cast<const std::uint8_t*>(&kind), 2,
                                   kRelationEqual);
  while (card != 0) {
    // The position on the card index is kept across the document lookup and the append, then put
    // back, so that the next step goes on from this card.
    std::int32_t position = 0;
    GetCurrentPosition(kRecordTypeCard, kCardsOfKind, &position);
    const CardStatusKey open(card, 2);
    const std::uint8_t* document =
        FindRecord(kRecordTypeDocument, kDocumentsByCardStatus, open.bytes, 6, kRelationGreaterOrEqual);
    if (document != nullptr) {
      // A greater-or-equal search runs on into the next card when this one has nothing from status
      // 2 up, so the card of the record found has to be compared.
      const bool ofCard = GetField<std::int32_t>(document, document::kCard) == card;
      const bool counts = includeStatus4 || GetField<std::int16_t>(document, document::kStatus) < 4;
      ReleaseRecord(kRecordTypeDocument, RecordImageId(document));
      if (ofCard && counts) AppendToRecordList(n, card);
    }
    SetCurrentPosition(kRecordTypeCard, kCardsOfKind, position);
    card = NextMatchingRecordId(kRecordTypeCard, kCardsOfKind, reinterpret_cast<const std::uint8_t*>(&kind), 2,
                                kRelationEqual);
  }
}

// Each view fills the list with ids of another record type: cards in view 0, documents of one card
// in view 1, journal lines of one document in view 2. Whoever reads the list must know the view it
// was built with. Another view number, or a view whose card or document is not set, leaves the
// list empty.
void AnalysisCase(std::int16_t n) {
  const int s = SideIndex(n, kReceivablesList);
  switch (settings.analysisView[s]) {
    case 0:
      AppendCardsWithOpenDocuments(n, s);
      break;
    case 1:
      if (settings.analysisCard[s] == 0) break;
      AppendCardDocumentsOfStatus(n, settings.analysisCard[s], 2);
      AppendCardDocumentsOfStatus(n, settings.analysisCard[s], 3);
      if (settings.analysisIncludeStatus4[s]) AppendCardDocumentsOfStatus(n, settings.analysisCard[s], 4);
      break;
    case 2: {
      const std::int32_t document = settings.analysisDocument[s];
      if (document == 0) break;
      AppendRecordsByKey(n, kRecordTypeJournal, kLinesByDocument, reinterpret_cast<const std::uint8_t*>(&document), 4,
                         true, true);
      break;
    }
    default:
      break;
  }
}

// Documents whose text at 150 is set, in text order: the empty texts sort
// first under the side and are passed over.
void DocumentsWithTextCase(std::int16_t n) {
  const std::int16_t side = SideOf(SideIndex(n, kSalesWithTextList));
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&side);
  std::uint8_t* record = FindRecord(kRecordTypeDocument, kDocumentsByText, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    // A first byte of zero means an empty text. The flag is read before the release, since the
    // record image is not to be used afterwards.
    const bool hasText = record[kDocumentText] != 0;
    ReleaseRecord(kRecordTypeDocument, id);
    if (hasText) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeDocument, kDocumentsByText, prefix, 2, kRelationEqual);
  }
}

// Appends the documents under the prefix whose date lies within the set
// bounds (0: no bound). Without bounds the index's keys alone name them,
// and no document is read.
void AppendDocumentsDated(std::int16_t n, std::int16_t index, const std::uint8_t* prefix, std::int16_t length,
                          DayNumber from, DayNumber to) {
  if (from == 0 && to == 0) {
    AppendRecordsByKey(n, kRecordTypeDocument, index, prefix, length, true, false);
    return;
  }
  std::uint8_t* record = FindRecord(kRecordTypeDocument, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const DayNumber date = GetField<DayNumber>(record, document::kDate);
    ReleaseRecord(kRecordTypeDocument, id);
    // Both bounds are inclusive and each can be absent on its own: with from 0 and to 100, a
    // document dated 100 is kept and one dated 101 is not. Ids are appended singly here, so the
    // criteria must be tested here as well.
    if ((from == 0 || date >= from) && (to == 0 || date <= to) && RecordMatchesCriteria(id)) {
      AppendToRecordList(n, id);
    }
    record = NextMatchingRecord(kRecordTypeDocument, index, prefix, length, kRelationEqual);
  }
}

void RegisterTemplates(std::int16_t n, int s) {
  const auto kind = static_cast<std::int16_t>(kSaleTemplateKind + s);
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  std::uint8_t* record = FindRecord(kRecordTypeTemplate, kTemplatesByKind, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    // A record must hold at least 82 bytes before the two layout bytes at 80 may be read. A
    // shorter template has no layout to exclude and is kept; the size test has to stand before the
    // read.
    const bool keep = TimeBillingAvailable || GetRecordSize(record) < kTemplateLayout + 2 ||
                      GetField<std::int16_t>(record, kTemplateLayout) != kTimeBillingLayout;
    ReleaseRecord(kRecordTypeTemplate, id);
    if (keep) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeTemplate, kTemplatesByKind, prefix, 2, kRelationEqual);
  }
}

// --- Journal-line lists --------------------------------------------------

void ReconcileCase(std::int16_t n) {
  AppendOpenLinesOfCard(n, settings.reconcileAccount, true, 0, settings.statementDate, true);
  if (settings.reconcileSortOption) {
    SortBy({kFieldLineReference, kFieldLineDate}, kRecordTypeJournal);
  } else {
    SortBy({kFieldLineDate, kFieldLineJournal, kFieldLineReference, kFieldLine3687}, kRecordTypeJournal);
  }
}

// Differs from reconciliation in that it passes its own currency and today's day number. Without
// matchingSorted no sort is set and the lines stay in the order in which they were appended.
void BankMatchingCase(std::int16_t n) {
  AppendOpenLinesOfCard(n, settings.matchingAccount, true, settings.matchingCurrency, TodayDayNumber, true);
  if (!settings.matchingSorted) return;
  SortBy({kFieldLineDate, kFieldLineJournal, kFieldLineReference, kFieldLine3687}, kRecordTypeJournal);
}

// The direction applies to the first field alone; the other two stay ascending. The purchase lists
// ask for descending and the sales lists for ascending.
void AllocationSort(bool descending) {
  SortBy({kFieldAllocation3714, kFieldAllocation4730, kFieldAllocation4728}, kRecordTypeAllocation, descending);
}

void PriceChangeCase(std::int16_t n) {
  AppendCustomerJobAllocations(n, settings.priceChangeCard, n == kPriceChangePurchasesList ? 1 : 0);
  AllocationSort(n == kPriceChangePurchasesList);
}

void JobAllocationCase(std::int16_t n) {
  AppendJobAllocations(n, settings.allocationJob, n == kJobPurchasesList ? 1 : 0, true);
  AllocationSort(n == kJobPurchasesList);
}

// Mode -1 shows the lines of the entry that depositLine belongs to, while modes 0 and 1 collect
// the lines that could go into a deposit. In any other mode the list is empty.
void DepositCase(std::int16_t n) {
  if (settings.depositMode == -1) {
    AppendEntryLinesWithFlag(n, settings.depositLine);
  } else if (settings.depositMode == 0 || settings.depositMode == 1) {
    AppendDepositCandidates(n);
  }
}

void ElectronicPaymentsCase(std::int16_t n) {
  // The two branches test the field at 72 in opposite ways: the lines of an entry are listed when
  // it is not zero, the candidates when it is zero.
  if (settings.electronicMode) {
    AppendEntryLinesWithFlag(n, settings.electronicLine);
  } else {
    AppendElectronicPaymentLines(n);
  }
}

// Payment kind 0 takes in the four line kinds together, with paychecks depending on
// PayrollAvailable. Kinds 1 to 4 admit one line kind each, and an unknown payment kind admits
// none.
bool KindAdmitted(std::int32_t paymentKind, std::int16_t lineKind) {
  switch (paymentKind) {
    case 0:
      return lineKind == kKindSpendMoney || lineKind == kKindPayBills || lineKind == kKindRefund ||
             (lineKind == kKindPaycheck && PayrollAvailable);
    case 1: return lineKind == kKindSpendMoney;
    case 2: return lineKind == kKindPayBills;
    case 3: return lineKind == kKindPaycheck;
    case 4: return lineKind == kKindRefund;
    default: return false;
  }
}

// A marked line of the bank register shows only when the line before it on
// the entry index opens another entry or account, or has no value at 128.
bool MarkedLineShows(std::int32_t lineId, std::int32_t entry, std::int32_t account) {
  // The line is looked up just to set the position on the entry index, so it is released at once
  // and PrevRecord steps back from it. A line that can't be found, or that has none before it,
  // shows.
  std::uint8_t* line = FindRecordInIndex(kRecordTypeJournal, kLinesOfEntry, lineId);
  if (line == nullptr) return true;
  ReleaseRecord(kRecordTypeJournal, lineId);
  const std::uint8_t* before = PrevRecord(kRecordTypeJournal, kLinesOfEntry);
  if (before == nullptr) return true;
  // The line is hidden only if all three tests fail. For example, when the line before belongs to
  // the same entry and account and has 5 at 128, the marked line is left out; with 0 there it
  // shows.
  const bool shows = GetField<std::int32_t>(before, journal::kSetId) != entry ||
                     GetField<std::int32_t>(before, journal::kAccount) != account ||
                     GetField<std::int16_t>(before, kLineValue128) == 0;
  ReleaseRecord(kRecordTypeJournal, RecordImageId(before));
  return shows;
}

// A document of the batch also goes to the sending list when the options
// ask for its status.
bool DocumentToSend(std::int32_t id, std::int32_t statuses) {
  const std::uint8_t* record = UseRecord(kRecordTypeDocument, id);
  if (record == nullptr) return false;
  const std::int16_t side = GetField<std::int16_t>(record, kDocumentSide);
  const std::int16_t layout = GetField<std::int16_t>(record, kDocumentLayout);
  const std::int16_t status = GetField<std::int16_t>(record, document::kStatus);
  ReleaseRecord(kRecordTypeDocument, id);
  if (side == kSidePurchase || layout == kTimeBillingLayout || status == 0) return false;
  // With the option at 0 only status 2 is sent, with 1 only status 1, and with 2 both. Documents
  // of status 3 or 4 are not sent under any setting.
  return (status == 1 && statuses > 0) || (status == 2 && (statuses == 0 || statuses == 2));
}

void FormsBatchCase(std::int16_t n) {
  // The sending list is filled as a by-product of this build, so it is emptied first, even when
  // nothing is to be sent. Otherwise ids of an earlier batch would stay in it.
  ResetRecordList(kFormsBatchToSendList);
  const bool sending = settings.formsBatchFlag && GetUserDisplayOption(kOptionSendDocuments, true) != 0;
  const std::int32_t statuses = GetUserDisplayOption(kOptionSendStatuses, true);
  for (const std::int32_t id : settings.formsBatchIds) {
    AppendToRecordList(n, id);
    if (sending && DocumentToSend(id, statuses)) AppendToRecordList(kFormsBatchToSendList, id);
  }
  // The batch is used up by the build. The ids must be handed over again before the next build, or
  // that build lists nothing.
  settings.formsBatchIds.clear();
}

// With the setting on, the list shows the lines of one entry, found from payablesLine. With it
// off, it gathers paycheck lines of the employees over the payables date range. Both branches
// choose their sort by payablesOrder, but over different fields.
void LiabilityCase(std::int16_t n) {
  if (settings.payablesSetting) {
    AppendPayablesEntryLines(n, settings.payablesLine);
  } else {
    AppendEmployeeLiabilityLines(n);
  }
}

// Follows the employee's entry id to a second record and tests bit 0 there. Each record is checked
// for length before the read: 228 bytes for the card and 32 for the entry. A short record, an id
// of 0 or a missing entry counts as no.
bool EmployeePaysLiabilities(const std::uint8_t* employee) {
  if (GetRecordSize(employee) < kEmployeePayEntry + 4) return false;
  const std::int32_t entry = GetField<std::int32_t>(employee, kEmployeePayEntry);
  if (entry == 0) return false;
  const std::uint8_t* record = UseRecord(kRecordTypeListEntry, entry);
  if (record == nullptr) return false;
  const bool pays = GetRecordSize(record) >= kPayEntryFlags + 4 && (GetField<std::uint32_t>(record, kPayEntryFlags) & 1) != 0;
  ReleaseRecord(kRecordTypeListEntry, entry);
  return pays;
}

// All conditions must hold together: payment status below 2, a paycheck line, a payroll category
// of the contributions type, both liability bits and an amount other than zero. The caller looks
// up once whether restrictions exist, so the test per line is skipped when there are none.
bool IsLiabilityLine(const std::uint8_t* line, bool restrictions) {
  return GetField<std::int16_t>(line, journal::kPaymentStatus) < 2 &&
         GetField<std::int16_t>(line, journal::kSecondKind) == kKindPaycheck &&
         PayrollCategory_GetTypeCode(GetField<std::int32_t>(line, journal::kPayrollCategory)) ==
             payroll_category::kContributions &&
         (journal::Flags(line) & kLiabilityBits) == kLiabilityBits && GetField<double>(line, journal::kAmount) != 0 &&
         !(restrictions && LineRestricted(line));
}

// Tests the lines of the entry without looking at their card or date: those were settled when the
// caller chose the entry. It walks the entry index, not the one by which the caller found the
// entry.
void AppendLiabilityLinesOfEntry(std::int16_t n, std::int32_t entry, bool restrictions) {
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&entry);
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kLinesOfEntry, prefix, 4, kRelationEqual);
  while (line != nullptr) {
    const std::int32_t id = RecordImageId(line);
    const bool keep = IsLiabilityLine(line, restrictions);
    ReleaseRecord(kRecordTypeJournal, id);
    if (keep) AppendToRecordList(n, id);
    line = NextMatchingRecord(kRecordTypeJournal, kLinesOfEntry, prefix, 4, kRelationEqual);
  }
}

// The paycheck lines of the employee between the dates, each entry once.
void AppendLiabilityLinesOfEmployee(std::int16_t n, std::int32_t employee, bool restrictions) {
  const DocumentListSettings& d = settings;
  const FiscalKey first(employee, d.payablesFrom, false);
  const FiscalKey last(employee, d.payablesTo, false);
  // One entry can have several lines under the same employee. Its id is collected once, because
  // walking the entry again for each line would append its liability lines repeatedly. The appends
  // wait until the walk by employee is over.
  std::vector<std::int32_t> entries;
  std::uint8_t* line = FindRecord(kRecordTypeJournal, kLinesByBalanceCard, first.bytes, first.length,
                                  kRelationGreaterOrEqual);
  // The search for the start date can land on a later date or on another employee if nothing lies
  // in the range, and the upper key does not apply to this first line.
  if (line != nullptr && (GetField<std::int32_t>(line, journal::kBalanceCard) != employee ||
                          LineAfter(line, d.payablesTo, false))) {
    ReleaseRecord(kRecordTypeJournal, RecordImageId(line));
    return;
  }
  while (line != nullptr) {
    const std::int32_t entry = GetField<std::int32_t>(line, journal::kSetId);
    ReleaseRecord(kRecordTypeJournal, RecordImageId(line));
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    // The walk began at or after the lower key, so the upper key alone closes the range; a line of
    // the next employee has a greater key and ends it.
    line = NextMatchingRecord(kRecordTypeJournal, kLinesByBalanceCard, last.bytes, last.length, kRelationLessOrEqual);
  }
  for (const std::int32_t entry : entries) AppendLiabilityLinesOfEntry(n, entry, restrictions);
}

// Both ends are inclusive, so a pair takes one row and a single list repeats its number. Every
// number between the ends receives the same case.
struct CaseRange {
  std::int16_t first;
  std::int16_t last;
  RecordListCase build;
};

// The rows for pairs start with the sales list and end with the purchase list. The cases compare n
// with the sales list alone to find the side, so a range must not take in another list.
constexpr CaseRange kDocumentCases[] = {
    {kContactLogList, kContactLogList, ContactLogCase},
    {kHistoricalSalesList, kHistoricalPurchasesList, HistoricalCase},
    {kReconcileList, kReconcileList, ReconcileCase},
    {kPriceChangeSalesList, kPriceChangePurchasesList, PriceChangeCase},
    {kJobSalesList, kJobPurchasesList, JobAllocationCase},
    {kBankMatchingList, kBankMatchingList, BankMatchingCase},
    {kEverySaleList, kEveryPurchaseList, EveryDocumentCase},
    {kReceivePaymentsList, kPayBillsList, PaymentCase},
    {kSaleCreditsList, kPurchaseCreditsList, CreditSettlementCase},
    {kSaleSettlementList, kPurchaseSettlementList, SettlementCase},
    {kSaleEntryList, kPurchaseEntryList, EntryCase},
    {kReceivablesList, kPayablesList, AnalysisCase},
    {kSalesWithTextList, kPurchasesWithTextList, DocumentsWithTextCase},
    {kSalesRegisterList, kPurchasesRegisterList, AppendRegisterDocuments},
    {kDepositList, kDepositList, DepositCase},
    {kBankRegisterList, kBankRegisterList, [](std::int16_t n) { AppendBankRegisterLines(n); }},
    {kElectronicPaymentsList, kElectronicPaymentsList, ElectronicPaymentsCase},
    {kFormsBatchList, kFormsBatchList, FormsBatchCase},
    {kLiabilityPaymentsList, kLiabilityPaymentsList, LiabilityCase},
};

}  // namespace

// Gives access to the shared settings themselves, not to a copy. A change is seen by whichever
// build reads it next; setting a value does not rebuild a list by itself.
DocumentListSettings& DocumentListSettingsNow() { return settings; }

// Expands each range into one registration per list number. A list that is missing from the table
// gets no case from here.
void InstallDocumentListCases() {
  for (const CaseRange& range : kDocumentCases) {
    for (std::int16_t n = range.first; n <= range.last; ++n) SetRecordListCase(n, range.build);
  }
}

void AppendCardDocuments(std::int16_t n, bool purchases, std::int32_t card, bool keepStatus4) {
  for (const std::int16_t status : {std::int16_t{1}, std::int16_t{4}}) {
    // Status 4 is the last in the sequence, so leaving the loop here skips that status and nothing
    // else.
    if (status == 4 && !keepStatus4) break;
    const CardStatusKey key(card, status);
    std::uint8_t* record = FindRecord(kRecordTypeDocument, kDocumentsByCardStatus, key.bytes, 6, kRelationEqual);
    while (record != nullptr) {
      const std::int32_t id = RecordImageId(record);
      // The value at 194 counts for purchases only; a sale with the same value is kept. It is read
      // while the record is still in use, and the criteria are tested by id after the release.
      const bool excluded = purchases && GetField<std::int16_t>(record, kDocumentValue194) == kExcludedValue194;
      ReleaseRecord(kRecordTypeDocument, id);
      if (!excluded && RecordMatchesCriteria(id)) AppendToRecordList(n, id);
      record = NextMatchingRecord(kRecordTypeDocument, kDocumentsByCardStatus, key.bytes, 6, kRelationEqual);
    }
  }
}

// Any line of the entry can serve as the argument: it only leads to the entry, whose lines are
// then walked. The given line is itself listed only if its field at 72 is not zero and its kind is
// not restricted. A line of 0, or one that can't be read, leaves the list empty.
void AppendEntryLinesWithFlag(std::int16_t n, std::int32_t line) {
  if (line == 0) return;
  const std::uint8_t* record = UseRecord(kRecordTypeJournal, line);
  if (record == nullptr) return;
  const std::int32_t entry = GetField<std::int32_t>(record, journal::kSetId);
  ReleaseRecord(kRecordTypeJournal, line);
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&entry);
  std::uint8_t* each = FindRecord(kRecordTypeJournal, kLinesOfEntry, prefix, 4, kRelationEqual);
  while (each != nullptr) {
    const std::int32_t id = RecordImageId(each);
    const bool keep = GetField<std::int32_t>(each, kLineFlag) != 0 && !LineRestricted(each);
    ReleaseRecord(kRecordTypeJournal, id);
    if (keep) AppendToRecordList(n, id);
    each = NextMatchingRecord(kRecordTypeJournal, kLinesOfEntry, prefix, 4, kRelationEqual);
  }
}

void AppendRegisterDocuments(std::int16_t n) {
  const int s = SideIndex(n, kSalesRegisterList);
  const std::int32_t tab = settings.registerTab[s];
  const std::int32_t card = settings.registerCard[s];
  const DayNumber from = settings.registerFrom[s];
  const DayNumber to = settings.registerTo[s];
  // A range whose end lies before its start lists nothing. Tabs 4 and 6 are exempt, because
  // neither of them uses the dates. A range with one bound at 0 is open on that side and passes.
  if (tab != 4 && tab != 6 && from != 0 && to != 0 && to < from) return;
  // When the register is limited to one card and none is chosen, the list must stay empty; going
  // on with card 0 would list the documents of all cards on the side.
  if (tab != 6 && settings.registerOneCard[s] && card == 0) return;
  const std::int16_t side = SideOf(s);
  if (tab == 0) {
    if (card != 0) {
      // The four card bytes match the documents of every status, and the index returns them
      // grouped by status. The sort on the next line replaces that grouping.
      AppendDocumentsDated(n, kDocumentsByCardStatus, reinterpret_cast<const std::uint8_t*>(&card), 4, from, to);
      SortBy({kFieldDocument7904}, kRecordTypeDocument);
    } else {
      AppendDocumentsDated(n, kDocumentsBySide, reinterpret_cast<const std::uint8_t*>(&side), 2, from, to);
    }
  } else if (tab >= 1 && tab <= 5) {
    // Tabs 1 to 5 stand for status 0 to 4, so tab 3 shows status 2. Tab 4, which is status 3,
    // drops the date bounds and shows its documents whatever their date.
    const auto status = static_cast<std::int16_t>(tab - 1);
    const DayNumber boundFrom = tab == 4 ? 0 : from;
    const DayNumber boundTo = tab == 4 ? 0 : to;
    if (card != 0) {
      const CardStatusKey key(card, status);
      AppendDocumentsDated(n, kDocumentsByCardStatus, key.bytes, 6, boundFrom, boundTo);
    } else {
      const SideStatusKey key(side, status);
      AppendDocumentsDated(n, kDocumentsBySideStatus, key.bytes, 4, boundFrom, boundTo);
    }
  } else if (tab == 6) {
    RegisterTemplates(n, s);
  }
}

// The two groups split the values without overlap: 3 and above belong to group 1, 2 and below to
// group 2. Another group number admits nothing, so a caller must treat 0, meaning no split, before
// calling.
bool ValueInSplitGroup(std::int16_t value, std::int16_t group) {
  if (group == 1) return value > 2;
  if (group == 2) return value < 3;
  return false;
}

void AppendDepositCandidates(std::int16_t n) {
  const DocumentListSettings& d = settings;
  if (d.depositAccount == 0) return;
  // The group stands before the date in the index key, so each of the two groups takes a walk of
  // its own. The sort at the end brings both together in date order.
  for (const std::int16_t g : {std::int16_t{0}, std::int16_t{1}}) {
    WalkGroupLines(d.depositAccount, g, d.depositDate, d.depositYearEnd, [&](const std::uint8_t* line) {
      const std::int32_t method = GetField<std::int32_t>(line, journal::kPaymentMethod);
      bool keep = true;
      // With the selection on but empty, only lines without a payment method are kept; with ids in
      // it, a line's method must be among them. With the selection off, the method plays no part.
      if (d.depositSelectionOn) {
        keep = d.depositSelection.empty()
                   ? method == 0
                   : std::find(d.depositSelection.begin(), d.depositSelection.end(), method) !=
                         d.depositSelection.end();
      }
      keep = keep && !LineRestricted(line);
      if (keep && d.depositGroup != 0) {
        keep = ValueInSplitGroup(GetField<std::int16_t>(line, kLineDepositGroup), d.depositGroup);
      }
      if (keep) AppendToRecordList(n, RecordImageId(line));
    });
  }
  SortBy({kFieldLineDate, kFieldLineReference, kFieldLine3744}, kRecordTypeJournal);
}

// Without restricted kinds and multiple currencies (so no exchange line to
// leave out) every line of the range is listed: the ids come from the
// index's keys and only the first line is read, to see that the range is
// not empty.
void AppendBankRegisterKeys(std::int16_t n, const FiscalKey& first, const FiscalKey& last) {
  const DocumentListSettings& d = settings;
  std::int32_t id =
      GetRecordRefByKey(kRecordTypeJournal, kLinesByAccount, first.bytes, first.length, kRelationGreaterOrEqual);
  const std::uint8_t* line = id > 0 ? UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize) : nullptr;
  if (line == nullptr) return;
  // The start key is a lower bound, so the first line may belong to another account or lie past
  // the end. Later ids need no such test, because the upper key bounds them.
  const bool inRange = GetField<std::int32_t>(line, journal::kAccount) == d.bankAccount &&
                       !LineAfter(line, d.bankEnd, d.bankEndYearEnd);
  ReleaseRecord(kRecordTypeJournal, id);
  // Appends the first id before asking for the next. This walk does not fill bankLines and
  // bankAmounts; bankListedByKeys tells a reader of the settings that they are empty for that
  // reason.
  for (; inRange && id > 0;
       id = NextKeyRecordId(kRecordTypeJournal, kLinesByAccount, last.bytes, last.length, kRelationLessOrEqual)) {
    AppendToRecordList(n, id);
  }
}

void AppendBankRegisterLines(std::int16_t n) {
  DocumentListSettings& d = settings;
  // Results of the previous build go first, before any early return, so that lines and amounts of
  // another account or range can't be taken for those of this list.
  d.bankLines.clear();
  d.bankAmounts.clear();
  d.bankListedByKeys = false;
  if (d.bankAccount == 0 || d.bankStart == 0 || d.bankEnd == 0) return;
  const bool restrictions = HasRestrictedKinds(kRecordTypeJournal);
  const FiscalKey first(d.bankAccount, d.bankStart, d.bankStartYearEnd);
  const FiscalKey last(d.bankAccount, d.bankEnd, d.bankEndYearEnd);
  // The short way is open only if no line can be left out: restricted kinds would require reading
  // each line, and so would the marked lines once multiple currencies are on.
  if (!restrictions && !IsMultiCurrencyEnabled()) {
    d.bankListedByKeys = true;
    AppendBankRegisterKeys(n, first, last);
    return;
  }
  std::uint8_t* line =
      FindRecord(kRecordTypeJournal, kLinesByAccount, first.bytes, first.length, kRelationGreaterOrEqual);
  if (line != nullptr && GetField<std::int32_t>(line, journal::kAccount) != d.bankAccount) {
    ReleaseRecord(kRecordTypeJournal, RecordImageId(line));
    return;
  }
  while (line != nullptr) {
    const std::int32_t id = RecordImageId(line);
    // What is needed from the line is copied before the release below; the rest of the loop works
    // on these copies, also while other journal lines are being read.
    const bool after = LineAfter(line, d.bankEnd, d.bankEndYearEnd);
    const bool restricted = restrictions && LineRestricted(line);
    const bool marked = (journal::Flags(line) & kLineMarkBit) != 0;
    const std::int32_t entry = GetField<std::int32_t>(line, journal::kSetId);
    const double amount = journal::SignedAmount(line);
    ReleaseRecord(kRecordTypeJournal, id);
    // Needed for the first line, which was found by the lower bound alone. The line is already
    // released here, so leaving the loop keeps nothing in use.
    if (after) break;
    bool shows = !restricted;
    if (shows && marked) {
      // MarkedLineShows reads journal lines through the entry index. The position on the account
      // index is saved and put back around it, so that the walk resumes at this line.
      std::int32_t position = 0;
      GetCurrentPosition(kRecordTypeJournal, kLinesByAccount, &position);
      shows = MarkedLineShows(id, entry, d.bankAccount);
      SetCurrentPosition(kRecordTypeJournal, kLinesByAccount, position);
    }
    if (shows) {
      AppendToRecordList(n, id);
      // The two vectors run in parallel: the amount at position i belongs to the line at position
      // i. A hidden line enters neither of them nor the list.
      d.bankLines.push_back(id);
      d.bankAmounts.push_back(amount);
    }
    line = NextMatchingRecord(kRecordTypeJournal, kLinesByAccount, last.bytes, last.length, kRelationLessOrEqual);
  }
}

void AppendElectronicPaymentLines(std::int16_t n) {
  const DocumentListSettings& d = settings;
  if (d.electronicAccount == 0 || d.electronicDate == 0) return;
  const bool restrictions = HasRestrictedKinds(kRecordTypeJournal);
  for (const std::int16_t g : {std::int16_t{0}, std::int16_t{1}}) {
    WalkGroupLines(d.electronicAccount, g, d.electronicDate, d.electronicYearEnd, [&](const std::uint8_t* line) {
      // A candidate has zero at 72, a kind that the chosen payment kind admits, an amount other
      // than zero and no mark bit. The lookup for restricted kinds is made once above, so it does
      // not have to be repeated for each line.
      const bool keep = GetField<std::int32_t>(line, kLineFlag) == 0 &&
                        KindAdmitted(d.electronicKind, GetField<std::int16_t>(line, journal::kSecondKind)) &&
                        !(restrictions && LineRestricted(line)) && GetField<double>(line, journal::kAmount) != 0 &&
                        (journal::Flags(line) & kLineMarkBit) == 0;
      if (keep) AppendToRecordList(n, RecordImageId(line));
    });
  }
  // The lines come from two walks, one per group, and each starts again at the earliest date.
  // Without this sort the second group would follow as a block behind the first.
  SortBy({kFieldLineDate, kFieldLineReference, kFieldLine3744}, kRecordTypeJournal);
}

void AppendPayablesEntryLines(std::int16_t n, std::int32_t line) {
  AppendEntryLinesWithFlag(n, line);
  // The order chooses which of the three fields leads; the other two break ties. Values other than
  // 0 and 1 fall to the last arrangement, led by field 26051.
  switch (settings.payablesOrder) {
    case 0: SortBy({kFieldPayables26934, kFieldPayables26933, kFieldPayables26051}, kRecordTypeJournal); break;
    case 1: SortBy({kFieldPayables26933, kFieldPayables26934, kFieldPayables26051}, kRecordTypeJournal); break;
    default: SortBy({kFieldPayables26051, kFieldPayables26934, kFieldPayables26933}, kRecordTypeJournal); break;
  }
}

void AppendEmployeeLiabilityLines(std::int16_t n) {
  const DocumentListSettings& d = settings;
  // Both dates must be set and in order. Equal dates are allowed and give a range of one day.
  if (d.payablesFrom == 0 || d.payablesTo == 0 || d.payablesTo < d.payablesFrom) return;
  const bool restrictions = HasRestrictedKinds(kRecordTypeJournal);
  const std::int16_t kind = card::kEmployee;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  // The employees are collected before any journal line is read, so the walk over the cards is
  // finished when the journal walks begin and the two do not interleave.
  std::vector<std::int32_t> employees;
  std::uint8_t* record = FindRecord(kRecordTypeCard, kCardsOfKind, prefix, 2, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool pays = EmployeePaysLiabilities(record);
    ReleaseRecord(kRecordTypeCard, id);
    if (pays) employees.push_back(id);
    record = NextMatchingRecord(kRecordTypeCard, kCardsOfKind, prefix, 2, kRelationEqual);
  }
  for (const std::int32_t employee : employees) AppendLiabilityLinesOfEmployee(n, employee, restrictions);
  // Sorts across the employees, since the appends above leave the lines grouped by employee and
  // entry. Order 0 leads with the line date, order 1 with field 25673, and any other value with
  // field 26043; in the last two the date comes second.
  switch (d.payablesOrder) {
    case 0: SortBy({kFieldLineDate, kFieldLiability25673, kFieldLiability26043}, kRecordTypeJournal); break;
    case 1: SortBy({kFieldLiability25673, kFieldLineDate, kFieldLiability26043}, kRecordTypeJournal); break;
    default: SortBy({kFieldLiability26043, kFieldLineDate, kFieldLiability25673}, kRecordTypeJournal); break;
  }
}
