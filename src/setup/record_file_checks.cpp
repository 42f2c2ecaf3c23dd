// The walk every record-file check shares, the link tests, the journal
// records' check and the cross-check of posting balances.
#include "setup/record_file_checks.h"

#include <unordered_map>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "setup/verification_pass.h"
#include "windows/progress_window.h"

namespace {

// CheckRecordFile steps through the file on this index and KeepWalkOn restores the place on it, so
// both must name the same index.
constexpr std::int16_t kWalkIndex = 1;

constexpr std::int16_t kTypeStoredLine = 8;
constexpr std::int16_t kTypeText3 = 3;
constexpr std::int16_t kTypeListEntry = 20;
constexpr std::int16_t kTypeSale = 15;
constexpr std::int16_t kTypeSaleLine = 16;
constexpr std::int16_t kTypePayrollCategory = 24;
constexpr std::int16_t kTypeSlip = 32;
constexpr std::int16_t kSlipJournalIndex = 17;
// CheckGroupBalances notices a new group by a change of value between neighbouring records. The
// index chosen here must therefore keep the records of one group side by side, after its leading
// 16-bit key.
constexpr std::int16_t kJournalGroupIndex = 4;
constexpr std::int16_t kStoredGroupIndex = 4;

constexpr std::int16_t kSourcePayroll = 113;
constexpr std::int16_t kSourceBuild = 35;
constexpr std::int16_t kSourceTransfer = 36;
// Besides marking journal records, this value is the index key CheckPostingBalances uses to pick
// the stored lines it sums.
constexpr std::int16_t kSourceGeneral = 19;
constexpr std::int16_t kSourcePayrollOther = 98;
constexpr std::int16_t kSourceLiabilityPayment = 232;

// Journal record fields the check reads beyond those posting names.
constexpr int kJournalSourceKind = 108;
constexpr int kJournalSourceCopy = 106;
// This offset and the next are read from the transaction currency record, not from the journal
// record that names it.
constexpr int kJournalCurrencyOwnerType = 32;
constexpr int kJournalCurrencyOwner = 28;
// This offset is read from item records and the next from account records.
constexpr int kItemInventoried = 120;
constexpr int kAccountLinkRequired = 508;

void ReportUnless(bool sound, std::int32_t code) {
  if (!sound) ReportVerifyProblem(code);
}

// A journal record's transaction currency (tests 3 to 5).
void CheckJournalCurrency(const std::uint8_t* r) {
  // Zero means the record has no transaction currency, which is sound. Otherwise the processed
  // flag must be set, the exchange-line flag clear and the currency record present; one failure or
  // three give a single problem 115.
  const auto currency = FieldAt<std::int32_t>(r, journal::kCurrencyRecord);
  if (currency == 0) return;
  const auto flags = journal::Flags(r);
  const bool exists = RecordExists(kRecordTypeTransactionCurrency, currency);
  ReportUnless((flags & journal::kExchangeProcessed) != 0 && (flags & journal::kExchangeLine) == 0 && exists, 115);
  // The owner tests read fields of the currency record, so without it they would only add problems
  // 20 and 21 to a fault already reported.
  if (!exists) return;
  bool found = false;
  const auto ownerType = FieldOfRecord<std::int16_t>(kRecordTypeTransactionCurrency, currency,
                                                     kJournalCurrencyOwnerType, &found);
  ReportUnless(ownerType == kRecordTypeJournal, 20);
  const auto owner = FieldOfRecord<std::int32_t>(kRecordTypeTransactionCurrency, currency, kJournalCurrencyOwner, &found);
  if (FieldAt<std::int32_t>(r, journal::kLineNumber) == 0) {
    ReportUnless(owner == IdOf(r), 21);
    return;
  }
  bool ownerFound = false;
  const auto ownerLine = FieldOfRecord<std::int32_t>(kRecordTypeJournal, owner, journal::kLineNumber, &ownerFound);
  const auto ownerSet = FieldOfRecord<std::int32_t>(kRecordTypeJournal, owner, journal::kSetId, &ownerFound);
  ReportUnless(ownerFound && ownerLine == 0 && ownerSet == FieldAt<std::int32_t>(r, journal::kSetId), 21);
}

// Works the fiscal year and period out again from the record's date and compares them with the
// stored pair. The year-end flag goes into the calculation too, so date and flag together must
// agree with what is stored.
void CheckJournalPeriod(const std::uint8_t* r) {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  const bool yearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  Date_ToFiscalPeriod(FieldAt<std::uint32_t>(r, journal::kDate), yearEnd, &yearIndex, &period);
  ReportUnless(yearIndex == FieldAt<std::int16_t>(r, journal::kYearIndex) &&
                   period == FieldAt<std::int16_t>(r, journal::kPeriod),
               13);
}

void CheckJournalJob(const std::uint8_t* r) {
  // With split jobs the allocation records carry the link, so one of them must exist for this
  // record, and the record's own job field is not looked at.
  if ((journal::Flags(r) & journal::kSplitJobs) != 0) {
    // The search key is two bytes of kind followed directly by four bytes of id. It is copied into
    // a byte array because a struct of these two fields would normally be padded to eight bytes
    // and no longer match the index.
    std::uint8_t prefix[6];
    const std::int16_t kind = kKindJobAllocation;
    const std::int32_t id = IdOf(r);
    std::memcpy(prefix, &kind, 2);
    std::memcpy(prefix + 2, &id, 4);
    ReportUnless(AnyRecordWithPrefix(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6), 9);
    return;
  }
  const auto job = FieldAt<std::int32_t>(r, journal::kJob);
  if (job == 0) return;
  bool found = false;
  const auto header = FieldOfRecord<std::int16_t>(kRecordTypeJob, job, job::kHeader, &found);
  ReportUnless(found, 9);
  // A job that exists must not be a header. The test waits for found, so a missing job gives
  // problem 9 alone.
  if (found) ReportUnless(header == 0, 16);
}

// What the posting checks read of a line's account. A walk keeps them by
// account id, since thousands of lines name the same few accounts and the
// walk itself changes no record; each walk starts afresh.
struct AccountFacts {
  bool found;
  bool header;
  bool linkMarked;
};
std::unordered_map<std::int32_t, AccountFacts> walkAccounts;

AccountFacts FactsOfAccount(std::int32_t id) {
  auto known = walkAccounts.find(id);
  if (known != walkAccounts.end()) return known->second;
  AccountFacts facts{false, false, false};
  // The facts are copied out before the release, so nothing is held between lines. A missing
  // account is remembered too: later lines naming it skip the lookup but still report their own
  // problem.
  if (std::uint8_t* a = UseRecord(kRecordTypeAccount, id)) {
    facts = {true, FieldAt<std::int16_t>(a, account::kHeader) != 0, FieldAt<std::int16_t>(a, kAccountLinkRequired) != 0};
    ReleaseRecord(kRecordTypeAccount, id);
  }
  walkAccounts.emplace(id, facts);
  return facts;
}

// The running balance of one group of a cross-check.
struct GroupWalk {
  std::int16_t type;
  int groupOffset;
  int flagOffset;
  std::uint32_t negateBit;
  std::int32_t code;
  std::int32_t firstId = 0;
  std::int32_t group = 0;
  double balance = 0;
};

void CloseGroup(GroupWalk* walk) {
  // The exact comparison with zero works because the balance is rounded after each addition. The
  // problem is reported against the group's first record, which is fetched again since the walk
  // has already released it; if it can't be fetched, the problem is reported without a record.
  if (walk->firstId != 0 && walk->balance != 0) {
    std::uint8_t* first = UseRecord(walk->type, walk->firstId);
    SetVerifyRecord(first);
    ReportVerifyProblem(walk->code);
    SetVerifyRecord(nullptr);
    if (first != nullptr) ReleaseRecord(walk->type, walk->firstId);
  }
  walk->firstId = 0;
  walk->balance = 0;
}

// Walks the index from the 16-bit key on; every group of records with the
// same value at the group offset must sum to nothing. The bar moves with
// each record against the file's record count.
void CheckGroupBalances(GroupWalk walk, std::int16_t index, std::int16_t key, bool onlyThatKey) {
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&key);
  const std::int32_t count = GetRecordCount(walk.type);
  std::int32_t seen = 0;
  StartIndexBatch(walk.type, index);
  std::uint8_t* r =
      FindRecordBatch(walk.type, index, prefix, 2, onlyThatKey ? kRelationEqual : kRelationGreaterOrEqual);
  while (r != nullptr) {
    const std::int32_t id = IdOf(r);
    const auto group = FieldAt<std::int32_t>(r, walk.groupOffset);
    // The amount is read at the journal's offset for whichever type is walked, so a type passed in
    // must keep its amount at the same place.
    double amount = FieldAt<double>(r, journal::kAmount);
    if ((FieldAt<std::uint32_t>(r, walk.flagOffset) & walk.negateBit) != 0) amount = -amount;
    // Id, group and amount are copied first, because the record must not be read after this.
    // Releasing here also means CloseGroup fetches its record while this one is no longer held.
    ReleaseRecord(walk.type, id);
    if (walk.firstId == 0 || group != walk.group) {
      CloseGroup(&walk);
      walk.firstId = id;
      walk.group = group;
    }
    // Rounding at each step keeps binary fractions from piling up: 0.10 + 0.20 - 0.30 in plain
    // doubles leaves a tiny remainder, which CloseGroup would report. A set of 100.00 with two
    // negated amounts of 60.00 and 40.00 runs 100, 40, 0 and passes.
    walk.balance = RoundToDecimals(2, walk.balance + amount);
    UpdateProgress(++seen, count, Verification.title, Verification.stepText);
    // A stopped walk leaves without closing the open group, since a half-summed group would look
    // unbalanced.
    if (IsVerifyStopped()) {
      EndIndexBatch(walk.type, index);
      return;
    }
    r = onlyThatKey ? NextMatchingRecordBatch(walk.type, index, prefix, 2, kRelationEqual)
                    : NextRecordBatch(walk.type, index);
  }
  EndIndexBatch(walk.type, index);
  // Groups are otherwise closed when the next one begins, so the last one has to be closed here.
  // With no records firstId is still 0 and nothing is reported.
  CloseGroup(&walk);
}

}  // namespace

