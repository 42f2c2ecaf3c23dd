// The To Do List's entries as record lists (todo_list_entries.h).
#include "analysis/todo_list_entries.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "analysis/todo_list_marks.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/shared_operations.h"

namespace {

constexpr std::int16_t kSale = 22;
constexpr std::int16_t kPurchase = 23;
constexpr std::int16_t kOrderStatus = 1;
constexpr std::int16_t kOpenStatus = 2;
constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr int kDocumentTerms = 108;
constexpr int kDocumentDate = 120;

constexpr std::int16_t kRecordTypeTerms = 29;
constexpr int kTermsDiscountRate = 24;
constexpr int kTermsRule = 32;
constexpr int kTermsDiscountDays = 34;
constexpr int kTermsBalanceDueDays = 36;
constexpr int kTermsSize = 38;

constexpr std::int16_t kRecordTypeJournalTemplate = 8;
constexpr std::int16_t kTemplatesBySet = 2;
constexpr int kTemplateLine = 56;
constexpr int kTemplateNextDate = 68;
constexpr int kTemplateFrequency = 84;
// The window kind the template records from; payroll's (40) and 113 are
// left out. Every template record is of the stored-line kind.
constexpr int kTemplateWindowKind = 82;
constexpr std::int16_t kTemplateKindExcludedA = 40;
constexpr std::int16_t kTemplateKindExcludedB = 113;
constexpr int kTemplateSize = 88;

constexpr std::int16_t kRecordTypeDocumentTemplate = 21;
constexpr std::int16_t kDocumentTemplatesByKind = 3;
constexpr std::int16_t kSaleTemplateKind = 30;
constexpr std::int16_t kPurchaseTemplateKind = 31;
constexpr int kDocumentTemplateState = 80;
constexpr std::int16_t kSetAsideState = 3;
constexpr int kDocumentTemplateNextDate = 68;
constexpr int kDocumentTemplateFrequency = 84;

constexpr std::int16_t kItemKind = 8;
constexpr std::int16_t kItemsByName = 3;
constexpr int kItemSecondQuantity = 24;
constexpr int kItemFirstQuantity = 40;
constexpr int kItemRestockLevel = 56;
constexpr int kItemOnHand = 64;
constexpr int kItemSecondFactor = 122;
constexpr int kItemFirstFactor = 124;

constexpr std::int16_t kRecordTypeContactLog = 14;
constexpr std::int16_t kContactsByFollowUp = 3;
constexpr int kContactFollowUp = 32;

// Sort keys: report fields of the record type the list's ids name.
constexpr std::int32_t kFieldDocumentDue = 25816;
constexpr std::int32_t kFieldTemplateKind = 25762;
constexpr std::int32_t kFieldTemplateNextDate = 4213;
constexpr std::int32_t kFieldTemplateName = 4224;
constexpr std::int32_t kFieldDocumentTemplateKind = 25815;
constexpr std::int32_t kFieldDocumentTemplateNextDate = 11036;
constexpr std::int32_t kFieldDocumentTemplateName = 11042;
constexpr std::int32_t kFieldOrderDate = 25764;
constexpr std::int32_t kFieldOrderNumber = 7895;
constexpr std::int32_t kFieldFollowUp = 7356;

ToDoListSettings settings;

// A field of a record of that length; 0 past its end.
template <typename T>
T FieldWithin(const std::uint8_t* record, std::int32_t length, int offset) {
  return length >= offset + static_cast<int>(sizeof(T)) ? GetField<T>(record, offset) : T{};
}

template <typename T>
T Field(const std::uint8_t* record, int offset) {
  return FieldWithin<T>(record, GetRecordSize(record), offset);
}

using Keep = std::function<bool(const std::uint8_t*)>;

// Appends, in index order (or reversed), the records under the prefix that
// the test keeps; each record is released before the next is read.
void AppendRecordsKept(std::int16_t n, std::int16_t type, std::int16_t index, const std::uint8_t* prefix,
                       std::int16_t length, bool forwards, const Keep& keep) {
  std::uint8_t* record = forwards ? FindRecord(type, index, prefix, length, kRelationEqual)
                                  : FindLastRecord(type, index, prefix, length, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const bool kept = keep(record);
    ReleaseRecord(type, id);
    if (kept) AppendToRecordList(n, id);
    record = forwards ? NextMatchingRecord(type, index, prefix, length, kRelationEqual)
                      : PrevMatchingRecord(type, index, prefix, length, kRelationEqual);
  }
}

void AppendDocuments(std::int16_t n, std::int16_t side, std::int16_t status, const Keep& keep) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &side, 2);
  std::memcpy(prefix + 2, &status, 2);
  AppendRecordsKept(n, kRecordTypeDocument, kDocumentsBySideStatus, prefix, 4, true, keep);
}

DayNumber WorkingDayOnOrBefore(DayNumber day) {
  StepBackToCalendarDay(&day);
  return day;
}

