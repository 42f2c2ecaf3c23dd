// Posted transaction snapshots: loading a transaction's lines, binding the
// line snapshots to the lines of its new version by closest match, and the
// audit entries that say what changed.
#include "objects/posted_snapshot.h"

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/tax_codes.h"
#include "objects/transaction_tax_summary.h"
#include "objects/audit_log.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"

namespace {

// Audit texts.
constexpr std::int16_t kAuditTaxCodeChanged = 17;
constexpr std::int16_t kAuditTaxCodeRemoved = 18;
constexpr std::int16_t kAuditTaxAmount = 19;
constexpr std::int16_t kAuditNewTaxCodes = 23;
constexpr std::int16_t kAuditNewChanged = 24;
constexpr std::int16_t kAuditCard = 27;
constexpr std::int16_t kAuditReference = 28;
constexpr std::int16_t kAuditDate = 29;
constexpr std::int16_t kAuditAmount = 30;
constexpr std::int16_t kAuditAccount = 31;
constexpr std::int16_t kAuditItem = 32;
constexpr std::int16_t kAuditJob = 34;
constexpr std::int16_t kAuditDeleted = 35;
constexpr std::int16_t kAuditMoreLines = 37;
constexpr std::int16_t kAuditFewerLines = 38;
constexpr std::int16_t kSecondKindJournal = 19;
constexpr std::int16_t kSecondKindItems = 35;
constexpr int kItemNumber = 138;
constexpr int kItemName = 170;
constexpr int kJobNumber = 788;
constexpr int kCardName = 16;
constexpr int kAccountTaxCode = 556;
constexpr int kTransactionCurrencyId = transaction_currency::kCurrency;

// The copy stops at the first zero byte or after kReferenceLength - 1 bytes, so a field without a
// terminator does not run into the one that follows.
std::string ReferenceOf(const std::uint8_t* r) {
  const char* text = reinterpret_cast<const char*>(r + journal::kReference);
  return std::string(text, strnlen(text, journal::kReferenceLength - 1));
}

// Gives the number as classification plus one, a dash and at least four digits, then the name:
// classification 0 with number 50 reads "1-0050". An account that cannot be read gives an empty
// string.
std::string AccountText(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return "";
  char number[16];
  std::snprintf(number, sizeof number, "%d-%04d", GetField<std::int16_t>(r, account::kClassification) + 1,
                GetField<std::int32_t>(r, account::kNumber));
  ReleaseRecord(kRecordTypeAccount, id);
  return std::string(number) + " " + RecordText(kRecordTypeAccount, id, account::kName, account::kNameLength);
}

// The number decides: when it is empty the result is empty and the name is not looked up.
std::string ItemText(std::int32_t id) {
  std::string number = RecordText(kRecordTypeItem, id, kItemNumber, 32);
  return number.empty() ? number : number + " " + RecordText(kRecordTypeItem, id, kItemName, 32);
}

// The sign carries the side of the entry, so a credit of 25.004 is rounded to 25.00 and formatted
// as -25.00, while a debit keeps its sign.
std::string AmountText(double amount, bool credit) {
  double value = RoundToDecimals(2, amount);
  return FormatNumberString(2, credit ? -value : value).c_str();
}

// Sources whose lines the new-transaction tax check passes over.
bool IsUncheckedTaxSource(std::int16_t source) {
  for (std::int16_t kind : {19, 35, 36, 113, 206, 232}) {
    if (source == kind) return true;
  }
  return false;
}

// Accepts the id of any line, since the first line is looked up before the set is walked. The
// offset must name a 16-bit field of the journal record. Lines that cannot be read count as no
// match.
bool LineHasStatus(std::int32_t lineId, int offset, std::int16_t status) {
  for (std::int32_t id : TransactionLineIds(GetTransactionFirstLine(lineId))) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    bool match = GetField<std::int16_t>(r, offset) == status;
    // Released before the test, so that the early return does not leave the record in use.
    ReleaseRecord(kRecordTypeJournal, id);
    if (match) return true;
  }
  return false;
}

