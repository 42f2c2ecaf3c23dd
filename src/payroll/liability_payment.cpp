/*
 * Lists the payroll amounts owed from recorded paychecks, groups them into rows to tick, and
 * posts, loads, changes, deletes or reverses the payment that settles them.
 * PayLiabilities_FindLiabilities fills the model's liabilities from the payroll journal and
 * PayLiabilities_GroupRows sums them into rows; a row keeps no list of its lines, so later steps
 * find them again through SameRow. Ticks live in memory and, for a new payment, as a status on the
 * paycheck lines. New payments build their lines from ticked rows and stored ones from the loaded
 * lines, and both meet in PostLines, which turns each paycheck line's paid status over. Failures
 * pass through ProgramFailureFlag, and the index walk relies on held reads.
 */
#include "payroll/liability_payment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/general_journal_recap.h"
#include "ledger/journal_line_copies.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/posting.h"
#include "objects/record_list_payroll.h"
#include "objects/record_list_walks.h"
#include "objects/record_fields.h"
#include "objects/restricted_kinds.h"
#include "objects/transaction_currency.h"
#include "objects/reversal.h"
#include "payroll/recorded_paycheck.h"

namespace {

constexpr std::int16_t kPayrollJournal = 3;
constexpr std::int32_t kPaycheckKind = 113;
// Size of one batch in PayLiabilities_FindLiabilities: 5000 ids are read as 4096 and then 904.
constexpr std::int32_t kLinesReadAtOnce = 4096;
constexpr std::int16_t kCategoriesByCode = 2;
constexpr std::int32_t kChequeMethod = 1;
constexpr std::int32_t kSecondMethod = 2;
// The first of these two marks goes on the paycheck line whose status changed, the second on the
// first line of that line's transaction; TurnPaidStatus sets both.
constexpr std::int32_t kFieldStatus = 3708;
constexpr std::int32_t kFieldStatusOfTransaction = 3749;
constexpr std::int16_t kTexts = 16500;
constexpr std::int16_t kReversalAfterNumber = 32;
constexpr std::int16_t kReversalBeforeNumber = 33;
constexpr std::int16_t kPrefGroupWithElectronic = 1018;
constexpr std::int16_t kPrefElectronicPayments = 958;
constexpr std::int32_t kClearingRole = 3;
// The type pop-up's places of taxes and contributions.
constexpr std::int32_t kTaxesIndex = 3;
constexpr std::int32_t kContributionsIndex = 4;

// Returns the index of the new line and not a pointer, because the insert may move the block: a
// reference into the lines taken before this call must not be used after it. The new line is
// cleared, and callers count on that when they fill just one of debit and credit.
std::int32_t AppendLine(TransactionLine** lines) {
  if (*lines == nullptr) NewZeroedBlock(lines, 0);
  const std::int32_t n = LineCount(*lines);
  Lines_Insert(lines, n);
  std::memset(&(*lines)[n], 0, sizeof(TransactionLine));
  return n;
}

void FreeLines(TransactionLine** lines) {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, lines);
}

// One number for both sides: a debit of 100 gives 100, a credit of 30 gives -30. A payment line
// debits what is owed, so a positive amount is money still to be paid.
double SignedAmount(const TransactionLine& line) { return line.credit != 0 ? -line.credit : line.debit; }

// The reverse of SignedAmount, rounded to cents first so that the side is chosen by the rounded
// value: 70 gives debit 70 and credit 0, -30 gives debit 0 and credit 30. The other side is
// cleared each time, which matters when a row's sum changes sign as lines are added.
void SetSignedAmount(TransactionLine& line, double amount) {
  const double rounded = RoundToDecimals(2, amount);
  line.debit = rounded >= 0 ? rounded : 0;
  line.credit = rounded < 0 ? RoundToDecimals(2, -rounded) : 0;
}

// The order of the codes is the order of the listing, since PassLines runs one pass per code. An
// unknown type gives no codes, and so no lines and no categories.
std::vector<std::int16_t> PassCodes(std::int32_t type) {
  switch (type) {
    case kLiabilitiesAll: return {payroll_category::kDeductions, payroll_category::kTaxes, payroll_category::kExpenses};
    case kLiabilitiesDeductions: return {payroll_category::kDeductions};
    case kLiabilitiesExpenses: return {payroll_category::kExpenses};
    case kLiabilitiesContributions: return {payroll_category::kContributions};
    case kLiabilitiesTaxes: return {payroll_category::kTaxes};
    default: return {};
  }
}

// The journal's index by payroll category: category, fiscal year, period,
// date, journal, then as the journal's own index (reference, set, line,
// id). Inside the payroll journal it orders a category's lines as the
// journal does.
constexpr std::int16_t kJournalCategoryIndex = 8;
constexpr int kCategoryKeyCategory = 0;
constexpr int kCategoryKeyYear = 4;
constexpr int kCategoryKeyPeriod = 6;
constexpr int kCategoryKeyJournal = 12;
constexpr int kCategoryKeyLength = 46;
constexpr int kCategoryKeyOrder = 4;  // where the journal order starts

// A line's place in the journal without its category: the 42 key bytes from the fiscal year on, so
// that lines of different categories can be merged into one order.
struct OrderedLine {
  std::array<std::uint8_t, kCategoryKeyLength - kCategoryKeyOrder> order;  // transformed: compared as bytes
  std::int32_t id;
};

