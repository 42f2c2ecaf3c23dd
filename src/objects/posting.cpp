// Posting transaction lines: writes one journal record per line under one
// set id, with the transaction's texts, allocations and payroll details,
// and runs the balance and history updaters of every line. See posting.h
// for the order of steps.
#include "objects/posting.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/program_time.h"
#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "objects/balance_updaters.h"
#include "objects/bank_details.h"
#include "objects/card_updates.h"
#include "data/company_record.h"
#include "objects/exchange_lines.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/text_scrambler.h"
#include "data/text_records.h"
#include "data/tax_summary.h"

namespace {

constexpr std::int16_t kProtectFlag = 16;
constexpr std::int16_t kSlipType = 32;
constexpr int kSlipStatusOffset = 124;
constexpr int kSlipLineOffset = 132;
constexpr std::int32_t kFieldSlipStatus = 16824;
constexpr std::int32_t kFieldSlipLine = 16826;
constexpr int kCardLatestPayLine = 316;
constexpr int kCardOtherPayLine = 320;
constexpr std::int32_t kFieldLatestPayLine = 5836;
constexpr std::int32_t kFieldOtherPayLine = 5837;

double R2(double x) { return RoundToDecimals(2, x); }

// Moves the text out: the block is disposed of and the caller's pointer cleared, so a second call
// on the same pointer gives an empty string. A null pointer also gives an empty string.
std::string TakeText(char** block) {
  std::string text = *block != nullptr ? *block : "";
  DisposeAndClear(block);
  return text;
}

// The texts of a transaction, kept in two text records shared by its lines.
struct TransactionTexts {
  std::string memo;
  std::string second;
  // Indexes 1 to 9 are filled from the payment; index 0 stays empty.
  std::string payment[10];
  // 0 means that no text has needed the record yet. A text on a later line can still change that.
  std::int32_t headerRecord = 0;
  std::int32_t secondRecord = 0;
};

// Callers pass the returned id into the next call, which gathers several texts as numbered items
// of one record. An empty text returns the id unchanged, so when all texts are empty the id stays
// 0.
std::int32_t StoreText(std::int32_t recordId, std::int16_t item, std::int32_t owner, const std::string& text) {
  if (text.empty()) return recordId;
  return SetType3Text(item, kRecordTypeJournal, owner, recordId, text.c_str());
}

// Runs once, for the first line. The item numbers do not follow the payment indexes (payment[1] is
// item 6, payment[2] item 5), so code that reads a text back has to use these same pairs.
void StoreHeaderTexts(TransactionTexts& t, std::int32_t firstLine) {
  std::int32_t h = 0;
  h = StoreText(h, 1, firstLine, t.memo);
  h = StoreText(h, 2, firstLine, t.second);
  // The one text that goes through ScrambleCString before it is stored, so item 3 does not hold it
  // as entered.
  h = StoreText(h, 3, firstLine, ScrambleCString(t.payment[4]));
  h = StoreText(h, 4, firstLine, t.payment[5]);
  h = StoreText(h, 5, firstLine, t.payment[2]);
  h = StoreText(h, 6, firstLine, t.payment[1]);
  h = StoreText(h, 7, firstLine, t.payment[6]);
  h = StoreText(h, 9, firstLine, t.payment[7]);
  t.headerRecord = h;
  std::int32_t s = 0;
  s = StoreText(s, 6, firstLine, t.payment[3]);
  s = StoreText(s, 1, firstLine, t.payment[8]);
  s = StoreText(s, 2, firstLine, t.payment[9]);
  t.secondRecord = s;
}

// Packs the line's values into one flag word. The masks keep an oversized value inside its own
// bits: a documentBalanceIndex of 18 is stored as 2 rather than spilling into the bits above.
std::uint32_t LineFlags(const TransactionLine& line) {
  std::uint32_t flags = 0;
  flags |= static_cast<std::uint32_t>(line.cardBalanceKind & 3) << journal::kCardKindShift;
  flags |= static_cast<std::uint32_t>(line.documentBalanceIndex & 15) << journal::kDocumentIndexShift;
  // flagH reaches the record only together with flagF.
  if (line.flagH != 0 && line.flagF != 0) flags |= journal::kFlagH;
  if (line.flagJ != 0) flags |= journal::kFlagJ;
  if (line.flagI != 0) flags |= journal::kFlagI;
  if (line.exchangeProcessed != 0) flags |= journal::kExchangeProcessed;
  if (line.exchangeLine != 0) flags |= journal::kExchangeLine;
  if (line.flagK != 0) flags |= journal::kFlagK;
  if (line.flagL != 0) flags |= journal::kFlagL;
  return flags;
}

std::uint32_t HeaderFlags(const TransactionHeader& header, std::int32_t lineNumber) {
  std::uint32_t flags = 0;
  if (header.yearEnd != 0) flags |= journal::kYearEnd;
  if (header.useAlternativeAccount != 0) flags |= journal::kAlternativeAccount;
  if (lineNumber == 0 && header.flagW != 0) flags |= journal::kFlagW;
  if (lineNumber == 0 && header.sourceKind == kSourcePayRun) {
    flags |= static_cast<std::uint32_t>(header.payrollOption & 3) << journal::kPayrollOptionShift;
  }
  if (header.payment != nullptr) {
    if (header.payment->flags1 != 0) flags |= journal::kPaymentFlag1;
    if (header.payment->flags2 != 0) flags |= journal::kPaymentFlag2;
  }
  return flags;
}

// Fills the journal record of line n from the header and the line.
void FillJournalRecord(std::uint8_t* r, const TransactionHeader& header, TransactionLine& line, std::int32_t setId,
                       std::int32_t lineNumber, const TransactionTexts& texts, std::int32_t currencyRecord) {
  bool payRun = header.sourceKind == kSourcePayRun;
  PutField<std::int32_t>(r, journal::kUser, CompanyFile.userId);
  PutField<std::int32_t>(r, journal::kSetId, setId);
  PutField<std::int32_t>(r, journal::kLineNumber, lineNumber);
  PutField<DayNumber>(r, journal::kDate, header.date);
  PutField<DayNumber>(r, journal::kEntryDate, TodayDayNumber);
  PutField<std::int32_t>(r, journal::kEntryTime, SecondsSinceMidnight());
  PutField<std::int16_t>(r, journal::kJournalClass, static_cast<std::int16_t>(header.journalClass));
  PutField<std::int16_t>(r, journal::kSourceKind, static_cast<std::int16_t>(header.sourceKind));
  PutField<std::int16_t>(r, journal::kSecondKind, static_cast<std::int16_t>(header.secondKind));
  // For these two sources each line brings its own method in valueB; elsewhere the payment's
  // method applies to all lines, or 0 without a payment.
  bool lineValueB = header.sourceKind == kSourcePayrollOther || header.sourceKind == kSourcePayLiabilities;
  std::int32_t method = lineValueB ? line.valueB : header.payment != nullptr ? header.payment->method : 0;
  PutField<std::int32_t>(r, journal::kPaymentMethod, method);
  PutFieldText(r, journal::kReference, header.reference, journal::kReferenceLength);
  // Stored only further down, because the credit bit is decided from the amounts first.
  std::uint32_t flags = LineFlags(line) | HeaderFlags(header, lineNumber);
  PutField<std::int16_t>(r, journal::kTextFlag, static_cast<std::int16_t>(line.textFlag & 0xFFFF));
  PutField<std::int32_t>(r, journal::kHeaderText, texts.headerRecord);
  PutField<std::int32_t>(r, journal::kSecondHeaderText, texts.secondRecord);
  bool alternative = lineNumber == 0 && header.useAlternativeAccount != 0 && line.alternativeAccount != 0;
  PutField<std::int32_t>(r, journal::kAccount, alternative ? line.alternativeAccount : line.account);
  bool balanceCard = !payRun || (lineNumber == 0 && header.journalClass == 3);
  PutField<std::int32_t>(r, journal::kBalanceCard, balanceCard ? line.card : 0);
  PutField<std::int32_t>(r, journal::kCard, line.card);
  PutField<std::int32_t>(r, journal::kDocument, line.document);
  PutField<std::int32_t>(r, journal::kTaxCode, line.taxCode);
  // Two flags share the field: with values of 0 or 1, flagG alone gives 2, flagF alone 1 and both
  // 3.
  PutField<std::int16_t>(r, journal::kFlagsFG, static_cast<std::int16_t>(line.flagG * 2 + line.flagF));
  PutField<std::int32_t>(r, journal::kValueO, line.valueO);
  PutField<std::int16_t>(r, journal::kReconciliation, static_cast<std::int16_t>(line.valueD));
  PutField<std::int32_t>(r, journal::kLinkedLine, line.valueA);
  PutField<std::int16_t>(r, journal::kPaymentStatus, line.valueE);
  PutField<std::int32_t>(r, journal::kItem, line.item);
  PutField<std::int32_t>(r, journal::kLocation, line.location);
  std::int32_t valueY = line.valueM != 0 ? line.valueM : lineNumber == 0 ? header.valueY : 0;
  PutField<std::int32_t>(r, journal::kValueY, valueY);
  if (line.valueM != 0) PutField<std::int32_t>(r, journal::kValueN, line.valueN);
  if (lineNumber == 0) PutField<std::int16_t>(r, journal::kValueR, static_cast<std::int16_t>(header.valueR));
  // The record holds one amount and a side. A credit of 50 is stored as 50 with the credit bit, a
  // debit of 50 as 50 without it. With both at zero, flagF makes the line a credit.
  double amount = line.debit;
  if (line.credit > 0) {
    amount = line.credit;
    flags |= journal::kCredit;
  } else if (line.debit == 0 && line.flagF != 0) {
    flags |= journal::kCredit;
  }
  // A line without an amount takes its side from the quantity: -3 units at amount 0 become a
  // credit.
  if (amount == 0 && (flags & journal::kCredit) == 0 && line.quantity < 0) flags |= journal::kCredit;
  PutField<std::uint32_t>(r, journal::kFlags, flags);
  PutField<double>(r, journal::kAmount, amount);
  // The tax is signed relative to the line's side. On a credit line a taxCredit of 5 is stored as
  // 5; on a debit line the same taxCredit is stored as -5.
  double tax = (flags & journal::kCredit) != 0 ? R2(line.taxCredit - line.taxDebit) : R2(line.taxDebit - line.taxCredit);
  PutField<double>(r, journal::kTax, tax);
  // The sign is dropped in the caller's line as well as in the record.
  if (line.payrollCategory < 0) line.payrollCategory = -line.payrollCategory;
  PutField<std::int32_t>(r, journal::kPayrollCategory, line.payrollCategory);
  PutField<double>(r, journal::kQuantity, line.quantity);
  PutField<std::int32_t>(r, journal::kCurrencyRecord, line.noCurrency != 0 ? 0 : currencyRecord);
}

// A pay liabilities line gets valueS and valueT and stops there; a pay run line also gets valueU,
// valueV and, if it has one, its payroll detail in a record of its own. Other sources are left as
// they are.
void WritePayRunValues(std::uint8_t* r, const TransactionHeader& header, TransactionLine& line, std::int32_t lineId) {
  if (header.sourceKind == kSourcePayRun || header.sourceKind == kSourcePayLiabilities) {
    PutField<std::int32_t>(r, journal::kValueS, header.valueS);
    PutField<std::int32_t>(r, journal::kValueT, header.valueT);
  }
  if (header.sourceKind != kSourcePayRun) return;
  PutField<std::int32_t>(r, journal::kValueU, header.valueU);
  PutField<std::int32_t>(r, journal::kValueV, header.valueV);
  if (line.payrollDetail == nullptr) return;
  std::int32_t detailId = 0;
  NewRecord(kRecordTypePayrollDetail, kKindPayrollDetail, &detailId);
  std::uint8_t* d = UseRecordAtLeast(kRecordTypePayrollDetail, detailId, payroll_detail::kSize);
  if (d == nullptr) {
    UseRecordOrFail(kRecordTypePayrollDetail, detailId);
    return;
  }
  const PayrollDetail& detail = *line.payrollDetail;
  // The link runs both ways: the detail names the journal line here, and the line is given the
  // detail's id once the detail is filled.
  PutField<std::int32_t>(d, payroll_detail::kJournalLine, lineId);
  PutField<double>(d, payroll_detail::kValueP, detail.valueP);
  PutField<std::int32_t>(d, payroll_detail::kText,
                         detail.text[0] != '\0' ? SetType2Text(1, kRecordTypePayrollDetail, detailId, 0, detail.text) : 0);
  PutField<double>(d, payroll_detail::kValueQ, detail.valueQ);
  PutField<double>(d, payroll_detail::kQuantity, detail.quantity);
  ReleaseRecord(kRecordTypePayrollDetail, detailId);
  PutField<std::int32_t>(r, journal::kPayrollDetail, detailId);
  // Must come after the last use of detail, which refers to this same block.
  DisposeAndClear(&line.payrollDetail);
}

void StoreLineTexts(std::uint8_t* r, TransactionLine& line, std::int32_t lineId, TransactionTexts& texts) {
  // All four texts are taken before the test of textFlag, so their blocks are disposed of even
  // when the extra texts are not stored.
  std::string memo = TakeText(&line.memo);
  if (!memo.empty()) PutField<std::int32_t>(r, journal::kLineText, SetType3Text(1, kRecordTypeJournal, lineId, 0, memo.c_str()));
  std::string extra[3];
  for (int i = 0; i < 3; ++i) extra[i] = TakeText(&line.extraTexts[i]);
  if (line.textFlag == 0) return;
  // texts is shared by the whole transaction, so a record made here is picked up by every later
  // line through FillJournalRecord.
  texts.headerRecord = StoreText(texts.headerRecord, 5, lineId, extra[0]);
  texts.secondRecord = StoreText(texts.secondRecord, 4, lineId, extra[1]);
  texts.secondRecord = StoreText(texts.secondRecord, 5, lineId, extra[2]);
  // FillJournalRecord stored these ids before the extra texts were handled; they are written again
  // in case a record has just been made.
  PutField<std::int32_t>(r, journal::kHeaderText, texts.headerRecord);
  PutField<std::int32_t>(r, journal::kSecondHeaderText, texts.secondRecord);
}

// The header text records are shared by every line. A later line's extra
// texts may make them after the first lines were written: those lines are
// then given the records' ids, so that reading back and unposting (which
// start from the first line) find them.
void NameHeaderTextsOnEarlierLines(const TransactionLine* lines, std::int32_t n, const TransactionTexts& texts) {
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t lineId = lines[i].postedAs;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
    if (r == nullptr) continue;
    const bool named = GetField<std::int32_t>(r, journal::kHeaderText) == texts.headerRecord &&
                       GetField<std::int32_t>(r, journal::kSecondHeaderText) == texts.secondRecord;
    if (!named) {
      PutField<std::int32_t>(r, journal::kHeaderText, texts.headerRecord);
      PutField<std::int32_t>(r, journal::kSecondHeaderText, texts.secondRecord);
      MarkRecordChanged(journal::kFieldWhole, lineId);
    }
    ReleaseRecord(kRecordTypeJournal, lineId);
    if (named) return;  // the lines from here on were written with them
  }
}