// The last day the terms' discount can be taken: the document date moved
// by the discount days; 0 when the terms give no discount.
DayNumber DiscountDate(std::int32_t terms, DayNumber documentDate) {
  const std::uint8_t* record = terms != 0 ? UseRecordAtLeast(kRecordTypeTerms, terms, kTermsSize) : nullptr;
  if (record == nullptr) return 0;
  const double rate = GetField<double>(record, kTermsDiscountRate);
  const auto rule = GetField<std::int16_t>(record, kTermsRule);
  std::int32_t days = GetField<std::int16_t>(record, kTermsDiscountDays);
  ReleaseRecord(kRecordTypeTerms, terms);
  if (rate == 0) return 0;
  AdjustDateForSchedule(documentDate, rule, &days);
  return documentDate + static_cast<DayNumber>(days);
}

void AppendDiscountablePurchases(std::int16_t n, DayNumber date) {
  const std::int16_t side = kPurchase;
  const std::int16_t status = kOpenStatus;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &side, 2);
  std::memcpy(prefix + 2, &status, 2);
  std::uint8_t* record = FindRecord(kRecordTypeDocument, kDocumentsBySideStatus, prefix, 4, kRelationEqual);
  while (record != nullptr) {
    const std::int32_t id = RecordImageId(record);
    const auto terms = Field<std::int32_t>(record, kDocumentTerms);
    const auto documentDate = Field<DayNumber>(record, kDocumentDate);
    ReleaseRecord(kRecordTypeDocument, id);
    const DayNumber discountDate = DiscountDate(terms, documentDate);
    if (discountDate != 0 && discountDate >= date) AppendToRecordList(n, id);
    record = NextMatchingRecord(kRecordTypeDocument, kDocumentsBySideStatus, prefix, 4, kRelationEqual);
  }
}

// What the item will have: committed, on order and on hand together.
bool BelowRestockLevel(const std::uint8_t* item) {
  const double onOrderAndHand = RoundToDecimals(
      3, Field<double>(item, kItemFirstQuantity) * Field<std::int16_t>(item, kItemFirstFactor) + Field<double>(item, kItemOnHand));
  const double second = Field<double>(item, kItemSecondQuantity) * Field<std::int16_t>(item, kItemSecondFactor);
  return RoundToDecimals(3, second + onOrderAndHand) < Field<double>(item, kItemRestockLevel);
}

void SortBy(std::initializer_list<std::int32_t> fields, std::int16_t recordType) {
  SortKeyEntry* keys = nullptr;
  const auto count = static_cast<std::int32_t>(fields.size());
  NewZeroedBlock(&keys, static_cast<std::int32_t>(count * sizeof(SortKeyEntry)));
  if (keys == nullptr) return;
  std::int32_t k = 0;
  for (const std::int32_t field : fields) keys[k++] = {field, {-1, -1}, 0};
  SetSortKeys(keys, count, recordType);
}

void AppendOpenDocuments(std::int16_t n, std::int32_t tab) {
  AppendDocuments(n, tab == 0 ? kSale : kPurchase, kOpenStatus, [](const std::uint8_t*) { return true; });
}

// What a document's due date takes from its terms: the schedule rule and
// the balance-due days; none when the terms record is missing.
struct DueTerms {
  std::int16_t rule = 0;
  std::int32_t days = 0;
};

DueTerms ReadDueTerms(std::int32_t terms) {
  const std::uint8_t* record = terms > 0 ? UseRecord(kRecordTypeTerms, terms) : nullptr;
  if (record == nullptr) return {};
  const DueTerms due{Field<std::int16_t>(record, kTermsRule), Field<std::int16_t>(record, kTermsBalanceDueDays)};
  ReleaseRecord(kRecordTypeTerms, terms);
  return due;
}

// A walked document with the date and terms its due date is worked from.
struct DueEntry {
  std::int32_t id;
  DayNumber due;
  std::int32_t terms;
};

// The open sales or purchases in due-date order: the side's index gives the
// documents in order from its keys alone, their dates and terms are read
// in large batches without using each record, each terms record is read
// once, and documents due the same day keep their index order.
void AppendOpenDocumentsByDueDate(std::int16_t n, std::int32_t tab) {
  const std::int16_t side = tab == 0 ? kSale : kPurchase;
  const std::int16_t status = kOpenStatus;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &side, 2);
  std::memcpy(prefix + 2, &status, 2);
  const std::vector<std::int32_t> ids = KeyPrefixRecordIds(kRecordTypeDocument, kDocumentsBySideStatus, prefix, 4);
  std::unordered_map<std::int32_t, DueEntry> read;
  read.reserve(ids.size());
  VisitRecords(kRecordTypeDocument, ids.data(), static_cast<std::int32_t>(ids.size()),
               [&](const std::uint8_t* record, std::int32_t length) {
                 const std::int32_t id = RecordImageId(record);
                 read[id] = {id, FieldWithin<DayNumber>(record, length, kDocumentDate),
                             FieldWithin<std::int32_t>(record, length, kDocumentTerms)};
               });
  std::vector<DueEntry> entries;
  entries.reserve(ids.size());
  for (const std::int32_t id : ids) {
    const auto found = read.find(id);
    if (found != read.end()) entries.push_back(found->second);
  }
  std::unordered_map<std::int32_t, DueTerms> termsRead;
  for (DueEntry& entry : entries) {
    const auto [found, added] = termsRead.try_emplace(entry.terms);
    if (added) found->second = ReadDueTerms(entry.terms);
    std::int32_t days = found->second.days;
    AdjustDateForSchedule(entry.due, found->second.rule, &days);
    entry.due += static_cast<DayNumber>(days);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const DueEntry& a, const DueEntry& b) { return a.due < b.due; });
  for (const DueEntry& entry : entries) AppendToRecordList(n, entry.id);
}

