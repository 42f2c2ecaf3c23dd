// Services the cash-transaction windows share (see cash_services.h).
#include "banking/cash_services.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_tax_summary.h"
#include "objects/window_messages.h"
#include "windows/event_queues.h"

namespace {

// Why a window closes after a re-check: another user changed or deleted
// what it shows.
constexpr std::int16_t kRecordChangedReason = 1;
// Same value as kRecordChangedReason, so the reason does not tell the two closings apart;
// ShowCashRecheck does that by calling a different message routine for each.
constexpr std::int16_t kRecordGoneReason = 1;

constexpr std::int16_t kInvalidReferenceItem = 78;
// Shorter references are padded with zeros on the left to this width, which fixes the check value
// at indexes 14 and 15 and leaves 16 digits to weigh.
constexpr int kReferenceDigits = 18;

// Code types that carry no tax of their own: consolidated (0) and the
// non-taxable kinds.
bool TypeWithoutTax(std::int16_t type) { return type == 0 || type == 3 || type == 5 || type == 7 || type == 8; }
// TypeWithoutTax without type 0. TaxSummary_TotalTax tests for 0 itself, so a type added to one
// list has to be considered for the other.
bool TypeOutsideTotals(std::int16_t type) { return type == 3 || type == 5 || type == 7 || type == 8; }

const std::uint8_t* EntryAt(const TaxSummaryArray& summary, std::int32_t i) {
  return summary.entries + static_cast<std::size_t>(i) * kTaxLineEntrySize;
}

std::int16_t EntryCodeType(const std::uint8_t* entry) {
  return GetField<std::int16_t>(entry, tax_entry::kCodeType);
}

// The first entry with the code wins. The pointer leads into the summary's own array, so it is not
// to be freed and is good only as long as that array is; an empty summary gives null.
const std::uint8_t* EntryOfCode(const TaxSummaryArray& summary, std::int32_t taxCode) {
  for (std::int32_t i = 0; i < summary.count; ++i) {
    if (GetField<std::int32_t>(EntryAt(summary, i), tax_entry::kCode) == taxCode) return EntryAt(summary, i);
  }
  return nullptr;
}

// Whether a row account exists, takes postings and fits the currency.
bool RowAccountUsable(std::int32_t account, std::int32_t currency) {
  // A null result means nothing was taken into use, so only the path past this check releases the
  // record. The flag is copied out first because r must not be read after the release.
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return false;
  const bool detail = GetField<std::int16_t>(r, account::kHeader) == 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return detail && (!IsMultiCurrencyEnabled() || IsAccountInCurrency(account, currency, true));
}

bool JobUsable(std::int32_t job) {
  // The size asked for reaches just past the two-byte header field, the one field read here. A job
  // whose header field is not 0 is refused just like a missing one.
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, job, job::kHeader + 2);
  if (r == nullptr) return false;
  const bool usable = GetField<std::int16_t>(r, job::kHeader) == 0;
  ReleaseRecord(kRecordTypeJob, job);
  return usable;
}

}  // namespace

// With tax 10 on base 100 the ratio is 0.1 and the share 1 / 1.1, about 0.909, so an inclusive 110
// gives back a base of 100. A code the summary has no entry for gives 1, which leaves the amount
// whole.
double TaxSummary_BaseShare(const TaxSummaryArray& summary, std::int32_t taxCode) {
  if (taxCode <= 0) return 1;
  const std::uint8_t* entry = EntryOfCode(summary, taxCode);
  const std::int16_t type = entry != nullptr ? EntryCodeType(entry) : GetTaxCodeType(taxCode);
  if (TypeWithoutTax(type) || entry == nullptr) return 1;
  const double base = GetField<double>(entry, tax_entry::kBase);
  if (base == 0) return 1;
  const double ratio = GetField<double>(entry, tax_entry::kTax) / base;
  // A ratio of -1 would make the divisor zero, so it is handed back before the division; callers
  // can therefore get a negative share.
  return ratio == -1 ? ratio : 1 / (ratio + 1);
}

double TaxSummary_TotalTax(const TaxSummaryArray& summary) {
  double total = 0;
  for (std::int32_t i = 0; i < summary.count; ++i) {
    const std::uint8_t* entry = EntryAt(summary, i);
    if (EntryCodeType(entry) != 0 && !TypeOutsideTotals(EntryCodeType(entry))) {
      total += GetField<double>(entry, tax_entry::kTax);
    }
  }
  // Rounded once, on the sum: entries of 0.004 and 0.004 add up to 0.008 and give 0.01, where
  // rounding each one first would give 0.
  return RoundToDecimals(2, total);
}