// The payroll journal's lines of the category (the stored id, which a pay
// line may hold negative) from the fiscal period of the first date to the
// end of the fiscal year of the last: no line before or after those can be
// dated inside.
void AppendCategoryLines(const LiabilityPaymentModel& model, std::int32_t category, std::vector<OrderedLine>* lines) {
  std::int32_t firstYear = 0, lastYear = 0;
  std::int16_t firstPeriod = 0, lastPeriod = 0;
  Date_ToFiscalPeriod(model.datedFrom, model.yearEnd, &firstYear, &firstPeriod);
  Date_ToFiscalPeriod(model.datedTo, model.yearEnd, &lastYear, &lastPeriod);
  // The walk starts at the first key not below category, first year and first period; the zeros
  // left in the rest of the key put the start ahead of that period's dates.
  std::uint8_t key[kKeyBufferSize] = {};
  PutField<std::int32_t>(key, kCategoryKeyCategory, category);
  PutField<std::int16_t>(key, kCategoryKeyYear, static_cast<std::int16_t>(firstYear));
  PutField<std::int16_t>(key, kCategoryKeyPeriod, firstPeriod);
  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  for (std::int32_t found = GTEKey(kRecordTypeJournal, kJournalCategoryIndex, kKeyPrefixNative | kKeyResultNative,
                                   key, &length, &position);
       found != 0;
       found = NextKey(kRecordTypeJournal, kJournalCategoryIndex, kKeyResultNative, key, &length, &position)) {
    // The length goes to the key calls by pointer, so it is set back to the full buffer before the
    // next call. It stands first in the loop so that the continue paths below pass through it too.
    length = kKeyBufferSize;
    if (GetField<std::int32_t>(key, kCategoryKeyCategory) != category) break;
    // Coarse on purpose: lines dated later in the last year still come through, and ReadLiability
    // tests the exact dates.
    if (GetField<std::int16_t>(key, kCategoryKeyYear) > lastYear) break;
    // The journal comes after the date in the key, so lines of other journals lie between the
    // payroll ones. They are stepped over; stopping here would lose the payroll lines that follow.
    if (GetField<std::int16_t>(key, kCategoryKeyJournal) != kPayrollJournal) continue;
    OrderedLine line{};
    if (KeyBufferRecordId(kRecordTypeJournal, kJournalCategoryIndex, key, &line.id) == 0) continue;
    std::uint8_t transformed[kKeyBufferSize];
    std::memcpy(transformed, key, kCategoryKeyLength);
    // A copy is transformed because the walk goes on from the untransformed key. Only the
    // transformed bytes compare correctly with the plain byte order that PassLines sorts by.
    TransformKey(kRecordTypeJournal, kJournalCategoryIndex, transformed, kCategoryKeyLength);
    std::memcpy(line.order.data(), transformed + kCategoryKeyOrder, line.order.size());
    lines->push_back(line);
  }
}

// The categories a pass lists lines of: the chosen ones of its code, or
// every category of its code.
std::vector<std::int32_t> PassCategories(const LiabilityPaymentModel& model, std::int16_t code) {
  std::vector<std::int32_t> categories;
  if (!model.categories.empty()) {
    for (const std::int32_t category : model.categories) {
      if (PayrollCategory_GetTypeCode(category) == code) categories.push_back(category);
    }
  } else {
    const auto* prefix = reinterpret_cast<const std::uint8_t*>(&code);
    for (std::int32_t id = FindRecordId(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 2, kRelationEqual);
         id != 0; id = NextMatchingRecordId(kRecordTypePayrollCategory, kCategoriesByCode, prefix, 2, kRelationEqual)) {
      categories.push_back(id);
      categories.push_back(-id);  // a pay line's id taken negative counts as the category
    }
  }
  // Sorted just so that repeats fall together and can be dropped: a category named twice would
  // have its index range walked twice, and its lines would be owed twice.
  std::sort(categories.begin(), categories.end());
  categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
  return categories;
}

// The payroll journal's lines of each pass's categories, pass by pass,
// each pass in journal order.
std::vector<std::int32_t> PassLines(const LiabilityPaymentModel& model, const std::vector<std::int16_t>& codes) {
  std::vector<std::int32_t> ids;
  for (const std::int16_t code : codes) {
    std::vector<OrderedLine> lines;
    for (const std::int32_t category : PassCategories(model, code)) AppendCategoryLines(model, category, &lines);
    // Each category arrives in its own order, one after another; the sort merges them into the
    // journal's order within the pass. The passes themselves stay apart, so deductions come before
    // taxes even where the tax line is older.
    std::sort(lines.begin(), lines.end(), [](const OrderedLine& a, const OrderedLine& b) { return a.order < b.order; });
    for (const OrderedLine& line : lines) ids.push_back(line.id);
  }
  return ids;
}

// The entry of the employee card's payroll list (card offset 232, field
// 128 of the card window) that contributions are listed by.
std::int32_t EmployeeListEntry(std::int32_t employee) {
  const std::uint8_t* r = employee != 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t entry = GetField<std::int32_t>(r, card::kPaymentMethod);
  ReleaseRecord(kRecordTypeCard, employee);
  return entry;
}

// The categories' codes and the employees' list entries of one listing,
// each read once: the listing reads one snapshot and changes nothing.
struct ListingLookups {
  std::map<std::int32_t, std::int16_t> codes;
  std::map<std::int32_t, std::int32_t> entries;