struct AllocationContext {
  std::int32_t lineId;
  std::int32_t accountId;
  // 1 when the account's classification is 0, 1 or 2, else 0; an account that cannot be read also
  // gives 0.
  std::int16_t lowClass;
  bool credit;
  bool yearEnd;
  DayNumber date;
  std::int16_t period;
  std::int16_t yearIndex;
  // Points into the transaction header, so the context must not outlive it.
  const char* reference;
  std::int16_t journalClass;
};

void WriteAllocation(const AllocationContext& c, const AllocationEntry& entry, std::int16_t kind) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAllocation, kind, &id);
  std::uint8_t* a = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
  if (a == nullptr) {
    UseRecordOrFail(kRecordTypeAllocation, id);
    return;
  }
  MarkRecordChanged(allocation::kFieldWhole, id);
  // An entry with a credit above zero is stored as a credit of that amount, otherwise its debit is
  // stored.
  bool credit = entry.credit > 0;
  PutField<double>(a, allocation::kAmount, credit ? entry.credit : entry.debit);
  PutField<std::int32_t>(a, allocation::kJournalLine, c.lineId);
  PutField<std::int32_t>(a, allocation::kTarget, entry.target);
  PutField<std::int32_t>(a, allocation::kValue, entry.value);
  std::uint32_t flags = (credit ? allocation::kCredit : 0) | (c.yearEnd ? allocation::kYearEnd : 0);
  PutField<std::uint32_t>(a, allocation::kFlags, flags);
  PutField<std::int16_t>(a, allocation::kLowClass, c.lowClass);
  PutField<std::int16_t>(a, allocation::kShortValue, static_cast<std::int16_t>(entry.shortValue & 0xFFFF));
  PutField<DayNumber>(a, allocation::kDate, c.date);
  PutField<std::int32_t>(a, allocation::kAccount, c.accountId);
  PutField<std::int16_t>(a, allocation::kPeriod, c.period);
  PutField<std::int16_t>(a, allocation::kYearIndex, c.yearIndex);
  PutFieldText(a, allocation::kReference, c.reference, 10);
  PutField<std::int16_t>(a, allocation::kJournalClass, c.journalClass);
  ReleaseRecord(kRecordTypeAllocation, id);
  // Called after the record is filled and released, so the job is posted from a complete
  // allocation.
  Allocation_PostToJob(id);
}