std::int16_t KindOf(const std::uint8_t* record) { return FieldAt<std::int16_t>(record, kRecordKindOffset); }
std::int32_t IdOf(const std::uint8_t* record) { return FieldAt<std::int32_t>(record, kRecordIdOffset); }

bool RecordExists(std::int16_t type, std::int32_t id) { return id != 0 && GetKey(type, id) != 0; }

// An id of 0 means no link and passes. Callers that require a link must test for zero themselves,
// as CheckJournalRecord does for payroll cards.
void CheckLink(std::int16_t type, std::int32_t id, std::int32_t code) {
  if (id != 0 && !RecordExists(type, id)) ReportVerifyProblem(code);
}

bool AnyRecordWithPrefix(std::int16_t type, std::int16_t index, const void* prefix, std::int16_t length) {
  return FindRecordId(type, index, static_cast<const std::uint8_t*>(prefix), length, kRelationEqual) != 0;
}

void CheckLinkOfKind(std::int16_t type, std::int32_t id, std::int32_t missing, std::int16_t kind,
                     std::int32_t wrongKind) {
  if (id == 0) return;
  bool found = false;
  const auto stored = FieldOfRecord<std::int16_t>(type, id, kRecordKindOffset, &found);
  if (!found) ReportVerifyProblem(missing);
  if (found && stored != kind) ReportVerifyProblem(wrongKind);
}

