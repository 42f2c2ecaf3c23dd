// Category allocation of transaction lines and the stored category of a
// recorded transaction; see category_allocation.h.
#include "ledger/category_allocation.h"

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/collation.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/category_object.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"

namespace {

// These four are byte offsets into stored record images, handed to ReadInt32 or ReadInt16. They
// must match the record layouts, because a wrong offset would read other bytes without any error.
constexpr int kDocumentCategory = 188;
constexpr int kDocumentSourceKind = 130;
constexpr int kType8Category = 136;
constexpr int kRecurringCategory = 120;
constexpr std::int16_t kJournalIndexDocument = 7;
// Windows whose journal lines leave a sale's or purchase's category open.
constexpr std::int16_t kDocumentWindowKinds[] = {8, 9, 26, 27};
constexpr std::int16_t kPayEmployeeKind = 113;
constexpr std::int16_t kTransferMoneyKind = 206;
// The line kind of a line the exchange categories leave alone.
constexpr std::int32_t kLineKindNoExchange = 6;
// Linked-account roles of the exchange pair.
constexpr std::int32_t kSalesExchangeRole = 6;
constexpr std::int32_t kPurchasesExchangeRole = 12;
constexpr std::int32_t kExchangeGainsRole = 5;

double R2(double x) { return RoundToDecimals(2, x); }

// Asks for at least offset + 4 bytes and copies the value out before the release, so no pointer
// into the record outlives it. An id of 0 or below, or a record that cannot be used, gives 0,
// which callers cannot tell from a stored 0.
std::int32_t ReadInt32(std::int16_t recordType, std::int32_t id, int offset) {
  std::int32_t value = 0;
  if (id <= 0) return value;
  if (const std::uint8_t* r = UseRecordAtLeast(recordType, id, offset + 4)) {
    value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(recordType, id);
  }
  return value;
}

bool RecordExists(std::int16_t recordType, std::int32_t id) {
  if (id <= 0) return false;
  const std::uint8_t* r = UseRecord(recordType, id);
  if (r != nullptr) ReleaseRecord(recordType, id);
  // After the release the pointer is only compared with null, not read through.
  return r != nullptr;
}

std::int16_t RecordKindOf(std::int16_t recordType, std::int32_t id) {
  const std::uint8_t* r = id <= 0 ? nullptr : UseRecord(recordType, id);
  if (r == nullptr) return 0;
  std::int16_t kind = RecordImageKind(r);
  ReleaseRecord(recordType, id);
  return kind;
}

std::int16_t ReadInt16(std::int16_t recordType, std::int32_t id, int offset) {
  std::int16_t value = 0;
  if (const std::uint8_t* r = id <= 0 ? nullptr : UseRecordAtLeast(recordType, id, offset + 2)) {
    value = GetField<std::int16_t>(r, offset);
    ReleaseRecord(recordType, id);
  }
  return value;
}

// The parameter is passed by the address of a 64-bit integer, so a 32-bit document id is widened
// on the way in. The block starts null and is handed to the caller; nothing here frees it.
void* Packed(std::int16_t parameterId, std::int64_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameterId, kCompareEqual, &value);
  return block;
}

// An open sales or purchase window showing a settled document redraws.
void TellDocumentWindow(std::int32_t documentId) {
  bool purchase = RecordKindOf(kRecordTypeDocument, documentId) == kKindPurchase;
  std::int16_t source = ReadInt16(kRecordTypeDocument, documentId, kDocumentSourceKind);
  // The source kind stored in the document picks the window. A purchase with source kind 9 sends
  // parameter 1250 to window 9, and a sale with source kind 26 sends 1285 to window 26. Other
  // source kinds match neither test and send nothing.
  if (source == (purchase ? 9 : 8)) NotifyCheckWindow(source, Packed(purchase ? 1250 : 1249, documentId));
  if (source == (purchase ? 27 : 26)) NotifyCheckWindow(source, Packed(purchase ? 1286 : 1285, documentId));
}

// One category allocation of a journal line: its category, amount and side.
struct SourceAllocation {
  std::int32_t category;
  double amount;
  bool credit;
};