// Writes the line's job and category allocations and disposes of both lists. It has to run before
// RunUpdaters, so that the updaters find the job already on the journal line.
void PostAllocations(std::uint8_t* r, TransactionLine& line, bool payRun, const AllocationContext& c) {
  AllocationEntry* jobs = line.jobAllocations;
  std::int32_t jobCount = AllocationCount(jobs);
  if (jobCount > 0) {
    bool anyAmount = false;
    for (std::int32_t i = 0; i < jobCount; ++i) anyAmount = anyAmount || jobs[i].debit != 0 || jobs[i].credit != 0;
    // A pay run line whose job allocations are all zero gets no job. Lines of other sources take
    // the first allocation's target even then.
    if (!payRun || anyAmount) {
      PutField<std::int32_t>(r, journal::kJob, jobs[0].target);
      MarkRecordChanged(journal::kFieldJob, c.lineId);
      // The line has room for one job, the first; the split flag tells that a pay run line has
      // more.
      if (payRun && jobCount > 1) {
        PutField<std::uint32_t>(r, journal::kFlags, journal::Flags(r) | journal::kSplitJobs);
        MarkRecordChanged(journal::kFieldSplitJobs, c.lineId);
      }
    }
    for (std::int32_t i = 0; i < jobCount; ++i) {
      // Job entries without an amount write no record, whereas the category entries below are
      // written without that test.
      if (jobs[i].debit != 0 || jobs[i].credit != 0) WriteAllocation(c, jobs[i], kKindJobAllocation);
    }
    DisposeAndClear(&line.jobAllocations);
  }
  AllocationEntry* categories = line.categoryAllocations;
  std::int32_t categoryCount = AllocationCount(categories);
  for (std::int32_t i = 0; i < categoryCount; ++i) WriteAllocation(c, categories[i], kKindCategoryAllocation);
  if (categoryCount > 0) DisposeAndClear(&line.categoryAllocations);
}