// Worked case: "9601" is padded to 18 digits, its check value is 96 and the digits left end in 01.
// The last digit has weight 1, so the sum is 1 and 97 - 1 = 96 matches. An empty text becomes all
// zeros and fails, since the expected value is then 97 and the one read is 0.
bool IsValidMod97Reference(const char* text, bool alertWhenInvalid) {
  std::string digits(text);
  bool valid = digits.size() <= kReferenceDigits &&
               digits.find_first_not_of("0123456789") == std::string::npos;
  // Padding and indexing run only for texts that passed the length and digit tests; a longer text
  // would make the padding count wrap around, as sizes are unsigned.
  if (valid) {
    digits.insert(0, kReferenceDigits - digits.size(), '0');
    const std::size_t at = digits.size() - 4;
    const int check = (digits[at] - '0') * 10 + (digits[at + 1] - '0');
    digits.erase(at, 2);
    long sum = 0;
    // After the two check digits are erased 16 digits remain, weighted 16 down to 1 from the left.
    // The expected value below lies between 1 and 97, so a check value of 00 cannot pass.
    for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * static_cast<long>(16 - i);
    valid = 97 - sum % 97 == check;
  }
  if (!valid && alertWhenInvalid) AlertFromStringList(kBankingTexts, kInvalidReferenceItem);
  return valid;
}

std::int32_t CashWindow_CellEditKind(std::int32_t fieldId, std::int32_t column) {
  // Fields up to 4000 are header fields and get a kind of their own by offset, such as 161 to 31;
  // the column counts only for list cells above 4000.
  if (fieldId <= 4000) return fieldId - 130;
  switch (column) {
    case 0: return 13;
    case 2: return 15;
    case 3: return 16;
    case 4: return 17;
    case 8: return 14;
    default: return 0;
  }
}

// Undoes the list part of CashWindow_CellEditKind. Kind 13 reaches column 0 through the default,
// as does every kind without a case, so a result of 0 does not prove that the kind belongs to a
// list cell.
std::int32_t CashWindow_EditKindColumn(std::int32_t editKind) {
  switch (editKind) {
    case 14: return 8;
    case 15: return 2;
    case 16: return 3;
    case 17: return 4;
    default: return 0;
  }
}

bool Cash_RecordExists(std::int16_t recordType, std::int32_t id) {
  return id != 0 && GetKey(recordType, id) != 0;
}

std::int32_t Cash_AccountCurrency(std::int32_t account) {
  if (!IsMultiCurrencyEnabled()) return 0;
  const std::int32_t currency = GetAccountCurrency(account);
  // The local currency is folded into 0, so callers can treat 0 as nothing to look up;
  // Cash_CurrencyGone relies on this to skip such accounts.
  return IsLocalCurrency(currency) ? 0 : currency;
}

bool Cash_BankAccountUsable(std::int32_t account, std::int32_t currency) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  // With multiple currencies off both sides of the comparison are 0, whatever currency the caller
  // passes.
  return bank && IsSameCurrency(Cash_AccountCurrency(account), IsMultiCurrencyEnabled() ? currency : 0);
}

bool Cash_CurrencyGone(const TransactionLine* lines, std::int32_t currency) {
  if (!IsMultiCurrencyEnabled()) return false;
  auto gone = [](std::int32_t id) { return id != 0 && !Cash_RecordExists(kRecordTypeCurrency, id); };
  if (gone(currency)) return true;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    if (lines[i].account != 0 && gone(Cash_AccountCurrency(lines[i].account))) return true;
  }
  return false;
}

CashRowRecheck Cash_RecheckRows(TransactionLine* lines, std::int32_t currency) {
  CashRowRecheck found;
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    if (line.account != 0 && !RowAccountUsable(line.account, currency)) {
      // Only the jobs go here; the account stays in the line until the caller clears the rows
      // listed in cleared. The continue keeps a cleared row from also being reported for its job
      // or its conversion.
      DisposeAndClear(&line.jobAllocations);
      found.cleared.push_back(i);
      continue;
    }
    // Only the first allocation's job is tested, but the whole allocation list is dropped when it
    // fails. A row without an account gets this check as well.
    if (AllocationCount(line.jobAllocations) > 0 && !JobUsable(line.jobAllocations[0].target)) {
      DisposeAndClear(&line.jobAllocations);
      found.lostJob = true;
    }
    if (line.account != 0 && found.unconvertible == 0 && !IsAccountUsableForCurrencies(line.account, true)) {
      found.unconvertible = line.account;
    }
  }
  return found;
}

