// Bank account details: loading from a card or a deposit split record,
// storing to an employee card, validation, packing and the deposit split
// record of a paycheck.
#include "objects/bank_details.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "data/text_records.h"
#include "data/tax_summary.h"

namespace {

// Card record fields.
constexpr int kCardFlags = card::kFlags;
constexpr int kCardAccountCount = card::kBankAccountCount;
constexpr std::uint32_t kCardFlagA = 1u << 12;
// An account's type: bit 16 + n of the card's flags for account n.
constexpr int kCardAccountTypeBit = 16;
constexpr std::uint32_t kCardBit19 = 1u << 19;
constexpr std::uint32_t kCardBit20 = 1u << 20;
constexpr std::int32_t kFieldCardWhole = 5775;
constexpr std::int16_t kCardTextItem = 4;
// Where an employee's accounts keep their texts: the first in the card's
// main text record, where the card window edits it, the second and third in
// the card's bank text record; the items of the branch code, account number
// and account name.
struct CardAccountTexts {
  int textOffset;
  std::int16_t items[3];
};
constexpr CardAccountTexts kCardAccounts[3] = {
    {card::kMainText, {8, 9, 10}},
    {card::kBankDetails, {10, 11, 12}},
    {card::kBankDetails, {13, 14, 15}},
};
// The card keeps the shares of the first two accounts; the last account in
// use takes the rest.
constexpr std::int32_t kCardShares = 2;

// Deposit split record (type 37, kind 210).
constexpr std::int16_t kDepositKind = 210;
constexpr int kDepositCard = 16;
constexpr int kDepositFlags = 56;
constexpr int kDepositText = 60;
constexpr int kDepositValues = 64;
constexpr int kDepositAmounts = 88;
constexpr int kDepositLine = 112;
constexpr int kDepositCount = 116;
constexpr int kDepositKinds = 118;
constexpr std::int32_t kDepositSize = 128;
constexpr std::uint32_t kDepositFlagBit = 1u << 4;
constexpr std::int32_t kFieldDepositWhole = 19425;
// Text items of entry n: branch code, account number, account name.
constexpr std::int16_t kDepositItems[3][3] = {{2, 3, 4}, {7, 8, 9}, {10, 11, 12}};

// Packed layout.
constexpr int kPackAmounts = 0;
constexpr int kPackValues = 24;
constexpr int kPackBranch = 48;
constexpr int kPackNumber = 816;
constexpr int kPackName = 1584;
constexpr int kPackFurther = 2352;
constexpr int kPackKinds = 3376;
constexpr int kPackCount = 3382;
constexpr int kPackDeposit = 3384;
constexpr int kPackText = 256;

void PutText(std::uint8_t* bytes, int offset, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), kPackText - 1);
  std::memcpy(bytes + offset, text.data(), n);
}

std::string GetText(const std::uint8_t* bytes, int offset) {
  const char* text = reinterpret_cast<const char*>(bytes + offset);
  return std::string(text, strnlen(text, kPackText - 1));
}

}  // namespace

void BankAccountEntry_Reset(BankAccountEntry* entry) {
  entry->branchCode.clear();
  entry->accountName.clear();
  entry->accountNumber.clear();
  entry->cardText.clear();
  for (std::string& s : entry->further) s.clear();
  entry->last.clear();
  entry->cardFlagA = 0;
  entry->depositFlag = 0;
  entry->splitValue = 0;
  entry->amount = 0;
  entry->splitKind = kSplitRemainder;
}

std::int32_t BankDetails::LoadFromCard(std::int32_t card, double amount) {
  cardId = card;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
  if (r == nullptr) {
    cardId = 0;
    return 0;
  }
  for (BankAccountEntry& e : entries) BankAccountEntry_Reset(&e);
  employee = RecordImageKind(r) == kKindEmployeeCard ? 1 : 0;
  const std::uint32_t flags = GetField<std::uint32_t>(r, kCardFlags);
  BankAccountEntry& first = entries[0];
  first.amount = amount;
  if (employee != 0) {
    count = std::clamp<std::int32_t>(GetField<std::int16_t>(r, kCardAccountCount), 0, 3);
    for (std::int32_t n = 0; n < count; ++n) LoadCardAccount(r, n);
    if (count > 0) SetAccountShares(r);
  } else {
    count = 1;
    LoadCardAccount(r, 0);
    first.cardFlagA = (flags & kCardFlagA) != 0 ? 1 : 0;
    first.cardText = GetType2Text(kCardTextItem, GetField<std::int32_t>(r, card::kMainText)).c_str();
  }
  ReleaseRecord(kRecordTypeCard, card);
  return 1;
}

void BankDetails::LoadCardAccount(const std::uint8_t* cardRecord, std::int32_t n) {
  const CardAccountTexts& where = kCardAccounts[n];
  const std::int32_t text = GetField<std::int32_t>(cardRecord, where.textOffset);
  BankAccountEntry& e = entries[n];
  e.branchCode = GetType2Text(where.items[0], text).c_str();
  e.accountNumber = GetType2Text(where.items[1], text).c_str();
  e.accountName = GetType2Text(where.items[2], text).c_str();
  e.depositFlag = (GetField<std::uint32_t>(cardRecord, kCardFlags) & (1u << (kCardAccountTypeBit + n))) != 0 ? 1 : 0;
}