void MarkSlipsPaid(std::uint8_t* r, TransactionLine& line, std::int32_t lineId) {
  // The list holds four-byte record ids, so 12 bytes are three slips. A null list counts as none.
  std::int32_t count = line.slips == nullptr ? 0 : GetHandleSize(line.slips) / 4;
  if (count == 0) return;
  PutField<std::uint32_t>(r, journal::kFlags, journal::Flags(r) | journal::kSlipsLinked);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t* slip = UseRecord(kSlipType, line.slips[i]);
    if (slip == nullptr) continue;
    std::uint32_t status = GetField<std::uint32_t>(slip, kSlipStatusOffset);
    // Replaces the low four bits with 3 and keeps the rest: a status of 0x25 becomes 0x23.
    PutField<std::uint32_t>(slip, kSlipStatusOffset, (status & ~0xFu) | 3u);
    MarkRecordChanged(kFieldSlipStatus, line.slips[i]);
    PutField<std::int32_t>(slip, kSlipLineOffset, lineId);
    MarkRecordChanged(kFieldSlipLine, line.slips[i]);
    ReleaseRecord(kSlipType, line.slips[i]);
  }
}

// A document that cannot be read gives false, which sends the line down the ordinary card and
// document path in RunUpdaters.
bool HasOrderDocument(std::int32_t documentId) {
  const std::uint8_t* doc = UseRecord(kRecordTypeDocument, documentId);
  if (doc == nullptr) return false;
  std::int16_t status = GetField<std::int16_t>(doc, document::kStatus);
  ReleaseRecord(kRecordTypeDocument, documentId);
  return status == 1 || status == 5;
}