// The lines of a recorded transaction; with itemsOnly, only those naming an
// item.
std::size_t CountedNewLines(std::int32_t firstLineId, bool itemsOnly) {
  // Without itemsOnly the ids are counted unread, so a line that cannot be read still counts. With
  // it each line is read and an unreadable one is left out.
  const std::vector<std::int32_t> set = TransactionLineIds(firstLineId);
  if (!itemsOnly) return set.size();
  std::size_t count = 0;
  for (std::int32_t id : set) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    if (GetField<std::int32_t>(r, journal::kItem) != 0) ++count;
    ReleaseRecord(kRecordTypeJournal, id);
  }
  return count;
}

}  // namespace

void AuditWriter::Write(std::int16_t n, const std::string& p0, const std::string& p1, const std::string& p2,
                        const std::string& p3) {
  Add(n, FormatAuditText(n, p0.c_str(), p1.c_str(), p2.c_str(), p3.c_str()));
}

// Passes null pointers where the other form passes pointers to possibly empty strings, so
// FormatAuditText can tell "no parameters" from "empty parameters".
void AuditWriter::Write(std::int16_t n) { Add(n, FormatAuditText(n, nullptr, nullptr, nullptr, nullptr)); }

// Once an entry fails, ok stays false and later calls add nothing. Callers turn ok into their own
// result after the last Write.
void AuditWriter::Add(std::int16_t n, const sys::CString& text) {
  if (ok && !AddAuditEntry(n, text.c_str(), &date.date, date.yearEnd != 0, reference.c_str(), reconciled)) ok = false;
}

// The flag is stored as exactly 0 or 1, which lets Differs compare the two bytes directly.
void DatedValue::Set(DayNumber day, bool flag) {
  date = DateValue(day);
  yearEnd = flag ? 1 : 0;
}

// The same day with a different year-end flag counts as a changed date.
bool DatedValue::Differs(const DatedValue& other) const {
  return date.ToDayNumber() != other.date.ToDayNumber() || yearEnd != other.yearEnd;
}

// Loaded and current id start out equal, so IsRebound answers false until Rebind gives another id.
// Loading id 0 leaves the snapshot empty, which is how a new transaction starts.
std::int32_t RecordSnapshot::Load(std::int32_t id) {
  loadedId_ = id;
  currentId_ = id;
  changed_ = false;
  empty_ = id == 0;
  return 1;
}

// The loaded id is kept. An empty snapshot becomes valid once it is bound to a real record, and a
// valid one stays valid even when bound to 0. After Load(0) and Rebind(57), for example, the
// loaded id is 0, the current id 57 and IsValid true.
std::int32_t RecordSnapshot::Rebind(std::int32_t newId) {
  currentId_ = newId;
  empty_ = empty_ && newId == 0;
  return 1;
}

std::int32_t PostedTransactionLine::Load(std::int32_t id) {
  RecordSnapshot::Load(id);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  // Assigning a blank snapshot also undoes the ids set by the base Load just above, so an
  // unreadable line ends with both ids 0 and IsValid false.
  if (r == nullptr) {
    *this = PostedTransactionLine{};
    return 1;
  }
  std::uint32_t flags = journal::Flags(r);
  amount_ = GetField<double>(r, journal::kAmount);
  date_.Set(GetField<DayNumber>(r, journal::kDate), (flags & journal::kYearEnd) != 0);
  reference_ = ReferenceOf(r);
  reconciled_ = GetField<std::int16_t>(r, journal::kReconciliation) == 2;
  account_ = GetField<std::int32_t>(r, journal::kAccount);
  job_ = GetField<std::int32_t>(r, journal::kJob);
  taxCode_ = GetField<std::int32_t>(r, journal::kTaxCode);
  item_ = GetField<std::int32_t>(r, journal::kItem);
  lineNumber_ = GetField<std::int32_t>(r, journal::kLineNumber);
  credit_ = (flags & journal::kCredit) != 0;
  std::int16_t secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
  // With second kind 35 the item alone decides: item 0 gives true, item 12 gives false even on
  // line number 0. With kind 19 it is false. With other kinds it is true for line number 0. The
  // flag suppresses the amount entry and steers how PostedTransaction::Rebind pairs leftover
  // lines.
  notMatchedByAmount_ = (lineNumber_ == 0 && secondKind != kSecondKindJournal && secondKind != kSecondKindItems) ||
                        (secondKind == kSecondKindItems && item_ == 0);
  ReleaseRecord(kRecordTypeJournal, id);
  return 1;
}