void BankDetails::SetAccountShares(const std::uint8_t* cardRecord) {
  SetAccountCount(count);
  if (count == 1) return;
  for (std::int32_t n = 0; n < kCardShares; ++n) {
    entries[n].splitValue = GetField<double>(cardRecord, card::kPaymentSplit + 8 * n);
    entries[n].splitKind = GetField<std::int16_t>(cardRecord, card::kPaymentSplitKind + 2 * n);
  }
  entries[count - 1].splitValue = 0;
  entries[count - 1].splitKind = kSplitRemainder;
}

std::int32_t BankDetails::LoadFromDepositRecord(std::int32_t recordId, double totalValue) {
  cardId = 0;
  employee = 1;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeBankDetails, recordId, kDepositSize);
  if (r == nullptr) return 1;
  cardId = GetField<std::int32_t>(r, kDepositCard);
  count = GetField<std::int16_t>(r, kDepositCount);
  std::int32_t text = GetField<std::int32_t>(r, kDepositText);
  for (std::int32_t n = 0; n < count && n < 3; ++n) {
    BankAccountEntry& e = entries[n];
    e.branchCode = GetType2Text(kDepositItems[n][0], text).c_str();
    e.accountNumber = GetType2Text(kDepositItems[n][1], text).c_str();
    e.accountName = GetType2Text(kDepositItems[n][2], text).c_str();
    e.splitValue = GetField<double>(r, kDepositValues + 8 * n);
    e.splitKind = GetField<std::int16_t>(r, kDepositKinds + 2 * n);
    if (n == 0) e.depositFlag = (GetField<std::uint32_t>(r, kDepositFlags) & kDepositFlagBit) != 0 ? 1 : 0;
    if (n > 0) e.amount = GetField<double>(r, kDepositAmounts + 8 * n);
  }
  ReleaseRecord(kRecordTypeBankDetails, recordId);
  if (totalValue != 0) SetTotal(totalValue);
  return 1;
}

std::int32_t BankDetails::SaveToCard() {
  if (employee == 0) return 0;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, cardId, card::kRecordLength);
  if (r == nullptr) return 0;
  std::uint32_t flags = (GetField<std::uint32_t>(r, kCardFlags) & ~kCardBit19) | kCardBit20;
  for (std::int32_t n = 0; n < 3; ++n) {
    const std::uint32_t type = 1u << (kCardAccountTypeBit + n);
    flags = n < count && entries[n].depositFlag == 1 ? (flags | type) : (flags & ~type);
  }
  PutField<std::uint32_t>(r, kCardFlags, flags);
  PutField<std::int16_t>(r, kCardAccountCount, static_cast<std::int16_t>(count));
  for (std::int32_t n = 0; n < 3; ++n) SaveCardAccount(r, n);
  for (std::int32_t n = 0; n < kCardShares; ++n) {
    PutField<double>(r, card::kPaymentSplit + 8 * n, n < count ? entries[n].splitValue : 0);
    PutField<std::int16_t>(r, card::kPaymentSplitKind + 2 * n,
                           static_cast<std::int16_t>(n < count ? entries[n].splitKind : kSplitRemainder));
  }
  MarkRecordChanged(kFieldCardWhole, cardId);
  ReleaseRecord(kRecordTypeCard, cardId);
  return 1;
}

// Account n's texts onto the card; an account not in use is emptied.
void BankDetails::SaveCardAccount(std::uint8_t* cardRecord, std::int32_t n) const {
  const CardAccountTexts& where = kCardAccounts[n];
  const bool used = n < count;
  const BankAccountEntry& e = entries[n];
  const std::string texts[3] = {used ? e.branchCode : "", used ? e.accountNumber : "", used ? e.accountName : ""};
  std::int32_t text = GetField<std::int32_t>(cardRecord, where.textOffset);
  for (int k = 0; k < 3; ++k) text = SetType2Text(where.items[k], kRecordTypeCard, cardId, text, texts[k].c_str());
  PutField<std::int32_t>(cardRecord, where.textOffset, text);
}

std::int32_t BankDetails::Validate() const {
  for (std::int32_t n = 0; n < count && n < 3; ++n) {
    if (entries[n].branchCode.empty()) return n + 1;
    if (entries[n].accountNumber.empty()) return n + 4;
  }
  if (count < 1 || count > 3) return 0;
  auto overPercent = [](const BankAccountEntry& e) { return e.splitKind == kSplitPercentage && e.splitValue > 100; };
  if (overPercent(entries[0])) return 10;
  if (count >= 2) {
    if (overPercent(entries[1])) return 11;
    if (TotalPercent(-1) > 100) return 10;
  }
  return 0;
}