  std::int16_t CodeOf(std::int32_t category) {
    const auto found = codes.find(category);
    return found != codes.end() ? found->second : codes[category] = PayrollCategory_GetTypeCode(category);
  }
  std::int32_t EntryOf(std::int32_t employee) {
    const auto found = entries.find(employee);
    return found != entries.end() ? found->second : entries[employee] = EmployeeListEntry(employee);
  }
};

// A paycheck line owed under one of the codes, as a line of the payment:
// on the other side, paying that line.
bool ReadLiability(const LiabilityPaymentModel& model, const std::uint8_t* r, std::int32_t id,
                   const std::vector<std::int16_t>& codes, ListingLookups* lookups,
                   TransactionLine* out) {
  if (r == nullptr) return false;
  const std::uint32_t flags = journal::Flags(r);
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int16_t source = GetField<std::int16_t>(r, journal::kSourceKind);
  const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
  out->card = GetField<std::int32_t>(r, journal::kCard);
  out->account = GetField<std::int32_t>(r, journal::kAccount);
  const double amount = GetField<double>(r, journal::kAmount);
  const bool inRange = FiscalDateInRange(date, (flags & journal::kYearEnd) != 0 ? 1 : 0, model.datedFrom,
                                         model.yearEnd ? 1 : 0, model.datedTo, model.yearEnd ? 1 : 0) != 0;
  // Three tests at once: dated in the range, made by a paycheck, and carrying the flag that marks
  // the line for this listing. The year-end mark takes part in the date test.
  if (!inRange || source != kPaycheckKind || (flags & journal::kFlagI) == 0) return false;
  // Ticked lines are listed along with unpaid ones, so a tick still stored in the file does not
  // hide what is owed.
  if (status != kLiabilityUnpaid && status != kLiabilityTicked) return false;
  if (!model.categories.empty() &&
      std::find(model.categories.begin(), model.categories.end(), category) == model.categories.end()) {
    return false;
  }
  if (std::find(codes.begin(), codes.end(), lookups->CodeOf(category)) == codes.end()) return false;
  out->windowValue3 = lookups->EntryOf(out->card);
  out->payrollCategory = category;
  // The paycheck line's id travels with the payment line from here on: ticking, the checks before
  // posting and TurnPaidStatus find the stored line by it. The amount then changes sides, so a
  // paycheck credit of 100 becomes a payment debit of 100.
  out->valueA = id;
  out->valueE = kLiabilityPaymentLine;
  ((flags & journal::kCredit) != 0 ? out->debit : out->credit) = amount;
  return true;
}

bool SameKey(const TransactionLine& a, const TransactionLine& b) {
  return a.payrollCategory == b.payrollCategory && a.card == b.card && a.windowValue3 == b.windowValue3;
}

// Contributions make a row for each category, card and list entry; other types make one row per
// category, whoever the employee is. Ticking, building and checking must use this same test as the
// grouping did, or a row's amount and the lines paid for it would differ.
bool SameRow(const LiabilityPaymentModel& model, const TransactionLine& row, const TransactionLine& line) {
  if (model.type == kLiabilitiesContributions) return SameKey(row, line);
  return row.payrollCategory == line.payrollCategory;
}

// The stored status of a paycheck line a payment line pays turns over:
// paid becomes unpaid, anything else paid.
void TurnPaidStatus(std::int32_t paid) {
  std::uint8_t* r = paid != 0 ? UseRecordAtLeast(kRecordTypeJournal, paid, journal::kSize) : nullptr;
  if (r == nullptr) return;
  const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
  PutField<std::int16_t>(r, journal::kPaymentStatus, status == kLiabilityPaid ? kLiabilityUnpaid : kLiabilityPaid);
  MarkRecordChanged(kFieldStatus, paid);
  ReleaseRecord(kRecordTypeJournal, paid);
  const std::int32_t first = GetTransactionFirstLine(paid);
  if (first != 0) MarkRecordChanged(kFieldStatusOfTransaction, first);
}

bool HasPlaceholder(const LiabilityPaymentModel& model) { return model.number == ChequeNumberPlaceholder(); }

void IssueNumber(LiabilityPaymentModel* model) { model->number = LiabilityPayment_NumberToUse(*model); }

// Passes on the number just used, with no step to the next one made here. A spend number is stored
// only when it was issued in place of the placeholder; a cheque number is also stored when it was
// typed, provided the model's mode is at most 1.
void StoreNumber(const LiabilityPaymentModel& model, bool issued) {
  if (issued && !model.cheque) {
    SetNextDocumentNumber(kDocumentSpend, model.number.c_str());
  } else if (model.cheque && (issued || model.mode <= 1)) {
    Account_SetNextChequeNumber(LiabilityPayment_Account(model), model.number.c_str());
  }
}

// The two ends of the listing's range are stored with the payment, the later end in S and the
// earlier in T, and LiabilityPayment_Load reads them back the same way round.
void FillHeader(TransactionHeader* header, const LiabilityPaymentModel& model) {
  header->date = model.date;
  header->yearEnd = model.yearEnd ? 1 : 0;
  header->memo = NewTextBlock(model.memo.c_str());
  header->secondText = NewTextBlock(model.address.c_str());
  header->journalClass = kPayrollJournal;
  header->sourceKind = kPayLiabilitiesKind;
  header->secondKind = kPayLiabilitiesKind;
  header->valueS = model.datedTo;
  header->valueT = model.datedFrom;
  PutFieldText(reinterpret_cast<std::uint8_t*>(header->reference), 0, model.number.c_str(), sizeof(header->reference));
}