// Adds a penalty for each field that differs; 0 means that all compared fields agree. A different
// side costs 4, a different account 2, and amount, job, tax code and line number 1 each, so a line
// that differs in account and amount scores 3. The highest total is 1012, so a readable line beats
// a missing one.
std::int32_t PostedTransactionLine::MatchScore(std::int32_t journalLineId) const {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, journalLineId, journal::kSize);
  if (r == nullptr) return kMissingMatchScore;
  std::int32_t score = 0;
  if (GetField<std::int32_t>(r, journal::kAccount) != account_) score += 2;
  if (journal::IsCredit(r) != credit_) score += 4;
  // Compared without rounding, unlike in WriteAuditEntries: a difference of a fraction of a cent
  // can sway the pairing without causing an amount entry.
  if (GetField<double>(r, journal::kAmount) != amount_) score += 1;
  std::int32_t item = GetField<std::int32_t>(r, journal::kItem);
  // Two different items cost 2, but an item against no item costs 1002, more than all other
  // differences together (10). A line with an item is thus paired with one without only when
  // nothing better is left.
  if (item != item_) score += (item == 0 || item_ == 0) ? 1002 : 2;
  if (GetField<std::int32_t>(r, journal::kJob) != job_) score += 1;
  if (GetField<std::int32_t>(r, journal::kTaxCode) != taxCode_) score += 1;
  bool itemsKind = GetField<std::int16_t>(r, journal::kSecondKind) == kSecondKindItems;
  // Line numbers are left out of the score for lines of second kind 35.
  if (!itemsKind && GetField<std::int32_t>(r, journal::kLineNumber) != lineNumber_) score += 1;
  ReleaseRecord(kRecordTypeJournal, journalLineId);
  return score;
}

// Compares the loaded values with the record the snapshot is bound to now, so Rebind has to come
// first for changes to show. The result is 0 when the trail is off, the snapshot is empty or an
// entry fails. It is 1 when all entries went through or the current line cannot be read, in which
// case nothing is written.
std::int32_t PostedTransactionLine::WriteAuditEntries() {
  if (!IsAuditTrailOn() || !IsValid()) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, CurrentId(), journal::kSize);
  if (r == nullptr) return 1;
  double amount = GetField<double>(r, journal::kAmount);
  bool credit = journal::IsCredit(r);
  std::int32_t accountId = GetField<std::int32_t>(r, journal::kAccount);
  std::int32_t jobId = GetField<std::int32_t>(r, journal::kJob);
  std::int32_t taxCode = GetField<std::int32_t>(r, journal::kTaxCode);
  std::int32_t itemId = GetField<std::int32_t>(r, journal::kItem);
  // The entries carry the old date and reconciled flag but the new line's reference. The writer
  // holds date_ by reference, so it must not outlive this snapshot.
  AuditWriter writer{date_, ReferenceOf(r), reconciled_};
  ReleaseRecord(kRecordTypeJournal, CurrentId());
  // Both sides are rounded first, so 10.001 against 10.004 is no change, while 10.00 moved from
  // debit to credit is one.
  bool amountChanged = RoundToDecimals(2, amount) != RoundToDecimals(2, amount_) || credit != credit_;
  if (amountChanged && !notMatchedByAmount_) writer.Write(kAuditAmount, AmountText(amount_, credit_), AmountText(amount, credit));
  if (accountId != account_) writer.Write(kAuditAccount, AccountText(account_), AccountText(accountId));
  if (jobId != job_) {
    writer.Write(kAuditJob, RecordText(kRecordTypeJob, job_, kJobNumber, 16),
                 RecordText(kRecordTypeJob, jobId, kJobNumber, 16));
  }
  // Going from code 0 to 5 or from 4 to 5 writes the changed text; going from 5 to 0 writes the
  // removed text; equal codes write nothing.
  if (taxCode != taxCode_ && taxCode != 0) {
    writer.Write(kAuditTaxCodeChanged, GetTaxCodeName(taxCode_),
                 GetTaxCodeName(taxCode));
  } else if (taxCode != taxCode_) {
    writer.Write(kAuditTaxCodeRemoved, GetTaxCodeName(taxCode_));
  }
  if (itemId != item_) writer.Write(kAuditItem, ItemText(item_), ItemText(itemId));
  return writer.ok ? 1 : 0;
}

