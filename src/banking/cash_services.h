// Services the Spend Money and Receive Money windows share, which sales,
// purchases and the integrity check use as well: the clearing account of
// electronic payments and the card check that goes with it, the default
// paying account, shares of a transaction's tax summary, and the check of a
// structured payment reference, and the posting step of a cash transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/tax_summary.h"
#include "objects/electronic_clearing.h"
#include "objects/record_lookup.h"
#include "objects/transaction_lines.h"

constexpr std::int16_t kBankingTexts = 1400;

// A message of a re-check: the string list item, and the account it names
// (0 for none).
struct CashMessage {
  std::int16_t item = 0;
  std::int32_t account = 0;
};

// What re-checking an entry after changes elsewhere found: the messages to
// show in order, or the item the window closes with (conflict: the entry
// no longer matches the state it is shown in).
struct CashRecheck {
  std::vector<CashMessage> messages;
  std::int16_t closeItem = 0;
  bool conflict = false;
};

// What re-checking the allocation rows (from line 1) found: the rows whose
// account is gone, a header or kept in another currency than the entry's,
// for the caller to clear (their jobs are dropped already); whether a gone
// or inactive job was dropped; the first row account kept in a currency
// that cannot be converted (no exchange account), 0 for none.
struct CashRowRecheck {
  std::vector<std::int32_t> cleared;
  bool lostJob = false;
  std::int32_t unconvertible = 0;
};
CashRowRecheck Cash_RecheckRows(TransactionLine* lines, std::int32_t currency);
// Adds the one message a row re-check calls for: a cleared row first, then
// a dropped job, then a row account that cannot be converted.
void Cash_AddRowMessage(const CashRowRecheck& rows, std::int16_t goneItem, std::int16_t jobItem,
                        std::int16_t currencyItem, CashRecheck* found);

// A recorded transaction shown in a window, checked again: gone, the window
// closes with deletedItem; changeable in the file while shown as not (or the
// other way), it closes as a conflict with changedItem. False when it closes.
bool Cash_ShownTransactionStands(std::int16_t recordType, std::int32_t recordId, bool shownChangeable,
                                 std::int16_t deletedItem, std::int16_t changedItem, CashRecheck* found);

// Writes the lines and the category (0 none) over the recurring template
// being edited, and frees them; false when the template was not saved.
bool Cash_ReplaceTemplate(std::int32_t templateId, TransactionLine* lines, const std::string& memo,
                          std::int32_t category);
// A template marked to keep the changes made while using it takes the
// lines and the category of the transaction made from it; the lines are
// freed either way.
void Cash_KeepChangesInTemplate(std::int32_t templateId, TransactionLine* lines, const std::string& memo,
                                std::int32_t category);
// Opens Save as Recurring on the lines and the category (0 none) when the
// lines hold a row besides the bank line, and frees them; false when there
// was nothing to save.
bool Cash_OfferTemplate(std::int32_t sourceKind, TransactionLine* lines, const std::string& memo, DayNumber date,
                        std::int32_t category);

bool Cash_RecordExists(std::int16_t recordType, std::int32_t id);
// The currency an account is kept in while multiple currencies are on, 0
// for the local one.
std::int32_t Cash_AccountCurrency(std::int32_t account);
// A bank account kept in the currency (any while multiple currencies are
// off).
bool Cash_BankAccountUsable(std::int32_t account, std::int32_t currency);
// Whether the entry's currency, or that of an account of its lines, no
// longer exists.
bool Cash_CurrencyGone(const TransactionLine* lines, std::int32_t currency);

// Shows what a re-check found for the open window of the kind, with texts
// of the list: each message as an alert naming its account, then the
// closing message, which closes the window. False when it closes.
bool ShowCashRecheck(const CashRecheck& found, std::int16_t list, std::int32_t windowKind);

// Posts the lines under the header, each line taking the category of its
// own source, frees both, and marks the update for abort when nothing was written or
// the failure flag is set. Gives the first journal line's id, or 0.
std::int32_t PostCashTransaction(TransactionHeader* header, TransactionLine* lines);

// The share of a tax-inclusive amount that is the base for the entry of
// the tax code: 1 / (1 + tax / base); 1 for no code, a code without tax or
// a zero base; a ratio of exactly -1 is given back as it is.
double TaxSummary_BaseShare(const TaxSummaryArray& summary, std::int32_t taxCode);
// The tax of the entries whose codes carry tax, rounded to cents.
double TaxSummary_TotalTax(const TaxSummaryArray& summary);

// Whether a structured payment reference (up to 18 digits with a two-digit
// check value four places from its end) passes its mod-97 check; an invalid
// one alerts when asked.
bool IsValidMod97Reference(const char* text, bool alertWhenInvalid);

// The edit kind of a field of the cash windows and the list column of an
// edit kind.
std::int32_t CashWindow_CellEditKind(std::int32_t fieldId, std::int32_t column);
std::int32_t CashWindow_EditKindColumn(std::int32_t editKind);
