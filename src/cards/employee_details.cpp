// An employee card's personal details and bank accounts; see
// employee_details.h.
#include "cards/employee_details.h"

#include <algorithm>
#include <cstring>

#include "cards/card_fields.h"
#include "cards/employee_termination.h"
#include "cards/payment_details.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

// Reads and stores an employee card's personal and bank values, one value per call. The usual
// store hands a small change function to ChangeEmployeeCard, which opens the update, takes the
// card, checks that it is an employee's, runs the change, then releases the card and ends the
// update; the change returns false when the stored value is already the new one. Bank texts are
// spread over two text records, and the kBankAccounts table says where each item lies. The count
// of bank accounts governs the rest: lowering it empties the accounts dropped, and the problem
// finders look at counted accounts only.
constexpr std::int32_t kFieldBirthDate = card::FieldId(63);
constexpr std::int32_t kFieldStartDate = card::FieldId(64);
constexpr std::int32_t kFieldTaxId = card::FieldId(71);
constexpr std::int32_t kFieldPaymentKind = card::FieldId(402);
constexpr std::int32_t kFieldBankCount = card::FieldId(400);
constexpr std::int32_t kFieldDelivery = card::FieldId(413);
constexpr std::int32_t kFieldDeliveryEmail = card::FieldId(414);
constexpr std::int16_t kItemTaxId = 7;
constexpr std::int16_t kItemDeliveryEmail = 2;
constexpr std::int16_t kAddressEmail = 12;
// Bits 16, 17 and 18 of the card's flags belong to bank accounts 0, 1 and 2; a set bit means
// savings.
constexpr int kFirstAccountTypeBit = 16;

// Where each bank account keeps its texts: the first in the main text
// record, the second and third in the bank-details text record; the item
// of the routing number, account number and account name, and their
// record field ids.
struct BankAccountItems {
  // An item number means nothing without this: item 10 is the first account's name in the main
  // text record and the second account's routing number in the other.
  bool mainText;
  // Both arrays are indexed by BankItem, so their order must stay routing, number, name.
  std::int16_t item[3];
  std::int32_t field[3];
};
constexpr BankAccountItems kBankAccounts[kMostBankAccounts] = {
    {true, {8, 9, 10}, {5886, 5866, 5887}},
    {false, {10, 11, 12}, {6158, 6161, 6164}},
    {false, {13, 14, 15}, {6159, 6162, 6165}},
};

bool IsEmployee(const std::uint8_t* card) { return CardRecord_GetType(card) == card::kEmployee; }

// Runs a change of an employee card inside one update; false when the
// update or the card could not be had, or nothing changed.
template <typename Change>
bool ChangeEmployeeCard(std::int32_t cardId, Change change) {
  // This return leaves no update open; past it, EndUpdate is reached also when the card cannot be
  // had or is not an employee's.
  if (cardId <= 0 || BeginUpdate() == 0) return false;
  std::uint8_t* card = UseCard(cardId);
  bool done = false;
  if (card != nullptr) {
    done = IsEmployee(card) && change(card);
    ReleaseCard(cardId);
  }
  EndUpdate();
  return done;
}

// The termination date falls to the default branch. Employee_GetDate is what needs it, as the
// store of that date returns before it asks for an offset.
int DateOffset(EmployeeDate which) {
  switch (which) {
    case EmployeeDate::kBirth: return card::kDate324;
    case EmployeeDate::kStart: return card::kDate328;
    default: return card::kTermination;
  }
}

void StoreBankText(std::uint8_t* card, std::int32_t account, BankItem what, const char* text) {
  const BankAccountItems& a = kBankAccounts[account];
  const auto i = static_cast<int>(what);
  if (a.mainText) {
    Card_SetTextItem(card, a.item[i], a.field[i], text);
  } else {
    Card_SetBankDetailItem(card, a.item[i], a.field[i], text);
  }
}

}  // namespace