// The line snapshots are held by unique_ptr, so they cannot be copied member by member; the
// assignment operator clones them.
PostedTransaction::PostedTransaction(const PostedTransaction& other) : RecordSnapshot(other) { *this = other; }

PostedTransaction& PostedTransaction::operator=(const PostedTransaction& other) {
  // Without this test, lines_.clear() below would destroy the lines that are about to be copied.
  if (this == &other) return *this;
  RecordSnapshot::operator=(other);
  card_ = other.card_;
  reference_ = other.reference_;
  date_ = other.date_;
  reconciled_ = other.reconciled_;
  secondKind_ = other.secondKind_;
  taxSummary_ = other.taxSummary_;
  lines_.clear();
  for (const auto& line : other.lines_) lines_.push_back(std::make_unique<PostedTransactionLine>(*line));
  return *this;
}

// Takes the id of any line and loads from the transaction's first line, whose card, date and
// reference stand for the whole transaction.
std::int32_t PostedTransaction::Load(std::int32_t lineId) {
  std::int32_t first = GetTransactionFirstLine(lineId);
  RecordSnapshot::Load(first);
  lines_.clear();
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  if (r == nullptr) {
    // Loading an unreadable transaction keeps loadedId_ as looked up, but currentId_ 0 and empty_
    // make WriteAuditEntries do nothing until a Rebind.
    currentId_ = 0;
    card_ = 0;
    date_.Clear();
    reconciled_ = false;
    empty_ = true;
    reference_.clear();
    taxSummary_.clear();
    return 1;
  }
  card_ = GetField<std::int32_t>(r, journal::kBalanceCard);
  date_.Set(GetField<DayNumber>(r, journal::kDate), (journal::Flags(r) & journal::kYearEnd) != 0);
  reference_ = ReferenceOf(r);
  reconciled_ = GetField<std::int16_t>(r, journal::kReconciliation) == 2;
  secondKind_ = GetField<std::int16_t>(r, journal::kSecondKind);
  // Replaces what the base Load decided. A first line that names a document makes the snapshot
  // empty, so no lines are loaded and nothing is audited, unless the second kind is 32 or 33.
  // Document 40 with kind 35 is empty; document 40 with kind 32 is not.
  empty_ = (secondKind_ == 32 || secondKind_ == 33) ? false : GetField<std::int32_t>(r, journal::kDocument) != 0;
  ReleaseRecord(kRecordTypeJournal, first);
  // Has to follow the setting of empty_, which LoadLines tests, and of reconciled_, which it may
  // raise to true.
  LoadLines();
  taxSummary_.clear();
  // Built at load time to keep the taxes as they were before the change; WriteTaxSummaryEntries
  // later compares them with a summary built afresh.
  if (IsValid()) taxSummary_ = TaxSummary_Build(kRecordTypeJournal, loadedId_, nullptr);
  return 1;
}

void PostedTransaction::LoadLines() {
  lines_.clear();
  if (!IsValid()) return;
  for (std::int32_t id : TransactionLineIds(loadedId_)) {
    auto line = std::make_unique<PostedTransactionLine>();
    line->Load(id);
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize)) {
      // One reconciled line is enough to mark the whole transaction, even when its first line is
      // not reconciled.
      if (GetField<std::int16_t>(r, journal::kReconciliation) == 2) reconciled_ = true;
      ReleaseRecord(kRecordTypeJournal, id);
    }
    lines_.push_back(std::move(line));
  }
}