void CheckOwnedRecord(std::int16_t type, std::int32_t id, std::int16_t ownerType, std::int32_t owner,
                      std::int32_t missing, std::int32_t wrongOwner) {
  constexpr int kOwnerIdOffset = 16;
  constexpr int kOwnerTypeOffset = 20;
  if (id == 0) return;
  std::uint8_t* r = UseRecord(type, id);
  if (r == nullptr) {
    ReportVerifyProblem(missing);
    return;
  }
  // Owner type and owner id must both match, since the same id may occur in more than one record
  // type.
  const bool owned =
      FieldAt<std::int16_t>(r, kOwnerTypeOffset) == ownerType && FieldAt<std::int32_t>(r, kOwnerIdOffset) == owner;
  ReleaseRecord(type, id);
  if (!owned) ReportVerifyProblem(wrongOwner);
}

// A missing or zero account ends the check with one problem. An existing account can give two, 14
// for being a header and 15 for lacking the link mark when the line needs it.
void CheckPostingAccount(std::int32_t account, bool needsLink) {
  if (account == 0) {
    ReportVerifyProblem(3);
    return;
  }
  const AccountFacts facts = FactsOfAccount(account);
  if (!facts.found) {
    ReportVerifyProblem(4);
    return;
  }
  ReportUnless(!facts.header, 14);
  if (needsLink) ReportUnless(facts.linkMarked, 15);
}

bool HoldsKind(const RecordFileCheck& check, std::int16_t kind) {
  for (const KindRange& range : check.kinds) {
    // A range whose first is 0 ends the list, so unused places at the end may stay zero. Both ends
    // of a range are included.
    if (range.first == 0) break;
    if (kind >= range.first && kind <= range.last) return true;
  }
  return false;
}

