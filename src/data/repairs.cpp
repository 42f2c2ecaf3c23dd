// Company file repairs: one rule per problem over the records it walks, the
// drivers that find and correct the records a rule names, and the
// verification steps that ask before each repair.
#include "data/repairs.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "core/alerts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"

RepairServices RepairHooks;

namespace {

// --- Field access that never reads or writes past a record's end ----------

template <typename T>
bool Fits(const std::uint8_t* record, int offset) {
  return offset >= 0 && offset + static_cast<int>(sizeof(T)) <= GetRecordSize(record);
}

template <typename T>
T Get(const std::uint8_t* record, int offset) {
  T value{};
  if (Fits<T>(record, offset)) std::memcpy(&value, record + offset, sizeof value);
  return value;
}

template <typename T>
void Put(std::uint8_t* record, int offset, T value) {
  if (Fits<T>(record, offset)) std::memcpy(record + offset, &value, sizeof value);
}

std::int16_t Kind(const std::uint8_t* record) { return Get<std::int16_t>(record, kRecordKindOffset); }

// A field of another record, 0 when it cannot be used; *found tells which.
template <typename T>
T FieldOf(std::int16_t type, std::int32_t id, int offset, bool* found = nullptr) {
  std::uint8_t* record = id > 0 ? UseRecord(type, id) : nullptr;
  if (found != nullptr) *found = record != nullptr;
  if (record == nullptr) return T{};
  T value = Get<T>(record, offset);
  ReleaseRecord(type, id);
  return value;
}

// --- Record lists walked -------------------------------------------------

std::vector<std::int32_t> IdsInIndex(std::int16_t type, std::int16_t index) {
  std::vector<std::int32_t> ids;
  std::set<std::int32_t> seen;
  for (std::int32_t id = FirstRecordId(type, index); id != 0 && seen.insert(id).second; id = NextRecordId(type, index)) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::int32_t> IdsWithPrefix(std::int16_t type, std::int16_t index, const void* prefix, std::int16_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(prefix);
  std::vector<std::int32_t> ids;
  std::set<std::int32_t> seen;
  for (std::int32_t id = FindRecordId(type, index, bytes, length, kRelationEqual); id != 0 && seen.insert(id).second;
       id = NextMatchingRecordId(type, index, bytes, length, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

std::vector<std::int32_t> IdsOfKind(std::int16_t type, std::int16_t kind) {
  return IdsWithPrefix(type, 2, &kind, 2);
}

// --- Rules over single records --------------------------------------------

enum class Fix { kChanged, kDelete };

struct RecordRule {
  std::int16_t problem;
  std::int16_t type;
  std::vector<std::int32_t> (*records)();
  bool (*wrong)(const std::uint8_t* record, std::int32_t id);
  Fix (*fix)(std::uint8_t* record, std::int32_t id);
};

void Mark(std::int32_t fieldId, std::int32_t id) { MarkRecordChanged(fieldId, id); }

// Problem 4: a time-billing slip's text record whose slip is gone.
constexpr std::int16_t kSlipType = 32;
bool OrphanSlipText(const std::uint8_t* r, std::int32_t) {
  return Get<std::int16_t>(r, kTextOwnerTypeOffset) == kSlipType &&
         GetKey(kSlipType, Get<std::int32_t>(r, kTextOwnerIdOffset)) == 0;
}

Fix Delete(std::uint8_t*, std::int32_t) { return Fix::kDelete; }

// Problem 5: an empty payroll history of a card of type 17.
constexpr std::int16_t kCardType = 11;
constexpr int kHistoryCardOffset = 16;
constexpr int kHistoryAmountsOffset = 24;
constexpr int kHistoryAmountCount = 13;
bool EmptyHistoryOfType17(const std::uint8_t* r, std::int32_t) {
  if (!Fits<double>(r, kHistoryAmountsOffset + 8 * (kHistoryAmountCount - 1))) return false;
  bool found = false;
  const auto cardKind = FieldOf<std::int16_t>(kCardType, Get<std::int32_t>(r, kHistoryCardOffset), kRecordKindOffset, &found);
  if (!found || cardKind != 17) return false;
  for (int i = 0; i < kHistoryAmountCount; ++i) {
    if (Get<double>(r, kHistoryAmountsOffset + 8 * i) != 0) return false;
  }
  return true;
}

// Problem 6: stray fields of an item of kind 8.
constexpr std::int16_t kItemType = 5;
constexpr int kItemFlagA = 118;
constexpr int kItemFlagB = 120;
constexpr int kItemLink92 = 92;
constexpr int kItemTextRecord = 496;
bool ItemKind8Wrong(const std::uint8_t* r, std::int32_t) {
  if (Get<std::int16_t>(r, kItemFlagA) != 0) return false;
  if (Get<std::int16_t>(r, kItemFlagB) == 0 && Get<std::int32_t>(r, kItemLink92) != 0) return true;
  return !GetType2Text(1, Get<std::int32_t>(r, kItemTextRecord)).IsEmpty();
}

Fix ItemKind8Fix(std::uint8_t* r, std::int32_t id) {
  if (Get<std::int16_t>(r, kItemFlagB) == 0 && Get<std::int32_t>(r, kItemLink92) != 0) {
    Put<std::int32_t>(r, kItemLink92, 0);
    Mark(2638, id);
  }
  const std::int32_t text = Get<std::int32_t>(r, kItemTextRecord);
  if (!GetType2Text(1, text).IsEmpty()) {
    const std::int32_t kept = RemovePackedText(2, 1, text);
    if (kept != text) {
      Put<std::int32_t>(r, kItemTextRecord, kept);
      Mark(2693, id);
    }
    Mark(2651, id);
  }
  return Fix::kChanged;
}

// Problem 8: an item's links to list entries of the wrong list.
constexpr int kItemLink202 = 202;
constexpr int kItemListLinks = 204;
bool ListLinkWrong(std::int32_t link, std::int16_t list) {
  if (link < 0) return true;
  if (link == 0) return false;
  bool found = false;
  const auto kind = FieldOf<std::int16_t>(20, link, kRecordKindOffset, &found);
  return !found || kind != list;
}

bool ItemLinksWrong(const std::uint8_t* r, std::int32_t) {
  if (Kind(r) == 8 && Get<std::int16_t>(r, kItemLink202) != 0) return true;
  for (int i = 0; i < 3; ++i) {
    if (ListLinkWrong(Get<std::int32_t>(r, kItemListLinks + 4 * i), static_cast<std::int16_t>(110 + i))) return true;
  }
  return false;
}

Fix ItemLinksFix(std::uint8_t* r, std::int32_t id) {
  if (Kind(r) == 8 && Get<std::int16_t>(r, kItemLink202) != 0) {
    Put<std::int16_t>(r, kItemLink202, 0);
    Mark(2625, id);
  }
  for (int i = 0; i < 3; ++i) {
    const int offset = kItemListLinks + 4 * i;
    if (ListLinkWrong(Get<std::int32_t>(r, offset), static_cast<std::int16_t>(110 + i))) {
      Put<std::int32_t>(r, offset, 0);
      Mark(2625, id);
    }
  }
  return Fix::kChanged;
}

// Problem 17: payment terms nobody uses.
bool TermsUnused(const std::uint8_t*, std::int32_t id) {
  return RepairHooks.isPaymentTermsReferenced != nullptr && !RepairHooks.isPaymentTermsReferenced(id);
}

// Problem 18: an employee's payroll link that its card does not own.
constexpr int kCardPayrollLink = 328;
bool EmployeeLinkWrong(const std::uint8_t* r, std::int32_t id) {
  const std::int32_t card = Get<std::int32_t>(r, kHistoryCardOffset);
  std::uint8_t* cardRecord = card > 0 ? UseRecord(kCardType, card) : nullptr;
  if (cardRecord == nullptr) return false;
  const bool wrong = Kind(cardRecord) != 16 || Get<std::int32_t>(cardRecord, kCardPayrollLink) != id;
  ReleaseRecord(kCardType, card);
  return wrong;
}

// Problem 19: tax on general journal lines and their stored templates.
constexpr int kJournalAmount = 16;
constexpr int kJournalTax = 32;
constexpr int kJournalFlags = 96;
constexpr int kJournalClass = 100;
constexpr int kJournalWindowKind = 108;
constexpr std::uint32_t kJournalTaxFlags = 3u << 17;
bool JournalTaxWrong(const std::uint8_t* r, std::int32_t) {
  if (Get<std::int16_t>(r, kJournalClass) != 0 || Get<std::int16_t>(r, kJournalWindowKind) != 19) return false;
  const double tax = Get<double>(r, kJournalTax);
  return (Get<std::uint32_t>(r, kJournalFlags) & kJournalTaxFlags) != 0 ||
         (tax != 0 && tax != Get<double>(r, kJournalAmount));
}

Fix JournalTaxFix(std::uint8_t* r, std::int32_t id) {
  Put<double>(r, kJournalTax, 0);
  Put<std::uint32_t>(r, kJournalFlags, Get<std::uint32_t>(r, kJournalFlags) & ~kJournalTaxFlags);
  Mark(3675, id);
  return Fix::kChanged;
}

constexpr int kStoredAmount = 16;
constexpr int kStoredTextRecord = 40;
constexpr int kStoredLine = 56;
constexpr int kStoredFlags = 76;
constexpr int kStoredWindowKind = 82;
constexpr int kStoredTax = 124;
constexpr std::uint32_t kStoredTaxFlags = 3u << 7;
bool StoredTaxWrong(const std::uint8_t* r, std::int32_t) {
  if (Get<std::int16_t>(r, kStoredWindowKind) != 19) return false;
  const double tax = Get<double>(r, kStoredTax);
  return (Get<std::uint32_t>(r, kStoredFlags) & kStoredTaxFlags) != 0 ||
         (tax != 0 && tax != Get<double>(r, kStoredAmount));
}

Fix StoredTaxFix(std::uint8_t* r, std::int32_t id) {
  Put<double>(r, kStoredTax, 0);
  Put<std::uint32_t>(r, kStoredFlags, Get<std::uint32_t>(r, kStoredFlags) & ~kStoredTaxFlags);
  Mark(4200, id);
  return Fix::kChanged;
}

// Problems 21 and 25: a line's item flag that its parent or item does not allow.
bool LineItemFlagWrong(const std::uint8_t* r, int parentOffset, std::int16_t parentType, int parentFlag,
                       int itemOffset, int flagOffset) {
  if (Get<std::int32_t>(r, flagOffset) == 0) return false;
  const bool parentZero = FieldOf<std::int16_t>(parentType, Get<std::int32_t>(r, parentOffset), parentFlag) == 0;
  const std::int32_t item = Get<std::int32_t>(r, itemOffset);
  if (item == 0) return true;
  bool found = false;
  const auto itemFlag = FieldOf<std::int16_t>(kItemType, item, kItemFlagB, &found);
  return found && (parentZero || itemFlag == 0);
}

bool Type22Wrong(const std::uint8_t* r, std::int32_t) { return LineItemFlagWrong(r, 48, 21, 86, 52, 112); }
Fix Type22Fix(std::uint8_t* r, std::int32_t id) {
  Put<std::int32_t>(r, 112, 0);
  Mark(11563, id);
  return Fix::kChanged;
}

bool SaleLineWrong(const std::uint8_t* r, std::int32_t) { return LineItemFlagWrong(r, 56, 15, 136, 60, 136); }
Fix SaleLineFix(std::uint8_t* r, std::int32_t id) {
  Put<std::int32_t>(r, 136, 0);
  Mark(8423, id);
  return Fix::kChanged;
}

// Problem 22: a location on a journal line of another window kind.
constexpr int kJournalLocation = 180;
bool JournalLocationWrong(const std::uint8_t* r, std::int32_t) {
  const std::int16_t kind = Get<std::int16_t>(r, kJournalWindowKind);
  return kind != 35 && kind != 36 && Get<std::int32_t>(r, kJournalLocation) != 0;
}

Fix JournalLocationFix(std::uint8_t* r, std::int32_t id) {
  Put<std::int32_t>(r, kJournalLocation, 0);
  Mark(3779, id);
  return Fix::kChanged;
}

// Problem 24: bit 21 of a type-17 card's flags.
constexpr int kCardFlags = 176;
constexpr std::uint32_t kCardBit21 = 1u << 21;
bool CardBitWrong(const std::uint8_t* r, std::int32_t) {
  return Kind(r) == 17 && (Get<std::uint32_t>(r, kCardFlags) & kCardBit21) != 0;
}

Fix CardBitFix(std::uint8_t* r, std::int32_t id) {
  Put<std::uint32_t>(r, kCardFlags, Get<std::uint32_t>(r, kCardFlags) & ~kCardBit21);
  Mark(6181, id);
  return Fix::kChanged;
}

// Problem 26: a payroll detail and its journal line that do not name each other.
constexpr int kDetailLine = 16;
constexpr int kDetailText = 28;
constexpr int kJournalDetail = 196;
bool DetailLinkWrong(const std::uint8_t* r, std::int32_t id) {
  bool found = false;
  const auto named = FieldOf<std::int32_t>(kRecordTypeJournal, Get<std::int32_t>(r, kDetailLine), kJournalDetail, &found);
  return !found || named != id;
}

Fix DetailLinkFix(std::uint8_t* r, std::int32_t id) {
  const std::int32_t line = Get<std::int32_t>(r, kDetailLine);
  std::uint8_t* journal = line > 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (journal == nullptr) {
    if (std::int32_t text = Get<std::int32_t>(r, kDetailText)) DeleteRecord(2, text);
    return Fix::kDelete;
  }
  Put<std::int32_t>(journal, kJournalDetail, id);
  Mark(3675, line);
  ReleaseRecord(kRecordTypeJournal, line);
  return Fix::kChanged;
}

// Problem 0: payroll categories without their wage links.
constexpr std::int16_t kCategoryType = 24;
constexpr int kCategoryMode = 16;
constexpr int kCategoryUseCount = 28;
constexpr int kCategoryFirstLink = 100;
constexpr int kCategorySecondLink = 104;
std::int32_t FirstLinkTarget(const std::uint8_t* r) {
  if (RepairHooks.findDefaultWageCategory == nullptr || Get<std::int32_t>(r, kCategoryFirstLink) != 0) return 0;
  const std::uint32_t mode = (Get<std::uint32_t>(r, kCategoryMode) >> 10) & 7;
  if (mode == 0) return RepairHooks.findDefaultWageCategory(1);
  if (mode == 4) return RepairHooks.findDefaultWageCategory(0);
  if (mode <= 3) return RepairHooks.findDefaultWageCategory(2);
  return 0;
}

std::int32_t SecondLinkTarget(const std::uint8_t* r) {
  if (RepairHooks.findDefaultWageCategory == nullptr || Get<std::int32_t>(r, kCategorySecondLink) != 0) return 0;
  return RepairHooks.findDefaultWageCategory(0);
}

bool CategoryLinksWrong(const std::uint8_t* r, std::int32_t) { return FirstLinkTarget(r) != 0 || SecondLinkTarget(r) != 0; }

void MoveUseCount(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  for (auto [id, step] : {std::pair{from, -1}, std::pair{to, 1}}) {
    std::uint8_t* category = id > 0 ? UseRecord(kCategoryType, id) : nullptr;
    if (category == nullptr) continue;
    Put<std::int32_t>(category, kCategoryUseCount, Get<std::int32_t>(category, kCategoryUseCount) + step);
    Mark(12617, id);
    ReleaseRecord(kCategoryType, id);
  }
}

void LinkCategory(std::uint8_t* r, std::int32_t id, int offset, std::int32_t field, std::int32_t target) {
  if (target == 0) return;
  const std::int32_t old = Get<std::int32_t>(r, offset);
  Put<std::int32_t>(r, offset, target);
  Mark(field, id);
  MoveUseCount(old, target);
}

Fix CategoryLinksFix(std::uint8_t* r, std::int32_t id) {
  const std::int32_t first = FirstLinkTarget(r);
  const std::int32_t second = SecondLinkTarget(r);
  LinkCategory(r, id, kCategoryFirstLink, 12628, first);
  LinkCategory(r, id, kCategorySecondLink, 12629, second);
  return Fix::kChanged;
}

// Problem 27, first part: a stray amount on lines of kind 24.
bool SaleLineAmountWrong(const std::uint8_t* r, std::int32_t) { return Kind(r) == 24 && Get<double>(r, 120) != 0; }
Fix SaleLineAmountFix(std::uint8_t* r, std::int32_t id) {
  Put<double>(r, 120, 0);
  Mark(8422, id);
  return Fix::kChanged;
}

constexpr RecordRule kRules[] = {
    {0, kCategoryType, [] { return IdsOfKind(kCategoryType, 41); }, CategoryLinksWrong, CategoryLinksFix},
    {4, 2, [] { return IdsInIndex(2, 1); }, OrphanSlipText, Delete},
    {5, 12, [] { return IdsOfKind(12, 19); }, EmptyHistoryOfType17, Delete},
    {6, kItemType, [] { return IdsOfKind(kItemType, 8); }, ItemKind8Wrong, ItemKind8Fix},
    {8, kItemType, [] { return IdsInIndex(kItemType, 1); }, ItemLinksWrong, ItemLinksFix},
    {17, 29, [] { return IdsInIndex(29, 1); }, TermsUnused, Delete},
    {18, 12, [] { return IdsOfKind(12, 47); }, EmployeeLinkWrong, Delete},
    {19, kRecordTypeJournal, [] { return IdsInIndex(kRecordTypeJournal, 1); }, JournalTaxWrong, JournalTaxFix},
    {19, 8, [] { return IdsInIndex(8, 1); }, StoredTaxWrong, StoredTaxFix},
    {21, 22, [] { return IdsInIndex(22, 1); }, Type22Wrong, Type22Fix},
    {22, kRecordTypeJournal, [] { return IdsInIndex(kRecordTypeJournal, 1); }, JournalLocationWrong, JournalLocationFix},
    {24, kCardType, [] { return IdsInIndex(kCardType, 1); }, CardBitWrong, CardBitFix},
    {25, 16, [] { return IdsInIndex(16, 1); }, SaleLineWrong, SaleLineFix},
    {26, 45, [] { return IdsInIndex(45, 1); }, DetailLinkWrong, DetailLinkFix},
    {27, 16, [] { return IdsInIndex(16, 1); }, SaleLineAmountWrong, SaleLineAmountFix},
};

bool RecordIsWrong(const RecordRule& rule, std::int32_t id) {
  std::uint8_t* record = UseRecord(rule.type, id);
  if (record == nullptr) return false;
  const bool wrong = rule.wrong(record, id);
  ReleaseRecord(rule.type, id);
  return wrong;
}

void Progress(VerifyContext* context, std::int32_t done, std::int32_t total) {
  if (RepairHooks.updateProgress != nullptr) {
    RepairHooks.updateProgress(done, total, context->message, context->heading);
  }
}

// Corrects one record in an update of its own; a declined lock skips it.
void CorrectRecord(const RecordRule& rule, std::int32_t id) {
  if (!BeginUpdate()) return;
  std::uint8_t* record = UseRecord(rule.type, id);
  if (record != nullptr && rule.wrong(record, id)) {
    const Fix fix = rule.fix(record, id);
    ReleaseRecord(rule.type, id);
    if (fix == Fix::kDelete) DeleteRecord(rule.type, id);
  } else if (record != nullptr) {
    ReleaseRecord(rule.type, id);
  }
  EndUpdate();
}

void RunRule(VerifyContext* context, const RecordRule& rule) {
  context->repairType = rule.type;
  const std::vector<std::int32_t> ids = rule.records();
  std::int32_t done = 0;
  for (std::int32_t id : ids) {
    if (RecordIsWrong(rule, id)) CorrectRecord(rule, id);
    Progress(context, ++done, static_cast<std::int32_t>(ids.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  context->repairType = 0;
}

bool RuleFindsProblem(const RecordRule& rule) {
  for (std::int32_t id : rule.records()) {
    if (RecordIsWrong(rule, id)) return true;
  }
  return false;
}

// --- Problems 1 and 2: histories outside their years, and duplicates -----

struct HistoryShape {
  std::int16_t type;
  std::int16_t kind;
  int ownerOffset;
  int yearOffset;
  struct Amounts {
    int offset;
    int decimals;
    std::int32_t firstField;
  } amounts[3];
  int arrays;
};

constexpr HistoryShape kPayrollHistory = {12, 19, 16, 20, {{24, 2, 6302}}, 1};
constexpr HistoryShape kItemHistory9 = {6, 9, 328, 332, {{16, 3, 3151}, {120, 2, 3164}, {224, 2, 3177}}, 3};
constexpr HistoryShape kItemHistory58 = {6, 58, 328, 332, {{16, 3, 3151}, {120, 2, 3164}, {224, 2, 3177}}, 3};

enum class HistoryStep { kKeep, kDelete, kMerge };

struct HistoryPlan {
  std::int32_t id;
  HistoryStep step;
  std::int32_t into;
};

// Decides each record's step in key order.
std::vector<HistoryPlan> PlanHistory(const HistoryShape& shape) {
  const std::int32_t fy = GetCurrentFiscalYear();
  std::vector<HistoryPlan> plan;
  std::int32_t kept = 0;
  std::int32_t keptOwner = 0;
  std::int32_t keptYear = 0;
  for (std::int32_t id : IdsOfKind(shape.type, shape.kind)) {
    std::uint8_t* r = UseRecord(shape.type, id);
    if (r == nullptr) continue;
    const std::int32_t owner = Get<std::int32_t>(r, shape.ownerOffset);
    const std::int32_t year = Get<std::int16_t>(r, shape.yearOffset);
    ReleaseRecord(shape.type, id);
    if (year < fy - 5 || year > fy + 1) {
      plan.push_back({id, HistoryStep::kDelete, 0});
    } else if (kept != 0 && owner == keptOwner && year == keptYear) {
      bool merge = year > fy || year < fy - 1 || shape.kind == 58;
      if (shape.type == 12) merge = merge || FieldOf<std::int16_t>(kCardType, keptOwner, kRecordKindOffset) == 16;
      plan.push_back({id, merge ? HistoryStep::kMerge : HistoryStep::kDelete, kept});
    } else {
      kept = id;
      keptOwner = owner;
      keptYear = year;
    }
  }
  return plan;
}

void MergeInto(const HistoryShape& shape, std::int32_t from, std::int32_t into) {
  std::uint8_t* source = UseRecord(shape.type, from);
  std::uint8_t* target = UseRecord(shape.type, into);
  if (source != nullptr && target != nullptr) {
    for (int a = 0; a < shape.arrays; ++a) {
      const auto& amounts = shape.amounts[a];
      for (int i = 0; i < kHistoryAmountCount; ++i) {
        const int offset = amounts.offset + 8 * i;
        const double add = Get<double>(source, offset);
        if (add == 0 || !Fits<double>(target, offset)) continue;
        Put<double>(target, offset, RoundToDecimals(amounts.decimals, Get<double>(target, offset) + add));
        Mark(amounts.firstField + i, into);
      }
    }
  }
  if (target != nullptr) ReleaseRecord(shape.type, into);
  if (source != nullptr) ReleaseRecord(shape.type, from);
}

void RepairHistory(VerifyContext* context, const HistoryShape& shape) {
  context->repairType = shape.type;
  const std::vector<HistoryPlan> plan = PlanHistory(shape);
  std::int32_t done = 0;
  for (const HistoryPlan& step : plan) {
    if (BeginUpdate()) {
      if (step.step == HistoryStep::kMerge) MergeInto(shape, step.id, step.into);
      DeleteRecord(shape.type, step.id);
      EndUpdate();
    }
    Progress(context, ++done, static_cast<std::int32_t>(plan.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  context->repairType = 0;
}

// --- Problem 3: the company's default texts -------------------------------

struct DefaultText {
  int chainOffset;
  std::int16_t text;
  std::int16_t item;
};

std::vector<DefaultText> DefaultTexts() {
  std::vector<DefaultText> texts;
  for (std::int16_t n = 8; n <= 13; ++n) texts.push_back({60, n, static_cast<std::int16_t>(n - 1)});
  for (std::int16_t j = 1; j <= 3; ++j) {
    for (int step = 0; step < 5; ++step) texts.push_back({428, static_cast<std::int16_t>(j + 3 * step), j});
  }
  for (std::int16_t k = 4; k <= 6; ++k) {
    for (int step = -1; step < 4; ++step) texts.push_back({432, static_cast<std::int16_t>(k + 3 * step), k});
  }
  return texts;
}

bool DefaultTextMissing(const DefaultText& t) {
  return GetType2Text(t.text, GetCompanyLong(t.chainOffset)).IsEmpty() &&
         !GetIndString(kCompanyDefaultTextsList, t.item).IsEmpty();
}

bool CompanyTextsMissing() {
  if (GetCompanyInfoRecord() == 0) return false;
  for (const DefaultText& t : DefaultTexts()) {
    if (DefaultTextMissing(t)) return true;
  }
  return false;
}

void RepairCompanyTexts(VerifyContext* context) {
  const std::int32_t company = GetCompanyInfoRecord();
  if (company == 0 || !BeginUpdate()) return;
  std::int32_t done = 0;
  for (const DefaultText& t : DefaultTexts()) {
    if (DefaultTextMissing(t)) {
      const std::int32_t chain = GetCompanyLong(t.chainOffset);
      const std::int32_t stored =
          SetType2Text(t.text, kRecordTypeSystem, company, chain, GetIndString(kCompanyDefaultTextsList, t.item));
      if (stored != chain) SetCompanyLong(t.chainOffset, RecordFieldId(kRecordTypeSystem, 0), stored);
    }
    Progress(context, ++done, 12);
  }
  EndUpdate();
}

// --- Problem 14: a stray byte at the end of short list entries ------------

constexpr std::int32_t kShortEntryLength = 66;
constexpr int kStrayByte = 65;
bool EntryByteWrong(std::int32_t id) {
  std::uint8_t* r = UseRecord(20, id);
  if (r == nullptr) return false;
  const bool wrong = GetRecordSize(r) == kShortEntryLength && r[kStrayByte] != 0;
  ReleaseRecord(20, id);
  return wrong;
}

bool EntryBytesWrong() {
  for (std::int32_t id : IdsOfKind(20, 29)) {
    if (EntryByteWrong(id)) return true;
  }
  return false;
}

void RepairEntryBytes(VerifyContext* context) {
  if (!BeginSingleUserMode()) return;
  context->repairType = 20;
  const std::vector<std::int32_t> ids = IdsOfKind(20, 29);
  std::int32_t done = 0;
  for (std::int32_t id : ids) {
    if (EntryByteWrong(id)) {
      std::uint8_t* r = UseRecord(20, id);
      r[kStrayByte] = 0;
      Mark(10504, id);
      ReleaseRecord(20, id);
    }
    Progress(context, ++done, static_cast<std::int32_t>(ids.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  context->repairType = 0;
  EndSingleUserMode();
}

// --- Problem 20: stored chain lines that lost their header text ----------

struct ChainFix {
  std::int32_t id;
  std::int32_t text;
};

std::vector<ChainFix> PlanChainTexts() {
  std::vector<ChainFix> fixes;
  std::int32_t remembered = 0;
  for (std::int32_t id : IdsInIndex(8, 2)) {
    std::uint8_t* r = UseRecord(8, id);
    if (r == nullptr) continue;
    const std::int32_t line = Get<std::int32_t>(r, kStoredLine);
    const std::int32_t text = Get<std::int32_t>(r, kStoredTextRecord);
    const std::int16_t kind = Get<std::int16_t>(r, kStoredWindowKind);
    ReleaseRecord(8, id);
    if (line == 0) {
      remembered = text;
    } else if (text != 0 && kind == 40 && GetKey(3, text) == 0 && remembered != text) {
      fixes.push_back({id, remembered});
    }
  }
  return fixes;
}

void RepairChainTexts(VerifyContext* context) {
  context->repairType = 8;
  const std::vector<ChainFix> fixes = PlanChainTexts();
  std::int32_t done = 0;
  for (const ChainFix& fix : fixes) {
    if (BeginUpdate()) {
      if (std::uint8_t* r = UseRecord(8, fix.id)) {
        Put<std::int32_t>(r, kStoredTextRecord, fix.text);
        Mark(4206, fix.id);
        ReleaseRecord(8, fix.id);
      }
      EndUpdate();
    }
    Progress(context, ++done, static_cast<std::int32_t>(fixes.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  context->repairType = 0;
}

// --- Problem 23: location quantities that do not add up ------------------

constexpr std::int16_t kLocationType = 42;
constexpr int kLocationItem = 16;
constexpr int kLocationNumber = 20;
constexpr int kLocationQuantity = 24;
constexpr int kItemOnHand = 64;
constexpr std::int32_t kNewLocationLength = 125;

double LocationSum(std::int32_t item, std::int32_t* firstLocation) {
  double sum = 0;
  *firstLocation = 0;
  for (std::int32_t id : IdsWithPrefix(kLocationType, 2, &item, 4)) {
    std::uint8_t* r = UseRecord(kLocationType, id);
    if (r == nullptr) continue;
    sum += Get<double>(r, kLocationQuantity);
    if (Get<std::int32_t>(r, kLocationNumber) == 1) *firstLocation = id;
    ReleaseRecord(kLocationType, id);
  }
  return RoundToDecimals(3, sum);
}

double QuantityDifference(std::int32_t item, std::int32_t* firstLocation) {
  bool found = false;
  const double onHand = FieldOf<double>(kItemType, item, kItemOnHand, &found);
  if (!found) return 0;
  return RoundToDecimals(3, onHand - LocationSum(item, firstLocation));
}

bool LocationsWrong() {
  for (std::int32_t item : IdsInIndex(kItemType, 1)) {
    std::int32_t first = 0;
    if (QuantityDifference(item, &first) != 0) return true;
  }
  return false;
}

void RepairLocations(VerifyContext* context) {
  context->repairType = kItemType;
  const std::vector<std::int32_t> items = IdsInIndex(kItemType, 1);
  std::int32_t done = 0;
  for (std::int32_t item : items) {
    std::int32_t location = 0;
    const double difference = QuantityDifference(item, &location);
    if (difference != 0 && BeginUpdate()) {
      if (location == 0) {
        NewRecord(kLocationType, 1, &location);
        std::uint8_t* r = UseRecordOrFail(kLocationType, location);
        if (GetRecordSize(r) < kNewLocationLength) ResizeRecordBody(kLocationType, location, &r, kNewLocationLength);
        Put<std::int32_t>(r, kLocationItem, item);
        Put<std::int32_t>(r, kLocationNumber, 1);
        Put<double>(r, kLocationQuantity, difference);
        ReleaseRecord(kLocationType, location);
      } else if (std::uint8_t* r = UseRecord(kLocationType, location)) {
        Put<double>(r, kLocationQuantity, RoundToDecimals(3, Get<double>(r, kLocationQuantity) + difference));
        ReleaseRecord(kLocationType, location);
      }
      Mark(22054, location);
      if (RepairHooks.deleteLocationIfEmpty != nullptr) RepairHooks.deleteLocationIfEmpty(location);
      EndUpdate();
    }
    Progress(context, ++done, static_cast<std::int32_t>(items.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  if (RepairHooks.deleteLocationIfEmpty != nullptr && !Verify_IsCancelled(*context)) {
    for (std::int32_t id : IdsInIndex(kLocationType, 1)) {
      if (!BeginUpdate()) continue;
      RepairHooks.deleteLocationIfEmpty(id);
      EndUpdate();
    }
  }
  context->repairType = 0;
}

// --- Problem 27, second part: document status words ----------------------

constexpr std::int16_t kDocumentType = 15;
constexpr int kDocumentStatus = 136;
constexpr int kDocumentWord = 194;
constexpr int kJournalAccount = 40;
constexpr int kJournalTransaction = 68;
constexpr int kJournalItem = 152;
constexpr int kItemAccount = 96;

// The corrected value of a document's word, or -1 when it is right.
std::int32_t DocumentWordFix(const std::uint8_t* r) {
  const std::int16_t word = Get<std::int16_t>(r, kDocumentWord);
  if (Get<std::int16_t>(r, kDocumentStatus) >= 2) return word != 0 ? 0 : -1;
  return word > 1 ? 1 : -1;
}

bool DocumentWordWrong(std::int32_t id) {
  std::uint8_t* r = UseRecord(kDocumentType, id);
  if (r == nullptr) return false;
  const bool wrong = DocumentWordFix(r) >= 0;
  ReleaseRecord(kDocumentType, id);
  return wrong;
}

// Moves the item lines of the document's journal transactions onto their
// items' accounts.
void RepostDocumentLines(std::int32_t document) {
  if (RepairHooks.reverseLineAccount == nullptr || RepairHooks.postLineToAccount == nullptr) return;
  std::set<std::int32_t> transactions;
  for (std::int32_t line : IdsWithPrefix(kRecordTypeJournal, 7, &document, 4)) {
    transactions.insert(FieldOf<std::int32_t>(kRecordTypeJournal, line, kJournalTransaction));
  }
  for (std::int32_t transaction : transactions) {
    for (std::int32_t line : IdsWithPrefix(kRecordTypeJournal, 2, &transaction, 4)) {
      std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
      if (r == nullptr) continue;
      const std::int32_t item = Get<std::int32_t>(r, kJournalItem);
      const bool itemLine = item != 0 && Get<std::int16_t>(r, kJournalWindowKind) == 26;
      const std::int32_t account = Get<std::int32_t>(r, kJournalAccount);
      ReleaseRecord(kRecordTypeJournal, line);
      const std::int32_t itemAccount = itemLine ? FieldOf<std::int32_t>(kItemType, item, kItemAccount) : 0;
      if (!itemLine || itemAccount == account) continue;
      RepairHooks.reverseLineAccount(line);
      if (std::uint8_t* changed = UseRecord(kRecordTypeJournal, line)) {
        Put<std::int32_t>(changed, kJournalAccount, itemAccount);
        Mark(3679, line);
        ReleaseRecord(kRecordTypeJournal, line);
      }
      RepairHooks.postLineToAccount(line);
    }
  }
}

bool DocumentsWrong() {
  for (std::int32_t id : IdsOfKind(kDocumentType, 22)) {
    if (DocumentWordWrong(id)) return true;
  }
  return false;
}

void RepairDocuments(VerifyContext* context) {
  context->repairType = kDocumentType;
  const std::vector<std::int32_t> ids = IdsOfKind(kDocumentType, 22);
  std::int32_t done = 0;
  for (std::int32_t id : ids) {
    if (DocumentWordWrong(id) && BeginUpdate()) {
      std::int32_t value = -1;
      if (std::uint8_t* r = UseRecord(kDocumentType, id)) {
        value = DocumentWordFix(r);
        if (value >= 0) {
          Put<std::int16_t>(r, kDocumentWord, static_cast<std::int16_t>(value));
          Mark(7959, id);
        }
        ReleaseRecord(kDocumentType, id);
      }
      if (value == 0) RepostDocumentLines(id);
      EndUpdate();
    }
    Progress(context, ++done, static_cast<std::int32_t>(ids.size()));
    if (Verify_IsCancelled(*context)) break;
  }
  context->repairType = 0;
}

constexpr std::int32_t kRepairOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

bool KindFlagOf(std::int32_t problem) {
  for (std::int32_t p : {0, 1, 2, 3, 5, 14, 21, 22, 23, 24}) {
    if (p == problem) return true;
  }
  return false;
}

}  // namespace

bool Verify_HasProblem(const VerifyContext& context, std::int32_t problem) {
  if (problem == -1) {
    for (bool noted : context.problems) {
      if (noted) return true;
    }
    return false;
  }
  return problem >= 0 && problem < kProblemCount && context.problems[problem];
}

bool Verify_IsCancelled(const VerifyContext& context) { return context.cancelled; }

bool HasRepair(std::int32_t problem) {
  for (std::int32_t p : kRepairOrder) {
    if (p == problem) return true;
  }
  return false;
}

bool CheckProblem(std::int32_t problem) {
  if (!IsCompanyFileOpen()) return false;
  switch (problem) {
    case 1: return !PlanHistory(kPayrollHistory).empty();
    case 2: return !PlanHistory(kItemHistory9).empty() || !PlanHistory(kItemHistory58).empty();
    case 3: return CompanyTextsMissing();
    case 14: return EntryBytesWrong();
    case 20: return !PlanChainTexts().empty();
    case 23: return LocationsWrong();
    case 27: if (DocumentsWrong()) return true; break;
    default: break;
  }
  for (const RecordRule& rule : kRules) {
    if (rule.problem == problem && RuleFindsProblem(rule)) return true;
  }
  return false;
}

bool FindProblems(VerifyContext* context) {
  for (std::int32_t problem : kRepairOrder) context->problems[problem] = CheckProblem(problem);
  return Verify_HasProblem(*context, -1);
}

std::int16_t AskRepair(std::int32_t problem, bool kindFlag) {
  ParamText(GetIndString(kRepairQuestionList, kindFlag ? 2 : 1), GetIndString(kRepairQuestionList, problem + 3), "",
            "");
  return ShowAlert(kRepairQuestionAlert, 0);
}

std::int32_t ConfirmRepair(const VerifyContext& context, std::int32_t problem) {
  if (!context.interactive) return 0;
  return AskRepair(problem, KindFlagOf(problem)) == 2 ? 1 : 0;
}

void RunRepair(VerifyContext* context, std::int32_t problem) {
  switch (problem) {
    case 1: RepairHistory(context, kPayrollHistory); return;
    case 2:
      RepairHistory(context, kItemHistory9);
      RepairHistory(context, kItemHistory58);
      return;
    case 3: RepairCompanyTexts(context); return;
    case 14: RepairEntryBytes(context); return;
    case 20: RepairChainTexts(context); return;
    case 23: RepairLocations(context); return;
    default: break;
  }
  for (const RecordRule& rule : kRules) {
    if (rule.problem == problem && !Verify_IsCancelled(*context)) RunRule(context, rule);
  }
  if (problem == 27 && !Verify_IsCancelled(*context)) RepairDocuments(context);
}

void RepairProblems(VerifyContext* context) {
  if (!Verify_HasProblem(*context, -1) || Verify_IsCancelled(*context)) return;
  for (std::int32_t problem : kRepairOrder) {
    if (!context->problems[problem] || ConfirmRepair(*context, problem) != 1) continue;
    context->message = GetIndString(kRepairProgressList, 113 + problem);
    RunRepair(context, problem);
    if (Verify_IsCancelled(*context)) return;
  }
}