// Pairs the old lines with those of the new version. When the new first line cannot be read, the
// base result for empty_ stands, and a set without lines leaves every line snapshot bound to 0.
std::int32_t PostedTransaction::Rebind(std::int32_t newFirstLineId) {
  RecordSnapshot::Rebind(newFirstLineId);
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, newFirstLineId, journal::kSize)) {
    std::int16_t secondKind = GetField<std::int16_t>(r, journal::kSecondKind);
    // The same rule as in Load, now applied to the new version, so a transaction that comes to
    // name a document drops out of the audit here.
    empty_ = GetField<std::int32_t>(r, journal::kDocument) != 0 && secondKind != 32 && secondKind != 33;
    ReleaseRecord(kRecordTypeJournal, newFirstLineId);
  }
  if (!IsValid()) return 1;
  const std::vector<std::int32_t> set = TransactionLineIds(newFirstLineId);
  // The second kind tested is that of the loaded version. In an item transaction, a line flagged
  // as not matched by amount that found no match takes the next free new line instead of staying
  // unbound.
  BindLinesByMatch(lines_, set, [this](const PostedTransactionLine& line) {
    return secondKind_ == kSecondKindItems && line.NotMatchedByAmount();
  });
  // Runs last because it treats the current ids left by the matching as taken.
  if (secondKind_ == kSecondKindItems) BindUnmatchedItemLines(set);
  return 1;
}

// With one old line without an item on account 12 and two such lines in the new version, the
// matching binds the old line to one of them and this step appends a copy bound to the other.
void PostedTransaction::BindUnmatchedItemLines(const std::vector<std::int32_t>& set) {
  std::vector<std::int32_t> bound;
  for (const auto& line : lines_) bound.push_back(line->CurrentId());
  for (std::int32_t id : set) {
    if (std::find(bound.begin(), bound.end(), id) != bound.end()) continue;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const bool notMatchedByAmount =
        GetField<std::int32_t>(r, journal::kLineNumber) == 0 || GetField<std::int32_t>(r, journal::kItem) == 0;
    const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
    ReleaseRecord(kRecordTypeJournal, id);
    if (!notMatchedByAmount) continue;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!lines_[i]->NotMatchedByAmount() || lines_[i]->Account() != account) continue;
      // The copy keeps the old values and changes just its current id, so its audit entries
      // compare the new line with the old one. The loop ends right after the push, which may move
      // the vector's storage.
      auto copy = std::make_unique<PostedTransactionLine>(*lines_[i]);
      copy->Rebind(id);
      lines_.push_back(std::move(copy));
      break;
    }
  }
}

// Must count by the same rule as CountedNewLines, or the two counts could differ without a real
// change. Copies appended by Rebind for lines without an item do not raise this count.
std::size_t PostedTransaction::CountedSnapshotLines() const {
  if (secondKind_ != kSecondKindItems) return lines_.size();
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [](const auto& line) { return line->Item() != 0; }));
}