// Runs after the record is complete, since the updaters are handed just the line's id.
void RunUpdaters(const TransactionHeader& header, const TransactionLine& line, std::int32_t lineId,
                 std::int32_t lineNumber) {
  if (line.account != 0 || line.alternativeAccount != 0) JournalLine_PostToAccount(lineId);
  if (lineNumber == 0) JournalLine_NotifyJournalClass(lineId);
  // A purchase line on a document of status 1 or 5 is only announced to the document; card,
  // document and payroll history are not posted. The account above and the item below are posted
  // either way.
  if (header.sourceKind == kSourcePurchases && line.document != 0 && HasOrderDocument(line.document)) {
    JournalLine_NotifyDocument(lineId);
  } else {
    JournalLine_PostToCard(lineId, true);
    JournalLine_PostToDocument(lineId);
    if (line.payrollCategory != 0) JournalLine_PostPayrollHistory(lineId);
  }
  if (line.item != 0) JournalLine_PostToItem(lineId);
}

// The employee card's pay lines follow the first line of a pay run.
void NotePayLine(const TransactionHeader& header, const TransactionLine& line, std::int32_t lineId) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, line.card, card::kSize);
  if (card == nullptr) return;
  if (RecordImageKind(card) == kKindEmployeeCard) {
    if (header.journalClass == 3) {
      std::int32_t latest = GetField<std::int32_t>(card, kCardLatestPayLine);
      // Stays 0 when no earlier pay line can be read, so a first pay line is accepted.
      DayNumber latestDate = 0;
      if (const std::uint8_t* old = UseRecord(kRecordTypeJournal, latest)) {
        latestDate = GetField<DayNumber>(old, journal::kDate);
        ReleaseRecord(kRecordTypeJournal, latest);
      }
      // An older pay entered late does not replace the latest one; one with the same date does.
      if (header.date >= latestDate) {
        PutField<std::int32_t>(card, kCardLatestPayLine, lineId);
        MarkRecordChanged(kFieldLatestPayLine, line.card);
      }
      // A class 3 pay line clears the other pay line even when its date was too old to become the
      // latest.
      if (GetField<std::int32_t>(card, kCardOtherPayLine) != 0) {
        PutField<std::int32_t>(card, kCardOtherPayLine, 0);
        MarkRecordChanged(kFieldOtherPayLine, line.card);
      }
    } else {
      PutField<std::int32_t>(card, kCardOtherPayLine, lineId);
      MarkRecordChanged(kFieldOtherPayLine, line.card);
    }
    // The update is sent for every employee card that gets here, also when neither field changed.
    void* params = nullptr;
    std::int32_t cardId = line.card;
    std::int16_t kind = kKindEmployeeCard;
    AppendPackedParameter(&params, 1214, 2, &cardId);
    AppendPackedParameter(&params, 606, 2, &kind);
    NotifyListUpdate(63, params, false);
  }
  ReleaseRecord(kRecordTypeCard, line.card);
}