bool ShowCashRecheck(const CashRecheck& found, std::int16_t list, std::int32_t windowKind) {
  // Messages come before the closing item because that one closes the window. Without a closing
  // item the result is true, even when messages were shown.
  for (const CashMessage& message : found.messages) {
    const sys::CString account =
        message.account != 0 ? Account_GetNumberText(message.account, true) : sys::CString();
    AlertListStringParams(list, message.item, account.c_str(), "", "", "");
  }
  if (found.closeItem == 0) return true;
  if (found.conflict) {
    ReportWindowRecordConflict(list, found.closeItem, windowKind, kRecordChangedReason);
  } else {
    ShowOptionalListMessage(list, found.closeItem, windowKind, kRecordGoneReason);
  }
  return false;
}

// Takes over both header and lines: they are freed on success and on failure, so the caller must
// not touch them afterwards. It neither begins nor ends an update, and on failure only marks the
// current one.
std::int32_t PostCashTransaction(TransactionHeader* header, TransactionLine* lines) {
  Transaction_AssignCategories(lines, kCategoryFromSource);
  // Posting gets the address of lines and may change the pointer, so the free below works on
  // whatever it holds afterwards.
  const std::int32_t first = PostTransactionLinesForCurrentWindow(header, &lines);
  FreeTransaction(&header, &lines);
  // The failure flag counts even when a line id came back, so a partly failed posting is reported
  // as 0 and not as a usable id.
  if (first == 0 || ProgramFailureFlag != 0) {
    MarkUpdateForAbort();
    return 0;
  }
  return first;
}

bool Cash_ShownTransactionStands(std::int16_t recordType, std::int32_t recordId, bool shownChangeable,
                                 std::int16_t deletedItem, std::int16_t changedItem, CashRecheck* found) {
  // Existence is settled first, since a missing record has no changeable state to compare. This
  // path leaves conflict unset, which makes ShowCashRecheck use the plain closing message.
  if (!Cash_RecordExists(recordType, recordId)) {
    found->closeItem = deletedItem;
    return false;
  }
  if ((IsTransactionChangeable(recordType, recordId) != 0) != shownChangeable) {
    found->closeItem = changedItem;
    found->conflict = true;
    return false;
  }
  return true;
}

bool Cash_ReplaceTemplate(std::int32_t templateId, TransactionLine* lines, const std::string& memo,
                          std::int32_t category) {
  const bool saved = ReplaceRecurringTemplate(templateId, true, lines, memo, category);
  // FreeTransaction takes a header and lines together; templates have no header, so a null one
  // stands in. The lines are gone after this whether or not the save worked.
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  return saved;
}

void Cash_KeepChangesInTemplate(std::int32_t templateId, TransactionLine* lines, const std::string& memo,
                                std::int32_t category) {
  RecurringSchedule schedule;
  if (LoadRecurringSchedule(templateId, &schedule) && schedule.furtherOption) {
    Cash_ReplaceTemplate(templateId, lines, memo, category);
    // Cash_ReplaceTemplate has already freed the lines, so falling through to the free below would
    // release them twice. A schedule that cannot be loaded is treated like one without the option.
    return;
  }
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
}

bool Cash_OfferTemplate(std::int32_t sourceKind, TransactionLine* lines, const std::string& memo, DayNumber date,
                        std::int32_t category) {
  const bool any = LineCount(lines) > 1;
  if (any) OpenSaveAsRecurring(sourceKind, lines, memo, date, category, 0);
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  return any;
}

void Cash_AddRowMessage(const CashRowRecheck& rows, std::int16_t goneItem, std::int16_t jobItem,
                        std::int16_t currencyItem, CashRecheck* found) {
  // At most one message is added however many rows are affected: with rows 2 and 4 cleared and a
  // job lost, only goneItem is shown. Only the currency message carries an account to name.
  if (!rows.cleared.empty()) {
    found->messages.push_back({goneItem, 0});
  } else if (rows.lostJob) {
    found->messages.push_back({jobItem, 0});
  } else if (rows.unconvertible != 0) {
    found->messages.push_back({currencyItem, rows.unconvertible});
  }
}