std::int32_t Employee_GetDate(std::int32_t card, EmployeeDate which) {
  // A card of another type gives 0, which the caller cannot tell from an employee without the
  // date.
  return Card_GetType(card) == card::kEmployee ? Card_GetLong(card, DateOffset(which)) : 0;
}

bool Employee_StoreDate(std::int32_t cardId, EmployeeDate which, std::int32_t date) {
  if (which == EmployeeDate::kTermination) {
    // The termination is stored as a whole, so it is loaded first and its other values travel
    // along with the new date.
    EmployeeTermination edited;
    if (!EmployeeTermination_Load(cardId, &edited) || edited.date == date) return false;
    // Writing 0 straight into the date would leave the reason and notes of the termination behind.
    if (date == 0) {
      EmployeeTermination_ClearDate(&edited);
    } else {
      edited.date = date;
    }
    return EmployeeTermination_Store(cardId, edited);
  }
  // Day numbers compare as plain counts: if today is 1000, a birth date of 1000 is dropped and 999
  // is stored. A date of 0 passes, so the birth date can be cleared.
  if (which == EmployeeDate::kBirth && static_cast<DayNumber>(date) >= TodayDayNumber) return false;
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    const int offset = DateOffset(which);
    if (GetField<std::int32_t>(card, offset) == date) return false;
    PutField<std::int32_t>(card, offset, date);
    MarkRecordChanged(which == EmployeeDate::kBirth ? kFieldBirthDate : kFieldStartDate, cardId);
    return true;
  });
}

bool Employee_StoreTaxId(std::int32_t cardId, const char* text) {
  if (std::strlen(text) > static_cast<std::size_t>(kTaxIdLength)) {
    ProgramFailureFlag = 1;
    return false;
  }
  return ChangeEmployeeCard(cardId,
                            [text](std::uint8_t* card) { return Card_SetTextItem(card, kItemTaxId, kFieldTaxId, text); });
}

std::int32_t Employee_GetClassification(std::int32_t card) { return Card_GetLong(card, card::kLink396); }

bool Employee_StoreClassification(std::int32_t cardId, std::int32_t classification) {
  // Card_SetLink396 takes the card's id and not its record, so the update is opened here. The
  // comparison stands before BeginUpdate, so an unchanged value starts no update.
  if (cardId <= 0 || Employee_GetClassification(cardId) == classification || BeginUpdate() == 0) return false;
  Card_SetLink396(cardId, classification);
  EndUpdate();
  return true;
}

std::int16_t Employee_GetDelivery(std::int32_t card) { return Card_GetShort(card, card::kDelivery); }

bool Employee_SetDelivery(std::int32_t cardId, std::int16_t delivery) {
  // Fetched ahead of the update, and used only when the slips are to be e-mailed and have no
  // address of their own.
  const sys::CString email = Card_GetAddressText(cardId, 1, kAddressEmail);
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    if (GetField<std::int16_t>(card, card::kDelivery) == delivery) return false;
    PutField<std::int16_t>(card, card::kDelivery, delivery);
    MarkRecordChanged(kFieldDelivery, cardId);
    // Deliveries 1 and 2 both send e-mail. An address already given is kept; when the card has no
    // e-mail address either, the field stays empty and Employee_LacksSlipAddress reports it.
    const bool emailed = delivery == 1 || delivery == 2;
    const std::int32_t second = GetField<std::int32_t>(card, card::kSecondText);
    if (emailed && GetType2Text(kItemDeliveryEmail, second).IsEmpty() && !email.IsEmpty()) {
      Card_SetSecondTextItem(card, kItemDeliveryEmail, kFieldDeliveryEmail, email.c_str());
    }
    return true;
  });
}

sys::CString Employee_GetDeliveryEmail(std::int32_t card) {
  return GetType2Text(kItemDeliveryEmail, Card_GetLong(card, card::kSecondText));
}