void CardHistory(const TransactionHeader& header, const TransactionLine& line) {
  std::uint8_t* card = UseRecordAtLeast(kRecordTypeCard, line.card, card::kSize);
  if (card == nullptr) return;
  // The last activity date only moves forward, so posting an earlier date leaves it alone.
  if (line.cardBalanceKind != 0 && header.date > GetField<DayNumber>(card, card::kLastActivity)) {
    PutField<DayNumber>(card, card::kLastActivity, header.date);
    MarkRecordChanged(card::kFieldLastActivity, line.card);
  }
  ReleaseRecord(kRecordTypeCard, line.card);
  if (GetRecordingMode() < 2) {
    double amount = line.debit != 0 ? line.debit : line.credit;
    // Class 3 turns a debit negative and class 4 a credit; a card balance kind then turns the sign
    // once more. A class 3 credit of 80 ends as -80 with a balance kind and as 80 without one.
    if ((header.journalClass == 3) != (line.credit > 0)) amount = -amount;
    if (line.cardBalanceKind != 0) amount = -amount;
    // The length is bounded by the field's size, so a reference that fills it without a terminator
    // is still read correctly.
    std::string reference(header.reference, strnlen(header.reference, sizeof header.reference));
    Card_AddPostingContact(line.card, header.date, amount, reference.c_str(), header.journalClass == 4);
  }
}