// Takes one of three paths: the current record is missing (deleted), a transaction was loaded
// (changed), or the loaded id is 0 (new). The first returns before the line snapshots are asked
// for entries.
std::int32_t PostedTransaction::WriteAuditEntries() {
  if (!IsAuditTrailOn() || !IsValid()) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, currentId_, journal::kSize);
  if (r == nullptr) {
    std::uint8_t key[kKeyBufferSize];
    // The deleted entry is written only when BuildKey returns 0 for the loaded id; otherwise the
    // call ends with 1 and no entry.
    if (BuildKey(kRecordTypeJournal, 1, loadedId_, key)) return 1;
    // The entry uses the stored date and reference, since there is no current record to take them
    // from.
    AuditWriter deleted{date_, reference_, reconciled_};
    deleted.Write(kAuditDeleted, reference_);
    return deleted.ok ? 1 : 0;
  }
  std::int32_t cardId = GetField<std::int32_t>(r, journal::kBalanceCard);
  // Journal class 3 turns the sign of the taxes shown in the tax entries.
  bool negate = GetField<std::int16_t>(r, journal::kJournalClass) == 3;
  std::int32_t currencyRecord = GetField<std::int32_t>(r, journal::kCurrencyRecord);
  std::string reference = ReferenceOf(r);
  DatedValue date;
  date.Set(GetField<DayNumber>(r, journal::kDate), (journal::Flags(r) & journal::kYearEnd) != 0);
  ReleaseRecord(kRecordTypeJournal, currentId_);
  std::int32_t result = 1;
  if (loadedId_ != 0) {
    AuditWriter writer{date_, reference, reconciled_};
    if (reference != reference_) writer.Write(kAuditReference, reference_, reference);
    if (cardId != card_) {
      writer.Write(kAuditCard, RecordText(kRecordTypeCard, card_, kCardName, 52),
                   RecordText(kRecordTypeCard, cardId, kCardName, 52));
    }
    if (date.Differs(date_)) writer.Write(kAuditDate, date_.Text().c_str(), date.Text().c_str());
    // For an item transaction both counts look at lines with an item, so going from 2 items plus 1
    // other line to 2 items plus 2 others writes neither entry.
    std::size_t newCount = CountedNewLines(currentId_, secondKind_ == kSecondKindItems);
    std::size_t oldCount = CountedSnapshotLines();
    if (newCount > oldCount) writer.Write(kAuditMoreLines);
    if (newCount < oldCount) writer.Write(kAuditFewerLines);
    WriteTaxSummaryEntries(writer, taxSummary_, kRecordTypeJournal, currentId_, negate, currencyRecord);
    result = writer.ok ? 1 : 0;
  } else {
    // A new transaction has no stored date, so its entries take the date of the posted record.
    AuditWriter writer{date, reference, reconciled_};
    if (NewLinesTaxDiffers()) writer.Write(kAuditNewTaxCodes);
    if (changed_) writer.Write(kAuditNewChanged);
    result = writer.ok ? 1 : 0;
  }
  // Each line writes through a writer of its own, so a failure above does not hold back the line
  // entries, and their results do not enter the result returned here.
  for (auto& line : lines_) line->WriteAuditEntries();
  return result;
}

// Stops at the first counted line whose tax code is not its account's, so one such line is enough
// for the entry.
bool PostedTransaction::NewLinesTaxDiffers() const {
  for (std::int32_t id : TransactionLineIds(currentId_)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    std::int16_t source = GetField<std::int16_t>(r, journal::kSourceKind);
    // Line number 0 is passed over unless the second kind is 19; lines with kFlagJ or an excluded
    // source are passed over too.
    bool counted = (GetField<std::int32_t>(r, journal::kLineNumber) != 0 ||
                    GetField<std::int16_t>(r, journal::kSecondKind) == kSecondKindJournal) &&
                   (journal::Flags(r) & journal::kFlagJ) == 0 && !IsUncheckedTaxSource(source);
    std::int32_t taxCode = GetField<std::int32_t>(r, journal::kTaxCode);
    std::int32_t accountId = GetField<std::int32_t>(r, journal::kAccount);
    ReleaseRecord(kRecordTypeJournal, id);
    if (!counted) continue;
    // Stays 0 when the account cannot be read, so a line with a tax code then counts as different
    // and one without does not.
    std::int32_t accountCode = 0;
    if (const std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize)) {
      accountCode = GetField<std::int32_t>(a, kAccountTaxCode);
      ReleaseRecord(kRecordTypeAccount, accountId);
    }
    if (taxCode != accountCode) return true;
  }
  return false;
}