std::vector<SourceAllocation> CategoryAllocationsOf(std::int32_t journalLineId) {
  std::vector<SourceAllocation> out;
  if (journalLineId <= 0) return out;
  // The key prefix is the 2-byte kind followed directly by the 4-byte line id. It is copied in
  // piece by piece because a struct of the two would normally be padded between them and would not
  // match the index key.
  std::uint8_t prefix[6];
  std::int16_t kind = kKindCategoryAllocation;
  std::memcpy(prefix, &kind, 2);
  std::memcpy(prefix + 2, &journalLineId, 4);
  std::int32_t previous = 0;
  // The walk ends on id 0, and also when the navigation gives the same id twice in a row, which
  // would otherwise loop for ever.
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual);
       id != 0 && id != previous;
       id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual)) {
    previous = id;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    // An allocation that cannot be read ends the walk, and the caller gets the entries collected
    // up to there.
    if (r == nullptr) break;
    out.push_back({GetField<std::int32_t>(r, allocation::kTarget), GetField<double>(r, allocation::kAmount),
                   (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0});
    ReleaseRecord(kRecordTypeAllocation, id);
  }
  return out;
}

void Append(std::vector<AllocationEntry>& list, std::int32_t category, double debit, double credit) {
  AllocationEntry entry{};
  entry.debit = debit;
  entry.credit = credit;
  entry.target = category;
  list.push_back(entry);
}

// Replaces the line's category list by the entries given (none frees it).
void PutList(TransactionLine& line, const std::vector<AllocationEntry>& list) {
  // The line owns its list, so the old one is freed before the new one is stored. A caller that
  // wants to keep existing entries must copy them into the vector first, as AddLineCategory and
  // AddExchangeAllocation do. If the new handle cannot be made, the line is left without a list.
  DisposeAndClear(&line.categoryAllocations);
  if (list.empty()) return;
  auto size = static_cast<std::int32_t>(list.size() * sizeof(AllocationEntry));
  line.categoryAllocations = static_cast<AllocationEntry*>(NewHandle(size));
  if (line.categoryAllocations != nullptr) std::memcpy(line.categoryAllocations, list.data(), size);
}

bool IsExchangePairLine(const TransactionLine& line) {
  return line.exchangeProcessed == 1 && line.exchangeLine == 0 && line.noCurrency == 1;
}

// Shares a line's exchange difference over the categories of its entries,
// in proportion to their amounts, the last entry taking what is left so
// that the shares add up to the difference; the pair is appended for the
// currency when missing.
void ShareExchangeDifference(TransactionLine** lines, std::int32_t currency, bool purchase,
                             const std::vector<AllocationEntry>& entries, double difference) {
  // Leaving here for a zero difference also keeps an exchange pair from being appended when there
  // is nothing to put on it.
  if (entries.empty() || difference == 0) return;
  std::int32_t first = 0;
  std::int32_t second = 0;
  // Without a pair and with currency 0 nothing is appended, and the AddExchangeAllocation calls
  // below then find no pair and do nothing. The append may move the lines, so the code goes on
  // through *lines.
  if (!FindExchangeLinePair(*lines, &first, &second) && currency != 0) AppendExchangeLines(lines, currency, purchase);
  double total = 0;
  for (const AllocationEntry& e : entries) total = R2(total + e.debit - e.credit);
  double remaining = difference;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const AllocationEntry& e = entries[k];
    double share = remaining;
    if (k + 1 < entries.size()) {
      // A difference of 10.00 over three equal debits of 1.00 has a total of 3.00: the first two
      // entries take 3.33 each, remaining falls to 6.67 and then 3.34, and the last takes 3.34.
      // When the amounts cancel out to a total of 0, the earlier entries take 0 and the last takes
      // the whole difference.
      share = total == 0 ? 0 : R2(difference * (e.debit - e.credit) / total);
      remaining = R2(remaining - share);
    }
    AddExchangeAllocation(*lines, e.target, share);
  }
}