std::int32_t PostOneLine(TransactionHeader* header, TransactionLine& line, std::int32_t lineNumber,
                         std::int32_t* setId, TransactionTexts& texts, TransactionCurrency& currency) {
  std::int32_t lineId = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &lineId);
  if (lineNumber == 0) {
    *setId = GetNextSetID(kRecordTypeJournal);
    // Needs the new line's id, which becomes the owner of the texts, and must come before
    // FillJournalRecord, which copies the text record ids.
    StoreHeaderTexts(texts, lineId);
    RebuildAmountHistory(kRecordTypeJournal, lineId, nullptr, nullptr);
    TransactionCurrency_SaveFor(&currency, kRecordTypeJournal, lineId);
  }
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeJournal, lineId);
  MarkRecordChanged(journal::kFieldWhole, lineId);
  line.postedAs = lineId;
  // Writes the whole flag word, so the steps that add bits to it, PostAllocations and
  // MarkSlipsPaid, have to come later.
  FillJournalRecord(r, *header, line, *setId, lineNumber, texts, currency.recordId);
  WritePayRunValues(r, *header, line, lineId);
  if (lineNumber == 0 && header->sourceKind == kSourcePayRun && header->packedBankDetails != nullptr) {
    PutField<std::int32_t>(r, journal::kDepositSplit,
                           DepositSplitRecord_Save(static_cast<PackedBankDetails*>(header->packedBankDetails), r, true));
  }
  // Must run after the date is filled in and before the allocation context reads the period and
  // year index from the record.
  SetJournalFiscalPeriod(r);
  StoreLineTexts(r, line, lineId, texts);

  bool payRun = header->sourceKind == kSourcePayRun;
  std::int32_t accountId = GetField<std::int32_t>(r, journal::kAccount);
  std::int16_t classification = -1;
  if (const std::uint8_t* acct = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize)) {
    classification = GetField<std::int16_t>(acct, account::kClassification);
    ReleaseRecord(kRecordTypeAccount, accountId);
  }
  AllocationContext context{lineId,
                            accountId,
                            static_cast<std::int16_t>(classification >= 0 && classification < 3 ? 1 : 0),
                            journal::IsCredit(r),
                            header->yearEnd != 0,
                            header->date,
                            GetField<std::int16_t>(r, journal::kPeriod),
                            GetField<std::int16_t>(r, journal::kYearIndex),
                            header->reference,
                            static_cast<std::int16_t>(header->journalClass)};
  PostAllocations(r, line, payRun, context);
  if (payRun) MarkSlipsPaid(r, line, lineId);

  // The line stays in use while the updaters read it, so it is read once.
  RunUpdaters(*header, line, lineId, lineNumber);
  if (lineNumber == 0 && payRun && line.card != 0) NotePayLine(*header, line, lineId);
  // In a pay run only lines with flagF or flagG touch the card's history; in other sources of
  // class 3 or 4 each line with a card does.
  bool cardHistory = (header->journalClass == 3 || header->journalClass == 4) && line.card != 0 &&
                     (!payRun || line.flagF != 0 || line.flagG != 0);
  if (cardHistory) CardHistory(*header, line);
  ReleaseRecord(kRecordTypeJournal, lineId);
  return lineId;
}

}  // namespace