namespace {

// A record's check may look records of the walked file up on the walk's
// own index (an existence check by id), which moves that index's place:
// the walk goes on after its own record, not after the one looked up.
void KeepWalkOn(std::int16_t type, std::int32_t id) {
  std::int32_t position = 0;
  if (GetCurrentPosition(type, kWalkIndex, &position) != 0 && position != id) SetCurrentPosition(type, kWalkIndex, id);
}

}  // namespace

void CheckRecordFile(const RecordFileCheck& check) {
  const std::int16_t type = check.recordType;
  const std::int32_t count = GetRecordCount(type);
  // This runs before the empty-file return, so a counter reset here is also reset when there is
  // nothing to walk. The afterWalk step, by contrast, is skipped for an empty file.
  if (check.beforeWalk != nullptr) check.beforeWalk();
  if (count == 0) {
    if (type == 41) ReportVerifyProblem(kProblemEmptyFile);
    return;
  }
  Verification.currentType = type;
  walkAccounts.clear();
  std::int32_t seen = 0;
  // A batch walk reads the index's keys ahead in chunks.
  StartIndexBatch(type, kWalkIndex);
  for (std::uint8_t* r = FirstRecordBatch(type, kWalkIndex); r != nullptr; r = NextRecordBatch(type, kWalkIndex)) {
    // Problems reported until the matching reset below refer to this record. The reset follows the
    // release so that no pointer to a released record stays behind.
    SetVerifyRecord(r);
    ++seen;
    const std::int32_t id = IdOf(r);
    if (!HoldsKind(check, KindOf(r))) ReportVerifyProblem(kProblemWrongKind);
    if (check.checkRecord != nullptr) check.checkRecord(r);
    // Must come after checkRecord, whose lookups may move the index, and before the loop asks for
    // the next record.
    KeepWalkOn(type, id);
    ReleaseRecord(type, id);
    SetVerifyRecord(nullptr);
    UpdateProgress(seen, count, Verification.title, Verification.stepText);
    if (IsVerifyStopped()) break;
  }
  EndIndexBatch(type, kWalkIndex);
  Verification.currentType = 0;
  if (!IsVerifyStopped() && check.afterWalk != nullptr) check.afterWalk();
  // Compares the records reached through the index with the file's own count taken at the start. A
  // stopped walk has seen fewer for a good reason, so it is left out.
  if (!IsVerifyStopped() && seen != count) ReportVerifyProblem(kProblemCountDiffers);
}

// Has to run before a journal walk, because CheckJournalRecord only adds to this count and
// CheckPostingBalances reads it afterwards.
void CountJournalRecordsFromZero() { Verification.journalCount = 0; }