bool Employee_StoreDeliveryEmail(std::int32_t cardId, const char* text) {
  return ChangeEmployeeCard(cardId, [text](std::uint8_t* card) {
    return Card_SetSecondTextItem(card, kItemDeliveryEmail, kFieldDeliveryEmail, text);
  });
}

bool Employee_SetPaymentKind(std::int32_t cardId, std::int32_t kind) {
  if (kind < 0 || kind >= kEmployeePayKindCount) return false;
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    const auto flags = GetField<std::uint32_t>(card, card::kFlags);
    // The kind takes two bits of flags that hold other things too, so only those two are cut out
    // and replaced. Going from check to electronic turns them from 01 into 10.
    const std::uint32_t mask = 3u << card::kPaymentKindShift;
    if (((flags & mask) >> card::kPaymentKindShift) == static_cast<std::uint32_t>(kind)) return false;
    PutField<std::uint32_t>(card, card::kFlags,
                            (flags & ~mask) | (static_cast<std::uint32_t>(kind) << card::kPaymentKindShift));
    MarkRecordChanged(kFieldPaymentKind, cardId);
    // A change to cash or check drops the accounts with their texts, so a later return to
    // electronic pay does not bring the old bank details back.
    Card_SetBankCount(card, kind == kElectronicPay ? 1 : 0);
    return true;
  });
}

void Card_SetBankCount(std::uint8_t* card, std::int16_t count) {
  const std::int16_t old = GetField<std::int16_t>(card, card::kBankAccountCount);
  if (old == count || count < 0 || count > kMostBankAccounts) return;
  PutField<std::int16_t>(card, card::kBankAccountCount, count);
  // The caller hands over the record alone, so its id is taken from the record itself.
  MarkRecordChanged(kFieldBankCount, RecordImageId(card));
  // The accounts no longer counted lose their texts.
  for (std::int32_t account = count; account < old; ++account) {
    for (BankItem what : {BankItem::kRouting, BankItem::kNumber, BankItem::kName}) {
      StoreBankText(card, account, what, "");
    }
  }
}

bool Employee_StoreBankCount(std::int32_t cardId, std::int16_t count) {
  // Zero is refused here although Card_SetBankCount takes it: the last account goes when the
  // payment kind changes.
  if (count < 1 || count > kMostBankAccounts) return false;
  return ChangeEmployeeCard(cardId, [count](std::uint8_t* card) {
    // Card_SetBankCount returns nothing, so an unchanged count has to be found here to be reported
    // as no change.
    if (GetField<std::int16_t>(card, card::kBankAccountCount) == count) return false;
    Card_SetBankCount(card, count);
    return true;
  });
}

sys::CString Employee_GetBankItem(std::int32_t card, std::int32_t account, BankItem what) {
  if (account < 0 || account >= kMostBankAccounts) return sys::CString();
  const BankAccountItems& a = kBankAccounts[account];
  const std::int32_t text = Card_GetLong(card, a.mainText ? card::kMainText : card::kBankDetails);
  return GetType2Text(a.item[static_cast<int>(what)], text);
}

bool Employee_StoreBankItem(std::int32_t cardId, std::int32_t account, BankItem what, const char* text) {
  if (account < 0 || account >= kMostBankAccounts) return false;
  // An empty routing number passes without the check, so that it can be cleared;
  // Employee_BankProblemField reports the gap later.
  if (what == BankItem::kRouting && text[0] != '\0' && !CheckRoutingNumber(text)) return false;
  if (Employee_GetBankItem(cardId, account, what) == text) return false;
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    // An account beyond the count takes no text, which keeps hidden bank details from building up
    // on the card.
    if (account >= GetField<std::int16_t>(card, card::kBankAccountCount)) return false;
    StoreBankText(card, account, what, text);
    return true;
  });
}

bool Employee_IsSavingsAccount(std::int32_t card, std::int32_t account) {
  return account >= 0 && account < kMostBankAccounts && Card_GetFlagBit(card, account) != 0;
}

