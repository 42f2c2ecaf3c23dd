// Journal line and document amounts (see transaction_amounts.h).
#include "objects/transaction_amounts.h"

#include <cstring>

#include "core/number_format.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"

namespace {

// The line after this one in its set when it is an exchange line: its
// amount and flags; false otherwise.
bool FollowingExchangeLine(const std::uint8_t* line, double* amount, std::uint32_t* flags) {
  std::uint8_t prefix[8];
  std::memcpy(prefix, line + journal::kSetId, 4);
  PutField<std::int32_t>(prefix, 4, GetField<std::int32_t>(line, journal::kLineNumber) + 1);
  const std::int32_t next = FindRecordId(kRecordTypeJournal, journal::kIndexSet, prefix, 8, kRelationEqual);
  const std::uint8_t* r = next != 0 ? UseRecordAtLeast(kRecordTypeJournal, next, journal::kSize) : nullptr;
  if (r == nullptr) return false;
  *amount = GetField<double>(r, journal::kAmount);
  *flags = journal::Flags(r);
  // Amount and flags are copied out before the release. They are filled even when the line found
  // is no exchange line, so callers must go by the result.
  ReleaseRecord(kRecordTypeJournal, next);
  return (*flags & journal::kExchangeLine) != 0;
}

}  // namespace

double JournalLine_GetAmount(std::int32_t lineId, sys::CString* text, bool combine) {
  std::int32_t held = text != nullptr ? GetRecordTransactionCurrencyId(kRecordTypeJournal, lineId) : 0;
  double amount = 0;
  const std::uint8_t* r = lineId > 0 ? UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize) : nullptr;
  if (r != nullptr) {
    amount = GetField<double>(r, journal::kAmount);
    const std::uint32_t flags = journal::Flags(r);
    if (combine) {
      // Without a text the currency record was not looked up above, yet it decides whether the
      // line may be combined.
      if (text == nullptr) held = GetField<std::int32_t>(r, journal::kCurrencyRecord);
      double nextAmount = 0;
      std::uint32_t nextFlags = 0;
      // A line without a currency record, or one that is itself an exchange line, keeps its own
      // amount.
      if (held != 0 && (flags & journal::kExchangeLine) == 0 && FollowingExchangeLine(r, &nextAmount, &nextFlags)) {
        // The sides differ when exactly one line has the credit flag: 100.00 with 25.00 on the
        // other side gives 75.00, on the same side 125.00.
        const bool otherSide = ((flags ^ nextFlags) & journal::kCredit) != 0;
        amount = RoundToDecimals(2, amount + (otherSide ? -nextAmount : nextAmount));
        // The sum is in local currency, so clearing this makes the text below use the local
        // format.
        held = 0;
      }
    }
    ReleaseRecord(kRecordTypeJournal, lineId);
  }
  if (text != nullptr) {
    const std::int32_t currency = held != 0 ? GetRecordCurrency(kRecordTypeTransactionCurrency, held, true) : 0;
    *text = FormatValueByFormat(amount, currency, 0);
  }
  return amount;
}

double JournalLine_GetAmountValue(std::int32_t lineId, bool combine) {
  return JournalLine_GetAmount(lineId, nullptr, combine);
}

double Document_GetAmount(std::int32_t documentId, sys::CString* text, bool toLocal) {
  // The size asked for reaches just past the 8-byte amount, so a shorter record is treated like a
  // missing one.
  const std::uint8_t* r = documentId > 0 ? UseRecordAtLeast(kRecordTypeDocument, documentId, document::kAmountDue + 8)
                                         : nullptr;
  // An unusable document still fills the text, with a zero in the local format.
  if (r == nullptr) {
    if (text != nullptr) *text = FormatValueByFormat(0, 0, 0);
    return 0;
  }
  double amount = GetField<double>(r, document::kAmountDue);
  ReleaseRecord(kRecordTypeDocument, documentId);
  const std::int32_t held = GetRecordTransactionCurrencyId(kRecordTypeDocument, documentId);
  std::int32_t currency = held != 0 ? GetRecordCurrency(kRecordTypeTransactionCurrency, held, true) : 0;
  if (toLocal && held != 0) {
    TransactionCurrency converted;
    TransactionCurrency_Construct(&converted, held);
    // An amount of 100.00 at a rate of 1.25 becomes 125.00, and currency 0 then gives it the local
    // format.
    amount = TransactionCurrency_ApplyRate(converted, amount, 2);
    currency = 0;
  }
  if (text != nullptr) *text = FormatValueByFormat(amount, currency, 0);
  return amount;
}