// Posts the lines; every paycheck line a line pays turns over.
std::int32_t PostLines(LiabilityPaymentModel* model, TransactionLine** lines) {
  // Asked before IssueNumber, which overwrites the placeholder with a real number; afterwards an
  // issued number could not be told from a typed one.
  const bool issued = HasPlaceholder(*model);
  IssueNumber(model);
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  FillHeader(header, *model);
  std::vector<std::int32_t> paid;
  for (std::int32_t i = 1; i < LineCount(*lines); ++i) paid.push_back((*lines)[i].valueA);
  const std::int32_t first = PostTransactionLines(header, lines, TransactionCurrency{});
  FreeTransaction(&header, lines);
  // Leaving here on failure keeps the next number and the paid statuses as they were.
  if (first == 0 || ProgramFailureFlag != 0) return 0;
  StoreNumber(*model, issued);
  for (std::int32_t line : paid) TurnPaidStatus(line);
  return first;
}

// A payment's type isn't read from the file but worked out from its lines: taxes alone give taxes,
// a deduction and a tax together give all. No lines, or a code without a type of its own, also
// give all.
std::int32_t TypeOfCategories(const TransactionLine* lines) {
  std::int16_t common = -1;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    const std::int16_t code = PayrollCategory_GetTypeCode(lines[i].payrollCategory);
    if (common == -1) common = code;
    if (code != common) return kLiabilitiesAll;
  }
  switch (common) {
    case payroll_category::kDeductions: return kLiabilitiesDeductions;
    case payroll_category::kTaxes: return kLiabilitiesTaxes;
    case payroll_category::kExpenses: return kLiabilitiesExpenses;
    case payroll_category::kContributions: return kLiabilitiesContributions;
    default: return kLiabilitiesAll;
  }
}

// The lines of a loaded payment or of its reversal: the account line of
// the payment's amount, then the loaded lines, each paying its paycheck
// line.
TransactionLine* StoredPaymentLines(const LiabilityPaymentModel& model) {
  // The model's amount is positive when the account was credited: 500 puts 500 in the account
  // line's credit, and -500, as a reversal has it, puts 500 in its debit. The result belongs to
  // the caller, who must post or free it.
  TransactionLine* lines = nullptr;
  AppendLine(&lines);
  lines[0].account = model.account;
  lines[0].card = model.payee;
  lines[0].valueB = model.cheque ? kChequeMethod : model.secondMethod ? kSecondMethod : 0;
  // A stored payment posted anew stays the check it was, with its mark.
  const bool reversal = model.mode == kPaycheckStateReversal;
  lines[0].flagF = !reversal && model.cheque ? 1 : 0;
  lines[0].flagH = !reversal && model.printed ? 1 : 0;
  (model.amount > 0 ? lines[0].credit : lines[0].debit) = RoundToDecimals(2, std::abs(model.amount));
  for (std::int32_t i = 0; i < LineCount(model.liabilities); ++i) {
    const std::int32_t n = AppendLine(&lines);
    lines[n] = model.liabilities[i];
    lines[n].valueE = kLiabilityPaymentLine;
  }
  return lines;
}

void AppendCategoriesOfCode(std::int16_t n, std::int16_t code) {
  AppendRecordsByKey(n, kRecordTypePayrollCategory, kCategoriesByCode, reinterpret_cast<const std::uint8_t*>(&code),
                     2, true, false);
}

}  // namespace

// Taxes come from the list of those in use and not from the code index, both alone and under all
// types. Alone they are also sorted by name. The remaining types list what PassCodes names for
// them.
void AppendLiabilityCategories(std::int16_t n, std::int32_t type) {
  switch (type) {
    case kLiabilitiesAll:
      AppendCategoriesOfCode(n, payroll_category::kDeductions);
      AppendCategoriesOfCode(n, payroll_category::kExpenses);
      AppendTaxCategoriesInUse(n);
      return;
    case kLiabilitiesTaxes:
      AppendTaxCategoriesInUse(n);
      SortPayrollCategoriesByName();
      return;
    default:
      for (const std::int16_t code : PassCodes(type)) AppendCategoriesOfCode(n, code);
      return;
  }
}

// Clears the ticks along with the rows, since the two are read by the same index and must stay the
// same length.
void LiabilityPayment_Free(LiabilityPaymentModel* model, LiabilityRows* rows) {
  FreeLines(&model->liabilities);
  FreeLines(&rows->rows);
  rows->ticked.clear();
}

std::int32_t LiabilityPayment_Account(const LiabilityPaymentModel& model) {
  return model.route == kRouteElectronic ? model.electronicAccount : model.account;
}

// The three settings are copied out before the record is released. Account 0 and an account that
// can't be read count as not paying.
bool LiabilityPayment_IsPayingAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  const bool inactive = GetField<std::int16_t>(r, account::kInactive) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return bank && !header && !inactive;
}

// Returns 0 when the account can be used. The record is fetched just to learn whether it exists;
// the currency is asked for separately, after the release.
std::int32_t LiabilityPayment_CheckAccount(const LiabilityPaymentModel& model) {
  const std::int32_t account = LiabilityPayment_Account(model);
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return kAccountMissing;
  ReleaseRecord(kRecordTypeAccount, account);
  return IsLocalCurrency(GetAccountCurrency(account)) ? 0 : kAccountForeign;
}