bool Employee_SetSavingsAccount(std::int32_t cardId, std::int32_t account, bool savings) {
  if (account < 0 || account >= kMostBankAccounts) return false;
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    const auto flags = GetField<std::uint32_t>(card, card::kFlags);
    const std::uint32_t bit = 1u << (kFirstAccountTypeBit + account);
    if (((flags & bit) != 0) == savings) return false;
    PutField<std::uint32_t>(card, card::kFlags, savings ? flags | bit : flags & ~bit);
    return true;
  });
}

bool Employee_StorePaymentSplit(std::int32_t cardId, std::int32_t i, double value) {
  // The share is checked before the update starts, so the message of a refused one does not hold
  // the lock.
  if (i < 0 || i > 1 || !CheckPaymentSplit(cardId, i, value) || Card_GetPaymentSplit(cardId, i) == value) return false;
  // The setter works by card id, so the record goes unused; ChangeEmployeeCard still provides the
  // update and the employee check.
  return ChangeEmployeeCard(cardId, [&](std::uint8_t*) {
    Card_SetPaymentSplit(cardId, i, value);
    return true;
  });
}

bool Employee_SetSplitKind(std::int32_t cardId, std::int32_t i, std::int16_t kind) {
  if (i < 0 || i > 1) return false;
  return ChangeEmployeeCard(cardId, [&](std::uint8_t* card) {
    // The two kinds are 16-bit values in a row, hence the step of 2; their fields are 380 and 381.
    const int offset = card::kPaymentSplitKind + 2 * i;
    if (GetField<std::int16_t>(card, offset) == kind) return false;
    PutField<std::int16_t>(card, offset, kind);
    MarkRecordChanged(card::FieldId(380 + i), cardId);
    return true;
  });
}

std::int32_t Employee_SplitProblemField(std::int32_t card) {
  // Only the shares of accounts before the last counted are open to mend.
  constexpr std::int32_t kShareFields[] = {190, 197};
  // Three accounts give two shares to look at, two accounts give one, and with one account or none
  // the loop does not run.
  const std::int32_t shares = std::min<std::int32_t>(2, Card_GetShort(card, card::kBankAccountCount) - 1);
  double total = 0.0;
  for (std::int32_t i = 0; i < shares; ++i) {
    if (Card_GetPaymentSplitKind(card, i) != 0) continue;
    const double share = Card_GetPaymentSplit(card, i);
    // Rounding after each addition keeps a tiny binary remainder from lifting shares that add up
    // to 100 above it.
    total = RoundToDecimals(2, total + share);
    if (share > 100.0) return kShareFields[i];
  }
  // A single share over 100 has returned its own field by now, so an excess here comes from both
  // together: 60 and 50 make 110 and give field 190.
  return total > 100.0 ? kShareFields[0] : 0;
}

std::int32_t Employee_BankProblemField(std::int32_t card) {
  // The routing number and then the account number of each counted account.
  constexpr std::int32_t kFirstFields[] = {186, 193, 202};
  const std::int32_t count = std::min<std::int32_t>(kMostBankAccounts, Card_GetShort(card, card::kBankAccountCount));
  // The accounts are taken in order, routing number before account number, so the first gap is the
  // one reported: for the second account 193 + 1 is 194 and 193 + 2 is 195.
  for (std::int32_t account = 0; account < count; ++account) {
    if (Employee_GetBankItem(card, account, BankItem::kRouting).IsEmpty()) return kFirstFields[account] + 1;
    if (Employee_GetBankItem(card, account, BankItem::kNumber).IsEmpty()) return kFirstFields[account] + 2;
  }
  // The shares are looked at only once the counted accounts are filled in.
  return Employee_SplitProblemField(card);
}

bool Employee_LacksSlipAddress(std::int32_t card) {
  const std::int16_t delivery = Employee_GetDelivery(card);
  return (delivery == 1 || delivery == 2) && Employee_GetDeliveryEmail(card).IsEmpty();
}