void BankDetails::SetAccountCount(std::int32_t newCount) {
  if (newCount < 1 || newCount > 3) return;
  count = newCount;
  if (newCount == 1) {
    entries[0].splitValue = 100.0;
    entries[0].splitKind = kSplitPercentage;
  } else if (newCount == 2) {
    entries[1].splitValue = 0;
    entries[1].splitKind = kSplitRemainder;
  } else {
    entries[1].splitValue = 0;
    entries[1].splitKind = kSplitPercentage;
    entries[2].splitValue = 0;
    entries[2].splitKind = kSplitRemainder;
  }
}

double BankDetails::TotalPercent(std::int32_t skip) const {
  double sum = 0;
  for (std::int32_t n = 0; n < 3; ++n) {
    if (n != skip && entries[n].splitKind == kSplitPercentage) sum = RoundToDecimals(2, sum + entries[n].splitValue);
  }
  return sum;
}

void BankDetails::SetTotal(double value) {
  total = value;
  entries[0].amount = std::fabs(value);
}

void BankDetails::Pack(PackedBankDetails* packed) const {
  if (packed == nullptr) return;
  std::uint8_t* b = packed->bytes;
  std::memset(b, 0, kPackedBankDetailsSize);
  for (int n = 0; n < 3; ++n) {
    const BankAccountEntry& e = entries[n];
    PutField<double>(b, kPackAmounts + 8 * n, e.amount);
    PutField<double>(b, kPackValues + 8 * n, e.splitValue);
    PutText(b, kPackBranch + kPackText * n, e.branchCode);
    PutText(b, kPackNumber + kPackText * n, e.accountNumber);
    PutText(b, kPackName + kPackText * n, e.accountName);
    PutField<std::int16_t>(b, kPackKinds + 2 * n, static_cast<std::int16_t>(e.splitKind));
  }
  for (int i = 0; i < 4; ++i) PutText(b, kPackFurther + kPackText * i, entries[0].further[i]);
  PutField<std::int16_t>(b, kPackCount, static_cast<std::int16_t>(count));
  PutField<std::int16_t>(b, kPackDeposit, static_cast<std::int16_t>(entries[0].depositFlag == 1 ? 1 : 0));
}

const BankAccountEntry& BankDetails::GetEntry(std::int32_t n) const { return entries[n >= 0 && n < 3 ? n : 0]; }

void BankDetails::ForgetMissingCard() {
  if (UseRecord(kRecordTypeCard, cardId) == nullptr) {
    cardId = 0;
    return;
  }
  ReleaseRecord(kRecordTypeCard, cardId);
}

std::int32_t DepositSplitRecord_Save(const PackedBankDetails* packed, const std::uint8_t* journalLine,
                                     bool updateExisting) {
  if (packed == nullptr) return 0;
  const std::uint8_t* b = packed->bytes;
  std::int16_t count = GetField<std::int16_t>(b, kPackCount);
  if (count < 1) return 0;
  std::int32_t lineId = RecordImageId(journalLine);
  std::int32_t id = 0;
  if (updateExisting) {
    id = GetField<std::int32_t>(journalLine, journal::kDepositSplit);
  }
  if (id == 0) NewRecord(kRecordTypeBankDetails, kDepositKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeBankDetails, id, kDepositSize);
  if (r == nullptr) return id;
  PutField<std::int32_t>(r, kDepositLine, lineId);
  PutField<std::int32_t>(r, kDepositCard, GetField<std::int32_t>(journalLine, journal::kCard));
  PutField<std::int16_t>(r, kDepositCount, count);
  std::uint32_t flags = GetField<std::uint32_t>(r, kDepositFlags);
  flags = GetField<std::int16_t>(b, kPackDeposit) != 0 ? (flags | kDepositFlagBit) : (flags & ~kDepositFlagBit);
  PutField<std::uint32_t>(r, kDepositFlags, flags);
  std::int32_t text = GetField<std::int32_t>(r, kDepositText);
  for (int n = 0; n < count && n < 3; ++n) {
    PutField<double>(r, kDepositValues + 8 * n, GetField<double>(b, kPackValues + 8 * n));
    PutField<double>(r, kDepositAmounts + 8 * n, GetField<double>(b, kPackAmounts + 8 * n));
    PutField<std::int16_t>(r, kDepositKinds + 2 * n, GetField<std::int16_t>(b, kPackKinds + 2 * n));
    const std::string texts[3] = {GetText(b, kPackBranch + kPackText * n), GetText(b, kPackNumber + kPackText * n),
                                  GetText(b, kPackName + kPackText * n)};
    for (int k = 0; k < 3; ++k) {
      text = SetType2Text(kDepositItems[n][k], kRecordTypeBankDetails, id, text, texts[k].c_str());
    }
  }
  PutField<std::int32_t>(r, kDepositText, text);
  MarkRecordChanged(kFieldDepositWhole, id);
  ReleaseRecord(kRecordTypeBankDetails, id);
  return id;
}

void DepositSplitRecord_Delete(std::int32_t recordId) {
  if (recordId == 0) return;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeBankDetails, recordId, kDepositSize)) {
    std::int32_t text = GetField<std::int32_t>(r, kDepositText);
    if (text != 0) DeleteRecord(kRecordTypeText2, text);
    ReleaseRecord(kRecordTypeBankDetails, recordId);
  }
  DeleteRecord(kRecordTypeBankDetails, recordId);
}