void CheckJournalRecord(const std::uint8_t* r) {
  const auto sourceKind = FieldAt<std::int16_t>(r, kJournalSourceKind);
  const bool flagFG = FieldAt<std::int16_t>(r, journal::kFlagsFG) != 0;
  const bool lineOfSet = FieldAt<std::int32_t>(r, journal::kLineNumber) != 0;
  const auto flags = journal::Flags(r);
  if (FieldAt<std::int16_t>(r, journal::kJournalClass) == 0) ++Verification.journalCount;
  // Amounts are stored without a sign; the credit flag gives the direction, and CheckGroupBalances
  // negates by it.
  ReportUnless(FieldAt<double>(r, journal::kAmount) >= 0, 2);
  CheckJournalCurrency(r);
  CheckJournalPeriod(r);
  const auto sourceCopy = FieldAt<std::int16_t>(r, kJournalSourceCopy);
  ReportUnless(sourceCopy == 0 || sourceCopy == sourceKind, 12);
  const auto balanceCard = FieldAt<std::int32_t>(r, journal::kBalanceCard);
  const auto card = FieldAt<std::int32_t>(r, journal::kCard);
  // For payroll the FG flag decides what a line must name: a balance card when set, a payroll
  // category when clear. A card is required either way, so balance card 7 with card 0 gives both
  // problem 5 and problem 18.
  if (sourceKind == kSourcePayroll && flagFG) ReportUnless(balanceCard != 0, 18);
  if (sourceKind == kSourceBuild) {
    CheckLink(kTypeSale, FieldAt<std::int32_t>(r, journal::kValueY), 169);
    CheckLink(kTypeSaleLine, FieldAt<std::int32_t>(r, journal::kValueN), 169);
  }
  if (balanceCard != 0) ReportUnless(balanceCard == card, 5);
  CheckLink(kRecordTypeCard, card, 6);
  if (sourceKind == kSourcePayroll) ReportUnless(card != 0, 18);
  if (sourceKind == kSourcePayroll && !lineOfSet) {
    CheckLink(kRecordTypeBankDetails, FieldAt<std::int32_t>(r, journal::kDepositSplit), 154);
  }
  CheckLink(kRecordTypeDocument, FieldAt<std::int32_t>(r, journal::kDocument), 7);
  const auto category = FieldAt<std::int32_t>(r, journal::kPayrollCategory);
  if (sourceKind == kSourcePayroll && !flagFG) ReportUnless(category != 0, 17);
  CheckLink(kTypePayrollCategory, category, 8);
  for (int offset : {journal::kHeaderText, journal::kSecondHeaderText, journal::kLineText}) {
    CheckLink(kTypeText3, FieldAt<std::int32_t>(r, offset), 10);
  }
  CheckLink(kRecordTypeTaxCode, FieldAt<std::int32_t>(r, journal::kTaxCode), 11);
  // Payroll's other entries and liability payments keep each line's own value there, not a list entry.
  if (sourceKind != kSourcePayrollOther && sourceKind != kSourceLiabilityPayment) {
    CheckLink(kTypeListEntry, FieldAt<std::int32_t>(r, journal::kPaymentMethod), 131);
  }
  CheckLink(kRecordTypeJournal, FieldAt<std::int32_t>(r, journal::kLinkedLine), 145);
  CheckJournalJob(r);
  if ((flags & journal::kSlipsLinked) != 0) {
    const std::int32_t id = IdOf(r);
    ReportUnless(AnyRecordWithPrefix(kTypeSlip, kSlipJournalIndex, &id, 4), 103);
  }
  const auto item = FieldAt<std::int32_t>(r, journal::kItem);
  if (item != 0) {
    bool found = false;
    const auto inventoried = FieldOfRecord<std::int16_t>(kRecordTypeItem, item, kItemInventoried, &found);
    ReportUnless(found, 79);
    if (found) ReportUnless(inventoried == 1, 51);
  }
  CheckPostingAccount(FieldAt<std::int32_t>(r, journal::kAccount), FieldAt<std::int16_t>(r, journal::kFlagsFG) != 0);
  if (sourceKind == kSourceGeneral) {
    const double tax = FieldAt<double>(r, journal::kTax);
    // On general entries tax must be zero or equal the whole amount: with an amount of 50, tax of
    // 0 or 50 passes and 5 asks for repair. Flags K and L ask for it whatever the tax is.
    if ((flags & (journal::kFlagK | journal::kFlagL)) != 0 || (tax != 0 && tax != FieldAt<double>(r, journal::kAmount))) {
      RequestRepair(19);
    }
  }
  if (FieldAt<std::int32_t>(r, journal::kLocation) != 0 && sourceKind != kSourceBuild && sourceKind != kSourceTransfer) {
    RequestRepair(22);
  }
}

// Relies on the counts gathered by earlier walks. Journal sets are summed only when the first
// account's balance is not zero, and nothing is walked when the counts that apply add up to zero.
void CheckPostingBalances() {
  std::int32_t n = Verification.storedLineCount;
  bool found = false;
  const double firstAmount = FieldOfRecord<double>(kRecordTypeAccount, GetFirstAccountKey0(), account::kBalance, &found);
  const bool checkJournal = found && firstAmount != 0;
  if (checkJournal) n += Verification.journalCount;
  if (n == 0) return;
  if (checkJournal) {
    // Starts at key 0 and runs on to the end of the index, so sets under later keys are summed
    // too.
    CheckGroupBalances({kRecordTypeJournal, journal::kSetId, journal::kFlags, journal::kCredit, kProblemUnbalancedJournal},
                       kJournalGroupIndex, 0, false);
  }
  constexpr int kStoredGroup = 52;
  constexpr int kStoredFlags = 76;
  constexpr std::uint32_t kStoredCredit = 1u << 2;
  // Only stored lines under this one key are summed, yet the bar is measured against the whole
  // file's count and may end short of full.
  CheckGroupBalances({kTypeStoredLine, kStoredGroup, kStoredFlags, kStoredCredit, kProblemUnbalancedStored},
                     kStoredGroupIndex, kSourceGeneral, true);
}