// The walk of both assignments; currency is set for a payment of
// foreign-currency invoices (fx), whose exchange differences go onto the
// exchange pair.
void AssignWalk(TransactionLine** handle, std::int32_t categoryId, bool fx, std::int32_t currency) {
  // The count is taken once, so exchange lines appended during the walk are not visited by it.
  const std::int32_t count = TransactionLineCount(*handle);
  if (!CategoryTrackingOn() || count == 0) return;
  TransactionLine* lines = *handle;
  // The shape is judged from the first two lines only: the first line names no source and the
  // second one does. The first is then the counter line that balances the others.
  const bool paymentLike = count >= 2 && lines[0].document == 0 && lines[1].document != 0;
  const bool depositLike = count >= 2 && lines[0].valueA == 0 && lines[1].valueA != 0;
  const bool mirror = categoryId == kCategoryFromSource && (paymentLike || depositLike);
  // From a source, the pair is filled again from the differences.
  const bool differences = fx && categoryId <= 0;
  std::int32_t pairFirst = 0;
  std::int32_t pairSecond = 0;
  if (differences && FindExchangeLinePair(lines, &pairFirst, &pairSecond)) {
    // Shares are added to whatever list the pair already has, so the old lists go first; otherwise
    // a second assignment would count the differences twice.
    DisposeAndClear(&lines[pairFirst].categoryAllocations);
    DisposeAndClear(&lines[pairSecond].categoryAllocations);
  }
  bool purchase = false;
  std::vector<AllocationEntry> counter;
  std::int32_t a = categoryId;
  for (std::int32_t i = mirror ? 1 : 0; i < count; ++i) {
    // The line is looked up through the handle on each pass because the previous pass may have
    // moved the lines.
    TransactionLine& line = (*handle)[i];
    if (line.windowValue4 == kLineStateIgnored) continue;
    if (differences && IsExchangePairLine(line)) continue;
    // The source line id is saved before the drop state clears it, as the deposit branch below
    // still needs it to find the allocations.
    std::int32_t sourceLine = line.valueA;
    if (line.windowValue4 == kLineStateDropSource) line.valueA = 0;
    std::vector<AllocationEntry> list;
    if (mirror && !paymentLike) {
      // A deposit takes each category of the line it deposits, on the
      // opposite side; the counter line takes them on their own side.
      for (const SourceAllocation& s : CategoryAllocationsOf(sourceLine)) {
        if (s.category == 0) continue;
        // A source allocation of 25.00 on the credit side becomes a debit of 25.00 on this line
        // and a credit of 25.00 on the counter line.
        Append(list, s.category, s.credit ? s.amount : 0, s.credit ? 0 : s.amount);
        Append(counter, s.category, s.credit ? 0 : s.amount, s.credit ? s.amount : 0);
      }
    } else {
      std::int32_t cat = a;
      if (mirror || cat < 0) cat = StoredCategoryOfSalePurchase(line.document);
      // The first line reached turns the first-source form into that line's document category, and
      // a keeps it for the lines after it. If the category is 12, later lines take 12 without
      // looking at their own documents.
      if (a == kCategoryFromFirstSource) a = cat;
      if (mirror && fx) purchase = RecordKindOf(kRecordTypeDocument, line.document) == kKindPurchase;
      // A category of 0 adds no entry, so PutList below frees any list the line had. For a payment
      // line with a credit of 100.00 and category 7, the line gets a credit of 100.00 and the
      // counter line a debit of 100.00.
      if (cat > 0) {
        Append(list, cat, line.debit, line.credit);
        if (mirror) Append(counter, cat, line.credit, line.debit);
      }
    }
    if (i > 0 && line.document != 0) TellDocumentWindow(line.document);
    PutList(line, list);
    // The pair may be appended here, moving the lines: line is not used
    // after this.
    if (differences) ShareExchangeDifference(handle, currency, purchase, list, line.windowValue1);
  }
  if (mirror) PutList((*handle)[0], counter);
}

}  // namespace

std::int32_t TransactionLineCount(const TransactionLine* lines) {
  // The count comes from the byte size of the handle, so it is right only for a pointer to the
  // start of the lines, not to a line inside them.
  return lines == nullptr ? 0 : GetHandleSize(lines) / static_cast<std::int32_t>(sizeof(TransactionLine));
}

void Transaction_AssignCategories(TransactionLine* lines, std::int32_t categoryId) {
  // The address passed is that of the local parameter. That is enough because without fx the walk
  // does not append lines, so the caller's pointer stays valid.
  AssignWalk(&lines, categoryId, false, 0);
}

void Transaction_AssignCategoriesFx(TransactionLine** lines, std::int32_t currency, std::int32_t categoryId) {
  // The caller's own pointer is updated when the exchange pair is appended, so copies of it taken
  // before the call must not be used afterwards.
  AssignWalk(lines, categoryId, true, currency);
}

// When only one marked line is found, first has already been written although the result is false,
// so the indexes count only after a true result.
bool FindExchangeLinePair(const TransactionLine* lines, std::int32_t* first, std::int32_t* second) {
  std::int32_t found = 0;
  for (std::int32_t i = 0; i < TransactionLineCount(lines) && found < 2; ++i) {
    if (!IsExchangePairLine(lines[i])) continue;
    *(found == 0 ? first : second) = i;
    ++found;
  }
  return found == 2;
}

void AppendExchangeLines(TransactionLine** lines, std::int32_t currency, bool purchase) {
  const std::int32_t at = TransactionLineCount(*lines);
  Lines_Insert(lines, at);
  Lines_Insert(lines, at + 1);
  // If either insertion did not add its line, the function stops before setting accounts or marks,
  // and FindExchangeLinePair will not take the new lines for a pair.
  if (TransactionLineCount(*lines) < at + 2) return;
  (*lines)[at].account = GetLinkedAccount(purchase ? kPurchasesExchangeRole : kSalesExchangeRole, currency);
  (*lines)[at + 1].account = GetLinkedAccount(kExchangeGainsRole, currency);
  for (TransactionLine* line : {&(*lines)[at], &(*lines)[at + 1]}) {
    line->exchangeProcessed = 1;
    line->noCurrency = 1;
  }
}