// A typed number comes back unchanged. The placeholder becomes the account's next free cheque
// number for a cheque, otherwise the next number of the spend series. The model is left alone;
// IssueNumber is what puts the result in it.
std::string LiabilityPayment_NumberToUse(const LiabilityPaymentModel& model) {
  if (!HasPlaceholder(model)) return model.number;
  if (!model.cheque) return FormatNextDocumentNumber(kDocumentSpend);
  char text[journal::kReferenceLength + 1] = {};
  NextFreeNumberText(LiabilityPayment_Account(model), text, sizeof(text));
  return text;
}

// With no earlier choice the grouping preference decides. The electronic route then holds only
// while electronic payments are switched on: not chosen, grouping on and electronic payments off
// gives the route from the account.
std::int32_t LiabilityPayment_StartingRoute(std::int32_t last) {
  std::int32_t route = last;
  if (route == kRouteNotChosen) {
    route = GetPreferenceFlag(kPrefGroupWithElectronic) != 0 ? kRouteElectronic : kRouteFromAccount;
  }
  return route == kRouteElectronic && GetPreferenceFlag(kPrefElectronicPayments) == 0 ? kRouteFromAccount : route;
}

// Returns 0 or the number of the first refusal, in this order: 6 for grouping without a clearing
// account, 17 for a missing payee, 9 for electronic payments switched off.
std::int32_t LiabilityPayment_CheckRoute(const LiabilityPaymentModel& model) {
  const std::int32_t clearing = GetLinkedAccount(kClearingRole, 0);
  const bool grouped = model.route == kRouteElectronic;
  if (grouped && clearing == 0) return 6;
  // Paying straight from the clearing account needs a payee just as grouping does. The test for 0
  // keeps an empty account from matching a clearing account that isn't linked.
  if ((grouped || (clearing != 0 && model.account == clearing)) && model.payee == 0) return 17;
  if (grouped && GetPreferenceFlag(kPrefElectronicPayments) == 0) return 9;
  return 0;
}

// Writes only when the preference differs, so repeating the same choice opens no update. If the
// update can't be opened, the old preference stays.
void LiabilityPayment_KeepRoute(std::int32_t route) {
  const std::int16_t grouped = route == kRouteElectronic ? 1 : 0;
  if (GetPreferenceFlag(kPrefGroupWithElectronic) == grouped || BeginUpdate() == 0) return;
  SetPreferenceFlag(kPrefGroupWithElectronic, grouped);
  EndUpdate();
}

// Places below 3 are the type numbers themselves, and place 4 is contributions; 3 and anything
// above 4 give taxes.
std::int32_t LiabilityTypeOfIndex(std::int32_t index) {
  if (index == kContributionsIndex) return kLiabilitiesContributions;
  return index < kTaxesIndex ? index : kLiabilitiesTaxes;
}

std::int32_t IndexOfLiabilityType(std::int32_t type) {
  if (type == kLiabilitiesContributions) return kContributionsIndex;
  return type < kTaxesIndex ? type : kTaxesIndex;
}

void PayLiabilities_FindLiabilities(LiabilityPaymentModel* model, LiabilityRows* rows) {
  // The old list goes first and an empty one takes its place, so a range that ends before it
  // starts, or a restricted paycheck kind, leaves an empty list and no rows.
  FreeLines(&model->liabilities);
  NewZeroedBlock(&model->liabilities, 0);
  const bool none = FiscalDateBefore(model->datedTo, model->yearEnd ? 1 : 0, model->datedFrom, model->yearEnd ? 1 : 0) != 0;
  if (!none && !IsKindRestricted(kPaycheckKind)) {
    // Each line read once, many at a time, from one snapshot of the file,
    // in the passes' order; the list sized for every line read and cut to
    // the lines listed.
    const std::vector<std::int16_t> codes = PassCodes(model->type);
    BeginHeldReads();
    const std::vector<std::int32_t> ids = PassLines(*model, codes);
    const auto count = static_cast<std::int32_t>(ids.size());
    // Sized for the most that can be listed, so the loop can store lines without growing the
    // block; the count listed can't pass the count read. The second resize, after the loop, sets
    // the length that LineCount then reports.
    SetHandleSize(&model->liabilities, static_cast<std::int32_t>(count * sizeof(TransactionLine)));
    std::int32_t listed = 0;
    JournalLineCopies copies;
    ListingLookups lookups;
    for (std::int32_t first = 0; first < count; first += kLinesReadAtOnce) {
      copies.Read(ids.data() + first, std::min(kLinesReadAtOnce, count - first));
      for (std::int32_t i = first; i < first + kLinesReadAtOnce && i < count; ++i) {
        const std::int32_t id = ids[static_cast<std::size_t>(i)];
        TransactionLine line{};
        if (ReadLiability(*model, copies.Find(id), id, codes, &lookups, &line)) model->liabilities[listed++] = line;
      }
    }
    EndHeldReads();
    SetHandleSize(&model->liabilities, static_cast<std::int32_t>(listed * sizeof(TransactionLine)));
  }
  PayLiabilities_GroupRows(*model, rows);
}