// Sets the protect flag on four accounts and keeps them in use until ReleaseProtectedAccounts, so
// the two calls must be paired. An id of 0 or an account that cannot be read leaves its slot at 0
// and is skipped on release.
void ProtectAccounts(ProtectedAccounts* accounts) {
  std::int32_t ids[4] = {GetFirstAccountKey0(), GetFirstAccountKey3(), GetLinkedAccount(0, 0),
                         GetAccountByClassKey(2)};
  ReadRecordsAhead(kRecordTypeAccount, ids, 4);  // one read for the four on a server company
  for (int i = 0; i < 4; ++i) {
    accounts->ids[i] = 0;
    accounts->wasSet[i] = false;
    if (ids[i] == 0 || UseRecord(kRecordTypeAccount, ids[i]) == nullptr) continue;
    accounts->ids[i] = ids[i];
    // Remembers a flag that was already set, so that release does not clear it. If one account
    // fills two slots, the second finds the flag set by the first; only the first slot clears it,
    // while each releases its own use.
    accounts->wasSet[i] = GetRecordFlag(kRecordTypeAccount, ids[i], kProtectFlag) != 0;
    SetRecordFlag(kRecordTypeAccount, ids[i], kProtectFlag);
  }
}

void ReleaseProtectedAccounts(const ProtectedAccounts& accounts) {
  for (int i = 0; i < 4; ++i) {
    if (accounts.ids[i] == 0) continue;
    if (!accounts.wasSet[i]) ClearRecordFlag(kRecordTypeAccount, accounts.ids[i], kProtectFlag);
    ReleaseRecord(kRecordTypeAccount, accounts.ids[i]);
  }
}

// Returns the first line's id, or 0 without touching anything when there is no header or no line.
// The lines and the header's memo texts are used up by the call: their text blocks are disposed of
// as they are stored.
std::int32_t PostTransactionLines(TransactionHeader* header, TransactionLine** lines,
                                  const TransactionCurrency& currency) {
  if (header == nullptr || LineCount(*lines) == 0) return 0;
  ProtectedAccounts protectedAccounts;
  ProtectAccounts(&protectedAccounts);
  // The caller's currency stays unchanged; the copy starts without a record id, so this
  // transaction does not point at a record the caller's currency already names.
  TransactionCurrency copy = currency;
  copy.recordId = 0;
  AddExchangeDifferenceLines(lines, copy, true);
  // Counted again because the step above may have added lines, which is also why lines is passed
  // as a pointer to a pointer.
  std::int32_t n = LineCount(*lines);

  TransactionTexts texts;
  texts.memo = TakeText(&header->memo);
  texts.second = TakeText(&header->secondText);
  if (header->payment != nullptr) {
    for (int i = 1; i < 10; ++i) texts.payment[i] = header->payment->texts[i];
  }
  std::int32_t first = 0;
  std::int32_t setId = 0;
  {
    // Lives until the end of this block, so it covers the posting of all lines and is gone before
    // the completion object runs.
    AccountChainsInUse accounts;
    std::vector<std::int32_t> lineAccounts;
    for (std::int32_t i = 0; i < n; ++i) {
      lineAccounts.push_back((*lines)[i].account);
      lineAccounts.push_back((*lines)[i].alternativeAccount);
    }
    accounts.Add(std::move(lineAccounts));
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t id = PostOneLine(header, (*lines)[i], i, &setId, texts, copy);
      if (i == 0) first = id;
    }
    // Waits for the last line, since any line's extra texts may still have made a shared text
    // record.
    NameHeaderTextsOnEarlierLines(*lines, n, texts);
  }
  if (header->completion != nullptr) {
    // Runs once every line is written: a PostedTransaction first binds itself to the new lines
    // here, then Finish compares against those bindings for the audit entries. Swapping the two
    // calls would compare the old version with itself.
    header->completion->TransactionPosted(first);
    header->completion->Finish();
  }
  ReleaseProtectedAccounts(protectedAccounts);
  return first;
}

std::int32_t PostTransactionLinesWithCurrency(TransactionHeader* header, TransactionLine** lines,
                                              const TransactionCurrency& currency) {
  return PostTransactionLines(header, lines, currency);
}

// Uses the currency held by the current window, or a default one when the window holds none.
std::int32_t PostTransactionLinesForWindow(TransactionHeader* header, TransactionLine** lines) {
  const TransactionCurrency* held = GetWindowTransactionCurrency(CurrentWindow);
  return PostTransactionLines(header, lines, held != nullptr ? *held : TransactionCurrency{});
}

std::int32_t PostTransactionLinesForCurrentWindow(TransactionHeader* header, TransactionLine** lines) {
  return PostTransactionLinesForWindow(header, lines);
}