void AddExchangeAllocation(TransactionLine* lines, std::int32_t categoryId, double amount) {
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (amount == 0 || categoryId == 0 || !FindExchangeLinePair(lines, &first, &second)) return;
  const double debit = amount > 0 ? amount : 0;
  // An amount of -12.50 gives debit 0 and credit 12.50: the first line gets a credit of 12.50 and
  // the second a debit of 12.50. A positive amount goes the other way round.
  const double credit = amount < 0 ? R2(-amount) : 0;
  for (const std::int32_t i : {first, second}) {
    // The present entries are copied before PutList frees the handle they are read from, so shares
    // of several categories collect on the same two lines.
    std::vector<AllocationEntry> list(lines[i].categoryAllocations,
                                      lines[i].categoryAllocations + AllocationCount(lines[i].categoryAllocations));
    Append(list, categoryId, i == first ? debit : credit, i == first ? credit : debit);
    PutList(lines[i], list);
  }
}

void AssignExchangeCategories(TransactionLine** lines, std::int32_t currency) {
  const std::int32_t count = TransactionLineCount(*lines);
  for (std::int32_t i = 0; i < count; ++i) {
    TransactionLine& line = (*lines)[i];
    // The document id is copied because the append below may move the lines and leave the line
    // reference dangling; after it only the copy is used.
    const std::int32_t document = line.document;
    if (document == 0 || line.windowValue5 == kLineKindNoExchange) continue;
    TransactionCurrency own;
    TransactionCurrency_Construct(&own, GetRecordTransactionCurrencyId(kRecordTypeDocument, document));
    const double difference = R2(TransactionCurrency_ExchangeDifference(own, R2(line.debit - line.credit), true));
    // The difference is stored even when it is 0, so a value from an earlier call does not linger
    // for ShareExchangeDifference to spread.
    line.windowValue1 = difference;
    if (difference == 0) continue;
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!FindExchangeLinePair(*lines, &first, &second)) {
      AppendExchangeLines(lines, currency, RecordKindOf(kRecordTypeDocument, document) == kKindPurchase);
    }
    // A document without a category adds nothing here, though the pair may just have been
    // appended. Entries are added to those already on the pair, so running this twice without
    // clearing the lists doubles them.
    AddExchangeAllocation(*lines, StoredCategoryOfSalePurchase(document), difference);
  }
}

void AddExchangeLineCategory(TransactionLine* lines, std::int32_t categoryId) {
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (!FindExchangeLinePair(lines, &first, &second)) return;
  AddLineCategory(lines, categoryId, first, first);
  AddLineCategory(lines, categoryId, second, second);
}

void AddLineCategory(TransactionLine* lines, std::int32_t categoryId, std::int32_t first, std::int32_t last) {
  std::int32_t count = TransactionLineCount(lines);
  // The range is clamped to the lines there are: with 5 lines, -1 to 9 becomes 0 to 4. With no
  // lines last becomes -1 and the loop does not run.
  if (first < 0) first = 0;
  if (last >= count) last = count - 1;
  for (std::int32_t i = first; i <= last; ++i) {
    TransactionLine& line = lines[i];
    if (line.windowValue4 == kLineStateIgnored) continue;
    std::vector<AllocationEntry> list;
    for (std::int32_t k = 0; k < AllocationCount(line.categoryAllocations); ++k) {
      list.push_back(line.categoryAllocations[k]);
    }
    Append(list, categoryId, line.debit, line.credit);
    PutList(line, list);
  }
}

void DisposeLineCategoryLists(TransactionLine* lines) {
  std::int32_t count = TransactionLineCount(lines);
  // Only the lists are freed, not the lines. It has to run while the lines still exist, since each
  // list is reached through its line.
  for (std::int32_t i = 0; i < count; ++i) DisposeAndClear(&lines[i].categoryAllocations);
}

// The allocations are read afresh on each call and the cursor is a plain position in them, so it
// shifts if allocations change between calls. Start with first set, which ignores the old cursor.
// A result of 0 may also be an allocation stored with category 0.
std::int32_t AllocationObject_FindCategory(std::int32_t journalLineId, bool first, std::int32_t* cursor) {
  std::vector<SourceAllocation> all = CategoryAllocationsOf(journalLineId);
  std::int32_t at = first ? 0 : *cursor + 1;
  *cursor = at;
  return at < static_cast<std::int32_t>(all.size()) ? all[at].category : 0;
}