// Also clears the ticks, as the rows are new; LiabilityRows_Regroup carries them over where they
// should stay.
void PayLiabilities_GroupRows(const LiabilityPaymentModel& model, LiabilityRows* rows) {
  FreeLines(&rows->rows);
  NewZeroedBlock(&rows->rows, 0);
  for (std::int32_t i = 0; i < LineCount(model.liabilities); ++i) {
    const TransactionLine& line = model.liabilities[i];
    std::int32_t row = 0;
    while (row < LineCount(rows->rows) && !SameRow(model, rows->rows[row], line)) ++row;
    if (row == LineCount(rows->rows)) {
      AppendLine(&rows->rows);
      // A row begins as a copy of its first line, so its card, account and paycheck line id are
      // that line's alone. They don't stand for the other lines in the row.
      rows->rows[row] = line;
      rows->rows[row].valueO = row + 1;  // the row number, its element id in the list
      continue;
    }
    // Debits and credits net out: a line with debit 100 and one with credit 30 leave a row with
    // debit 70. Rounding at each step keeps the sum in whole cents.
    SetSignedAmount(rows->rows[row], RoundToDecimals(2, SignedAmount(rows->rows[row]) + SignedAmount(line)));
  }
  rows->ticked.assign(static_cast<std::size_t>(LineCount(rows->rows)), false);
}

// The ticked rows are copied before grouping, which frees them. New rows are then matched to the
// copies by category, card and list entry, and get their tick back where one agrees. The stored
// statuses aren't touched.
void LiabilityRows_Regroup(LiabilityPaymentModel* model, LiabilityRows* rows, std::int32_t grouping) {
  std::vector<TransactionLine> ticked;
  for (std::int32_t i = 0; i < LineCount(rows->rows); ++i) {
    if (rows->ticked[static_cast<std::size_t>(i)]) ticked.push_back(rows->rows[i]);
  }
  model->grouping = grouping;
  PayLiabilities_GroupRows(*model, rows);
  for (std::int32_t i = 0; i < LineCount(rows->rows); ++i) {
    const auto same = [&](const TransactionLine& kept) { return SameKey(kept, rows->rows[i]); };
    rows->ticked[static_cast<std::size_t>(i)] = std::any_of(ticked.begin(), ticked.end(), same);
  }
}

// Contributions have a layout for each grouping, counted from the base and held to 0 to 2, so a
// grouping of 5 uses base plus 2. Other types use the base layout.
std::int16_t LiabilityColumnLayout(const LiabilityPaymentModel& model) {
  if (model.type != kLiabilitiesContributions) return kLiabilityColumnLayouts;
  return static_cast<std::int16_t>(kLiabilityColumnLayouts + std::clamp(model.grouping, 0, 2));
}

std::int32_t LiabilityLine_Entry(const TransactionLine& line) { return line.windowValue3; }

double LiabilityRow_Amount(const TransactionLine& row) { return RoundToDecimals(2, SignedAmount(row)); }

double LiabilityRows_TickedTotal(const LiabilityRows& rows) {
  double total = 0;
  for (std::int32_t i = 0; i < LineCount(rows.rows); ++i) {
    if (rows.ticked[static_cast<std::size_t>(i)]) total = RoundToDecimals(2, total + SignedAmount(rows.rows[i]));
  }
  return total;
}