// Both summaries are runs of entries of kTaxLineEntrySize bytes, so their sizes must be whole
// multiples of it. A code found in just one of them writes nothing.
void WriteTaxSummaryEntries(AuditWriter& writer, const std::vector<std::uint8_t>& oldSummary, std::int16_t ownerType,
                            std::int32_t ownerId, bool negate, std::int32_t currencyRecord) {
  std::int32_t currency = 0;
  if (const std::uint8_t* c = currencyRecord != 0 ? UseRecord(kRecordTypeTransactionCurrency, currencyRecord) : nullptr) {
    // UseRecord does not ask for a size, so the length is tested before the four bytes are read.
    // Without a usable record the currency stays 0.
    if (GetRecordSize(c) >= kTransactionCurrencyId + 4) currency = GetField<std::int32_t>(c, kTransactionCurrencyId);
    ReleaseRecord(kRecordTypeTransactionCurrency, currencyRecord);
  }
  // Rounds before turning the sign, so 12.504 with negate set is shown from the value -12.50.
  auto text = [&](double tax) {
    double value = RoundToDecimals(2, tax);
    return std::string(FormatValueByFormat(negate ? -value : value, currency, 0).c_str());
  };
  std::vector<std::uint8_t> recorded = TaxSummary_Build(ownerType, ownerId, nullptr);
  for (std::size_t at = 0; at < recorded.size(); at += kTaxLineEntrySize) {
    const std::int32_t code = GetField<std::int32_t>(recorded.data() + at, tax_entry::kCode);
    if (IsConsolidatedTaxCode(code)) continue;
    for (std::size_t old = 0; old < oldSummary.size(); old += kTaxLineEntrySize) {
      if (GetField<std::int32_t>(oldSummary.data() + old, tax_entry::kCode) != code) continue;
      // Both taxes are rounded before the comparison; 5.001 against 5.004 is therefore no change.
      double before = RoundToDecimals(2, GetField<double>(oldSummary.data() + old, tax_entry::kTax));
      double after = RoundToDecimals(2, GetField<double>(recorded.data() + at, tax_entry::kTax));
      if (before != after) {
        writer.Write(kAuditTaxAmount, text(before), text(after), GetTaxCodeName(code));
      }
    }
  }
}

// This and the next function differ only in the field they test, reconciliation here and payment
// status there.
bool TransactionHasStatus2Line(std::int32_t lineId) { return LineHasStatus(lineId, journal::kReconciliation, 2); }

bool TransactionHasFlag2Line(std::int32_t lineId) { return LineHasStatus(lineId, journal::kPaymentStatus, 2); }

// Finds the document's own transaction among the journal lines that name it, taking the first
// whose second kind equals the 16-bit value at offset 130 of the document, then checks that whole
// transaction.
bool DocumentHasFlag2Line(std::int32_t documentId) {
  std::int16_t kind = -1;
  if (const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId)) {
    // The value at offset 130 ends at byte 132, hence the size test; a shorter or missing document
    // leaves the kind at -1.
    kind = GetRecordSize(doc) >= 132 ? GetField<std::int16_t>(doc, 130) : -1;
    ReleaseRecord(kRecordTypeDocument, documentId);
  }
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  std::int32_t decider = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    // decider keeps the first match, and the walk still runs through the remaining lines,
    // releasing each one.
    bool match = decider == 0 && GetField<std::int16_t>(r, journal::kSecondKind) == kind;
    ReleaseRecord(kRecordTypeJournal, id);
    if (match) decider = id;
  }
  return decider != 0 && TransactionHasFlag2Line(decider);
}

// A line is pending when its payment status is 3, it is not line number 0 and no linked line has
// been recorded on it.
bool TransactionHasPendingPaymentLine(std::int32_t lineId) {
  for (std::int32_t id : TransactionLineIds(GetTransactionFirstLine(lineId))) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    bool pending = GetField<std::int16_t>(r, journal::kPaymentStatus) == 3 &&
                   GetField<std::int32_t>(r, journal::kLineNumber) != 0 &&
                   GetField<std::int32_t>(r, journal::kLinkedLine) == 0;
    ReleaseRecord(kRecordTypeJournal, id);
    if (pending) return true;
  }
  return false;
}

void AlertIfTransactionMarked(std::int16_t n, std::int32_t lineId) {
  if (!TransactionHasStatus2Line(lineId)) return;
  // ParamText sets the text that the alert shows, so it must run before ShowAlert. For n = 1 the
  // text is string 3 of list 20071.
  ParamText(GetIndString(20071, n + 2).c_str(), "", "", "");
  ShowAlert(323, 3);
}