std::int32_t StoredCategoryOfSalePurchase(std::int32_t documentId) {
  return ReadInt32(kRecordTypeDocument, documentId, kDocumentCategory);
}

std::int32_t StoredCategoryOfRecord(const CategoryRecordRef& ref) {
  std::int32_t cursor = 0;
  switch (ref.recordType) {
    // A journal line may carry several allocations; only the first one's category stands for the
    // record here.
    case kCategoryRefJournalLine: return AllocationObject_FindCategory(ref.recordId, true, &cursor);
    case kCategoryRefType8: return ReadInt32(ref.recordType, ref.recordId, kType8Category);
    case kCategoryRefSalePurchase: return StoredCategoryOfSalePurchase(ref.recordId);
    case kCategoryRefRecurring: return ReadInt32(ref.recordType, ref.recordId, kRecurringCategory);
    default: return 0;
  }
}

bool CategoryEditableForRecord(const CategoryRecordRef& ref) {
  if (!CategoryTrackingOn()) return false;
  // Record id 0 stands for a transaction not yet recorded, whose category is still free to choose.
  if (ref.recordId == 0) return true;
  if (ref.recordType == kCategoryRefJournalLine) {
    if (!RecordExists(ref.recordType, ref.recordId)) return false;
    std::int16_t source = ReadInt16(ref.recordType, ref.recordId, journal::kSecondKind);
    return source != kPayEmployeeKind && source != kTransferMoneyKind;
  }
  if (ref.recordType != kCategoryRefSalePurchase) return true;
  if (!RecordExists(ref.recordType, ref.recordId)) return false;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &ref.recordId, 4);
  std::int32_t previous = 0;
  // Each journal line of the sale or purchase must come from one of the four document windows. A
  // single line from another window, such as kind 113, makes the category fixed; a document with
  // no journal lines stays editable.
  for (std::int32_t id = FindRecordId(kCategoryRefJournalLine, kJournalIndexDocument, prefix, 4, kRelationEqual);
       id != 0 && id != previous;
       id = NextMatchingRecordId(kCategoryRefJournalLine, kJournalIndexDocument, prefix, 4, kRelationEqual)) {
    previous = id;
    std::int16_t source = ReadInt16(kCategoryRefJournalLine, id, journal::kSecondKind);
    bool fromDocumentWindow = false;
    for (std::int16_t kind : kDocumentWindowKinds) fromDocumentWindow = fromDocumentWindow || source == kind;
    if (!fromDocumentWindow) return false;
  }
  return true;
}

bool CategoryField_Validate(std::int32_t categoryId, const CategoryRecordRef& ref, std::int16_t windowKind,
                            bool report) {
  if (!CategoryTrackingOn()) return true;
  if (categoryId == 0 && CategoryPromptEnabled(true)) {
    // A recorded transaction whose category can no longer change passes without one, since the
    // user could not fill it in anyway.
    if (ref.recordId != 0 && !CategoryEditableForRecord(ref)) return true;
    if (report) AlertFromStringList(kCategoryMessageList, kCategoryFirstError + kCategoryRequiredError - 1);
    return false;
  }
  CategoryObject cat;
  CategoryObject_Construct(cat, categoryId);
  if (!CategoryObject_CheckExists(cat, windowKind, report)) return false;
  // An unchanged category is accepted even on a record that is no longer editable; a different one
  // needs an editable record. This last refusal shows no message, even with report set.
  return categoryId == StoredCategoryOfRecord(ref) || CategoryEditableForRecord(ref);
}

std::int32_t CategoryField_EditEnd(const std::string& typed, std::int32_t current, CategoryEditExit exit,
                                   bool* reopen) {
  *reopen = false;
  std::string text = typed;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // An empty field is refused only when the user leaves it by Return, Tab or Shift-Tab. Leaving it
  // by a click or an arrow key gives category 0 even while a category is required.
  const bool required = text.empty() && CategoryPromptEnabled(true) && exit == CategoryEditExit::kNavigation;
  const std::string currentName = GetCategoryName(current);
  if (text.empty() && !required) return 0;
  // The current category's own name, in any letter case, keeps it.
  std::int32_t found = current;
  if (text.empty() || CompareNoCase(text.c_str(), currentName.c_str()) != 0) {
    found = text.empty() ? 0 : CategoryLookupId(text, false);
  }
  if (found == 0) {
    *reopen = true;
    // The old category is returned along with reopen, so the field keeps its value while the
    // lookup is open.
    return current;
  }
  return found;
}