// A row out of range is ignored. The tick in memory is set first and stands even when the update
// can't be opened; the file is written only for a new payment, mode 0, as the lines of a stored
// one are already settled by it.
void LiabilityRows_SetTicked(const LiabilityPaymentModel& model, LiabilityRows* rows, std::int32_t row, bool ticked) {
  if (row < 0 || row >= LineCount(rows->rows)) return;
  rows->ticked[static_cast<std::size_t>(row)] = ticked;
  if (model.mode != 0 || BeginUpdate() == 0) return;
  const std::int16_t from = ticked ? kLiabilityUnpaid : kLiabilityTicked;
  const std::int16_t to = ticked ? kLiabilityTicked : kLiabilityUnpaid;
  for (std::int32_t i = 0; i < LineCount(model.liabilities); ++i) {
    if (!SameRow(model, rows->rows[row], model.liabilities[i])) continue;
    const std::int32_t id = model.liabilities[i].valueA;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    // Only a line in the expected status is changed. Ticking a row whose lines are unpaid, ticked
    // and paid turns the first to ticked and leaves the others, so a line paid in the meantime
    // never falls back to unpaid here.
    if (GetField<std::int16_t>(r, journal::kPaymentStatus) == from) {
      PutField<std::int16_t>(r, journal::kPaymentStatus, to);
      MarkRecordChanged(kFieldStatus, id);
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
}

// A row of -12.50 loses its tick, while a row of exactly 0 keeps it. It goes through
// LiabilityRows_SetTicked so that the stored statuses follow.
void LiabilityRows_UntickNegative(const LiabilityPaymentModel& model, LiabilityRows* rows) {
  for (std::int32_t row = 0; row < LineCount(rows->rows); ++row) {
    if (rows->ticked[static_cast<std::size_t>(row)] && LiabilityRow_Amount(rows->rows[row]) < 0) {
      LiabilityRows_SetTicked(model, rows, row, false);
    }
  }
}

// Gives ticked lines back as unpaid when the payment isn't made. It needs the rows, the ticks and
// the model's lines, so it must run before LiabilityPayment_Free. Lines that a posting has already
// turned to paid keep that status.
void LiabilityRows_Release(const LiabilityPaymentModel& model, LiabilityRows* rows) {
  for (std::int32_t row = 0; row < LineCount(rows->rows); ++row) {
    if (rows->ticked[static_cast<std::size_t>(row)]) LiabilityRows_SetTicked(model, rows, row, false);
  }
}

// The account line comes first and balances the rest: ticked rows of 70 and 50 give it a credit of
// 120, a total of -30 a debit of 30. The paycheck lines follow singly and not as row sums, because
// each must name the line it pays. The caller owns the result.
TransactionLine* PayLiabilities_BuildPaymentLines(const LiabilityPaymentModel& model, const LiabilityRows& rows) {
  TransactionLine* lines = nullptr;
  AppendLine(&lines);
  // This reference is good only until the next AppendLine, which may move the block, so the
  // account line is finished before the loop adds any.
  TransactionLine& account = lines[0];
  account.account = LiabilityPayment_Account(model);
  account.card = model.payee;
  account.valueB = model.cheque ? kChequeMethod : model.secondMethod ? kSecondMethod : 0;
  // A check is money paid out by a printed check: Print Checks lists it
  // until it is marked printed.
  account.flagF = model.cheque ? 1 : 0;
  account.flagH = model.printed ? 1 : 0;
  const double total = LiabilityRows_TickedTotal(rows);
  (total > 0 ? account.credit : account.debit) = RoundToDecimals(2, total > 0 ? total : -total);
  for (std::int32_t r = 0; r < LineCount(rows.rows); ++r) {
    if (!rows.ticked[static_cast<std::size_t>(r)]) continue;
    for (std::int32_t i = 0; i < LineCount(model.liabilities); ++i) {
      if (!SameRow(model, rows.rows[r], model.liabilities[i])) continue;
      const std::int32_t n = AppendLine(&lines);
      lines[n] = model.liabilities[i];
    }
  }
  return lines;
}

namespace {

// 13 when a paycheck line a ticked row pays is gone, 14 when one is paid.
std::int32_t TickedLinesRefusal(const LiabilityPaymentModel& model, const LiabilityRows& rows) {
  for (std::int32_t r = 0; r < LineCount(rows.rows); ++r) {
    if (!rows.ticked[static_cast<std::size_t>(r)]) continue;
    for (std::int32_t i = 0; i < LineCount(model.liabilities); ++i) {
      if (!SameRow(model, rows.rows[r], model.liabilities[i])) continue;
      const std::int32_t id = model.liabilities[i].valueA;
      const std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      if (line == nullptr) return kOwedLineGone;
      const std::int16_t status = GetField<std::int16_t>(line, journal::kPaymentStatus);
      ReleaseRecord(kRecordTypeJournal, id);
      // Read from the file and not from the listing, since the status may have changed after the
      // listing was made.
      if (status >= kLiabilityPaid) return kOwedLinePaid;
    }
  }
  return 0;
}

}  // namespace

std::int32_t LiabilityPayment_CheckOwed(const LiabilityPaymentModel& model, const LiabilityRows& rows) {
  // Asked first because a paid or missing line would also drop out of the fresh listing, and the
  // answer would then be the less exact one that the amount changed.
  if (const std::int32_t refusal = TickedLinesRefusal(model, rows)) return refusal;
  LiabilityPaymentModel now = model;
  // The copy shares the caller's block of lines. Without this reset the fresh listing would begin
  // by freeing lines the caller still uses.
  now.liabilities = nullptr;
  LiabilityRows owed;
  PayLiabilities_FindLiabilities(&now, &owed);
  std::int32_t refusal = 0;
  for (std::int32_t r = 0; r < LineCount(rows.rows) && refusal == 0; ++r) {
    if (!rows.ticked[static_cast<std::size_t>(r)]) continue;
    std::int32_t found = 0;
    while (found < LineCount(owed.rows) && !SameRow(model, owed.rows[found], rows.rows[r])) ++found;
    // Both amounts are rounded to cents, so they can be compared directly. A row of 70 that has
    // grown to 120 through a new paycheck is refused, and so is one that is no longer listed.
    const bool same = found < LineCount(owed.rows) &&
                      LiabilityRow_Amount(owed.rows[found]) == LiabilityRow_Amount(rows.rows[r]);
    if (!same) refusal = kOwedAmountChanged;
  }
  LiabilityPayment_Free(&now, &owed);
  return refusal;
}

// Returns 0 with nothing posted when there is no paying account. Unlike PostLoadedLines it opens
// no update of its own.
std::int32_t PayLiabilities_PostPayment(LiabilityPaymentModel* model, const LiabilityRows& rows) {
  TransactionLine* lines = PayLiabilities_BuildPaymentLines(*model, rows);
  if (LiabilityPayment_Account(*model) == 0) {
    FreeLines(&lines);
    return 0;
  }
  return PostLines(model, &lines);
}

// False, with the model untouched, when the transaction has no lines. The first line fills the
// payment's own fields and doesn't join the liabilities; the others become liabilities, each
// linked to the paycheck line it paid.
bool LiabilityPayment_Load(LiabilityPaymentModel* model, std::int32_t firstLine) {
  const std::vector<std::int32_t> ids = firstLine != 0 ? TransactionLineIds(firstLine) : std::vector<std::int32_t>{};
  if (ids.empty()) return false;
  FreeLines(&model->liabilities);
  NewZeroedBlock(&model->liabilities, 0);
  for (std::int32_t id : ids) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const std::uint32_t flags = journal::Flags(r);
    const double amount = GetField<double>(r, journal::kAmount);
    if (id == firstLine) {
      const std::int32_t method = GetField<std::int32_t>(r, journal::kPaymentMethod);
      model->stored = firstLine;
      model->account = GetField<std::int32_t>(r, journal::kAccount);
      model->cheque = method == kChequeMethod;
      model->secondMethod = method == kSecondMethod;
      model->printed = (flags & journal::kFlagH) != 0;
      model->date = GetField<DayNumber>(r, journal::kDate);
      model->yearEnd = (flags & journal::kYearEnd) != 0;
      char reference[journal::kReferenceLength + 1] = {};
      std::memcpy(reference, r + journal::kReference, journal::kReferenceLength);
      model->number = reference;
      model->datedTo = GetField<DayNumber>(r, journal::kValueS);
      model->datedFrom = GetField<DayNumber>(r, journal::kValueT);
      model->payee = GetField<std::int32_t>(r, journal::kCard);
      // Positive when the account was credited, which is the sign StoredPaymentLines expects when
      // it chooses the side.
      model->amount = (flags & journal::kCredit) != 0 ? amount : -amount;
      const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
      ReleaseRecord(kRecordTypeJournal, id);
      model->memo = GetType3Text(1, texts).c_str();
      model->address = GetType3Text(2, texts).c_str();
      continue;
    }
    TransactionLine line{};
    line.account = GetField<std::int32_t>(r, journal::kAccount);
    line.card = GetField<std::int32_t>(r, journal::kCard);
    line.payrollCategory = GetField<std::int32_t>(r, journal::kPayrollCategory);
    line.valueA = GetField<std::int32_t>(r, journal::kLinkedLine);
    line.valueE = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ((flags & journal::kCredit) != 0 ? line.credit : line.debit) = amount;
    ReleaseRecord(kRecordTypeJournal, id);
    // The list entry isn't stored with the payment; it comes from the employee's card as it is
    // now.
    line.windowValue3 = EmployeeListEntry(line.card);
    const std::int32_t n = AppendLine(&model->liabilities);
    model->liabilities[n] = line;
  }
  model->type = TypeOfCategories(model->liabilities);
  model->mode = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0 ? kPaycheckStateChangeable
                                                                           : kPaycheckStateFixed;
  return true;
}

bool LiabilityPayment_Delete(const LiabilityPaymentModel& model) {
  // Cleared first, because the steps below report failure through this flag and one left over from
  // earlier work would look like theirs.
  ProgramFailureFlag = 0;
  if (model.stored == 0 || BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  UnpostTransactionWithCopy(model.stored, true, false);
  // The abort has to be marked before EndUpdate, so that a deletion that failed halfway is dropped
  // and not stored.
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}

// Changes the model alone; LiabilityPayment_RecordReversal does the posting. It isn't meant to run
// twice on one model, as the second run would swap the sides back.
void LiabilityPayment_PrepareReversal(LiabilityPaymentModel* model) {
  std::string memo = GetIndString(kTexts, kReversalBeforeNumber).c_str();
  memo += model->number;
  memo += GetIndString(kTexts, kReversalAfterNumber).c_str();
  memo += FormatDate(model->date, model->yearEnd ? 1 : 0).c_str();
  // The memo quotes the number of the payment being reversed, so it is built before the
  // placeholder replaces that number.
  model->memo = memo;
  model->number = ChequeNumberPlaceholder();
  // A reversal is no check: it takes the next spend number, the account's
  // checks left as they are, and is paid by the second method.
  model->cheque = false;
  model->printed = false;
  model->secondMethod = model->account != 0;
  for (std::int32_t i = 0; i < LineCount(model->liabilities); ++i) {
    std::swap(model->liabilities[i].debit, model->liabilities[i].credit);
  }
  // Negated together with the swap above, so the account line changes sides with the others and
  // the reversal balances: a credit of 500 becomes a debit of 500.
  model->amount = -model->amount;
  model->mode = kPaycheckStateReversal;
}

namespace {

// Posts the loaded lines in an update of its own, the stored payment taken
// out first when it is replaced; the first journal line, or 0 with nothing
// changed.
std::int32_t PostLoadedLines(LiabilityPaymentModel* model, bool replacing) {
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  // Removal and posting share one update, so if the new posting fails the abort covers the removal
  // as well and the stored payment stays.
  if (replacing) UnpostTransactionWithCopy(model->stored, false, false);
  std::int32_t first = 0;
  if (ProgramFailureFlag == 0) {
    TransactionLine* lines = StoredPaymentLines(*model);
    first = PostLines(model, &lines);
  }
  if (first == 0) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  // The flag is looked at again after EndUpdate, so a failure raised while the update is being
  // stored also gives 0.
  return ProgramFailureFlag != 0 ? 0 : first;
}

}  // namespace

std::int32_t LiabilityPayment_RecordReversal(LiabilityPaymentModel* model) { return PostLoadedLines(model, false); }

std::int32_t LiabilityPayment_RecordChanges(LiabilityPaymentModel* model) {
  if (model->stored == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  const std::int32_t first = PostLoadedLines(model, true);
  // The replaced payment's first line is gone, so the model moves to the new one; a later change
  // or deletion then acts on the payment now stored. On failure the old id is kept.
  if (first != 0) model->stored = first;
  return first;
}

// Builds the same lines and header a posting would use, but posts nothing and issues no number, so
// a placeholder goes into the header as it is. False when there is nothing beyond the account
// line, as with no row ticked.
bool LiabilityPayment_BuildRecap(const LiabilityPaymentModel& model, const LiabilityRows& rows) {
  TransactionLine* lines =
      model.mode == 0 ? PayLiabilities_BuildPaymentLines(model, rows) : StoredPaymentLines(model);
  const bool shown = LineCount(lines) > 1;
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  FillHeader(header, model);
  if (shown) Recap_BuildFromDocument(header, lines);
  FreeTransaction(&header, &lines);
  return shown;
}