void AppendJournalTemplates(std::int16_t n, DayNumber date, bool dueOnly) {
  AppendRecordsKept(n, kRecordTypeJournalTemplate, kTemplatesBySet, nullptr, 0, true, [=](const std::uint8_t* r) {
    const auto kind = Field<std::int16_t>(r, kTemplateWindowKind);
    if (GetRecordSize(r) < kTemplateSize || Field<std::int32_t>(r, kTemplateLine) != 0) return false;
    if (kind == kTemplateKindExcludedA || kind == kTemplateKindExcludedB) return false;
    return !dueOnly || (Field<std::int16_t>(r, kTemplateFrequency) != 0 &&
                        WorkingDayOnOrBefore(Field<DayNumber>(r, kTemplateNextDate)) <= date);
  });
}

void AppendDocumentTemplates(std::int16_t n, std::int16_t kind, DayNumber date, bool dueOnly) {
  const bool all = settings.allTemplates;
  AppendRecordsKept(n, kRecordTypeDocumentTemplate, kDocumentTemplatesByKind, reinterpret_cast<const std::uint8_t*>(&kind),
                    2, true, [=](const std::uint8_t* r) {
                      if (!all && Field<std::int16_t>(r, kDocumentTemplateState) == kSetAsideState) return false;
                      return !dueOnly || (Field<std::int16_t>(r, kDocumentTemplateFrequency) != 0 &&
                                          Field<DayNumber>(r, kDocumentTemplateNextDate) <= date);
                    });
}

void AppendOrders(std::int16_t n, DayNumber date, bool dueOnly) {
  for (const std::int16_t side : {kSale, kPurchase}) {
    AppendDocuments(n, side, kOrderStatus, [=](const std::uint8_t* r) {
      if (!dueOnly) return true;
      const auto dated = Field<DayNumber>(r, kDocumentDate);
      return (side == kSale ? WorkingDayOnOrBefore(dated) : dated) <= date;
    });
  }
}

void AppendItemsToRestock(std::int16_t n) {
  const std::int16_t kind = kItemKind;
  AppendRecordsKept(n, kRecordTypeItem, kItemsByName, reinterpret_cast<const std::uint8_t*>(&kind), 2, true,
                    BelowRestockLevel);
}

void AppendContactsToFollowUp(std::int16_t n, DayNumber date) {
  AppendRecordsKept(n, kRecordTypeContactLog, kContactsByFollowUp, nullptr, 0, false, [date](const std::uint8_t* r) {
    const auto followUp = Field<DayNumber>(r, kContactFollowUp);
    return followUp != 0 && WorkingDayOnOrBefore(followUp) <= date;
  });
}

void ToDoListCase(std::int16_t n) { AppendToDoListEntries(n, settings.tab, TodayDayNumber, true); }

}  // namespace

ToDoListSettings& ToDoListSettingsNow() { return settings; }

void AppendToDoListEntries(std::int16_t n, std::int32_t tab, DayNumber date, bool allDated) {
  const bool report = n == kToDoReportList;
  const bool sorted = !report;
  switch (tab) {
    case 0:
    case 1:
      if (sorted) {
        AppendOpenDocumentsByDueDate(n, tab);
      } else {
        AppendOpenDocuments(n, tab);
      }
      break;
    case 2:
      AppendJournalTemplates(n, date, report);
      if (sorted) SortBy({kFieldTemplateKind, kFieldTemplateNextDate, kFieldTemplateName}, kRecordTypeJournalTemplate);
      break;
    case 3:
    case 4:
      AppendDocumentTemplates(n, tab == 3 ? kSaleTemplateKind : kPurchaseTemplateKind, date, report);
      if (sorted) {
        SortBy({kFieldDocumentTemplateKind, kFieldDocumentTemplateNextDate, kFieldDocumentTemplateName},
               kRecordTypeDocumentTemplate);
      }
      break;
    case 5:
      AppendDiscountablePurchases(n, date);
      if (sorted) SortBy({kFieldDocumentDue}, kRecordTypeDocument);
      break;
    case 6:
      AppendOrders(n, date, report && !allDated);
      if (sorted) SortBy({kFieldOrderDate, kFieldOrderNumber}, kRecordTypeDocument);
      break;
    case 7:
      AppendItemsToRestock(n);
      break;
    case 8:
      AppendContactsToFollowUp(n, date);
      if (sorted) SortBy({kFieldFollowUp}, kRecordTypeContactLog);
      break;
    default:
      break;
  }
}

void InstallToDoListCase() {
  SetRecordListCase(kToDoList, ToDoListCase);
  InstallToDoListMarks();
}
