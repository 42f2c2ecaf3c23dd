// Currency records (record type 34): the record object that reads and writes
// one currency with the checks each field needs, and the small questions the
// rest of the program asks about currencies (is it local, its code, its rate,
// which currency has a code).
//
// Failure policy: a setter returns false and leaves an error code in the
// object's reporter (string list 5200, message 38 + code): 1 deleting the
// local currency, 2 duplicate code, 3 changing the local currency's rate,
// 4 linked account of another currency, 5 linked account missing, 6 symbol
// equal to another currency's code, 7 code not 3 characters, 9 to 14 the
// currency is in use (account, card, transaction currency, journal line,
// record of type 21, record of type 8), 15 multiple currencies cannot be
// turned off, 17 decimal places out of range, 18 empty name, 19 a rate that
// is not above 0 or not below 1,000,000. A getter of a record that cannot
// be used gives 0 or an empty text.
//
// Texts are cut to their field less its terminator, never inside a
// double-byte character.
#pragma once

#include <cstdint>

#include "objects/record_object.h"
#include "sys/cstring.h"

constexpr std::int32_t kCurrencyMessageList = 5200;
constexpr std::int32_t kCurrencyFirstMessage = 39;

namespace currency_error {
constexpr std::int32_t kLocalCurrency = 1;
constexpr std::int32_t kDuplicateCode = 2;
constexpr std::int32_t kLocalRate = 3;
constexpr std::int32_t kAccountCurrency = 4;
constexpr std::int32_t kAccountMissing = 5;
constexpr std::int32_t kSymbolIsCode = 6;
constexpr std::int32_t kCodeLength = 7;
constexpr std::int32_t kUsedByAccount = 9;
constexpr std::int32_t kUsedByCard = 10;
constexpr std::int32_t kUsedByTransaction = 11;
constexpr std::int32_t kUsedByJournalLine = 12;
constexpr std::int32_t kUsedByType21 = 13;
constexpr std::int32_t kUsedByType8 = 14;
constexpr std::int32_t kCannotTurnOff = 15;
constexpr std::int32_t kDecimals = 17;
constexpr std::int32_t kEmptyName = 18;
constexpr std::int32_t kRate = 19;
}  // namespace currency_error

// A rate a currency may hold: above 0 and below 1,000,000.
bool IsAcceptableRate(double rate);

class CurrencyRecordObject : public RecordObject {
 public:
  explicit CurrencyRecordObject(std::int32_t id);

  virtual sys::CString GetName(bool withoutSuffix);
  virtual bool SetName(const char* text);
  virtual sys::CString GetCode();
  virtual bool SetCode(const char* text);
  virtual sys::CString GetSymbol();
  virtual bool SetSymbol(const char* text);
  virtual double GetRate();
  virtual bool SetRate(double rate);
  virtual std::int32_t GetLeadingZero();
  virtual bool SetLeadingZero(std::int32_t value);
  virtual std::int32_t GetSymbolAfter();
  virtual bool SetSymbolAfter(std::int32_t value);
  virtual std::int32_t GetNegativeStyle();
  virtual bool SetNegativeStyle(std::int32_t value);
  virtual sys::CString GetDecimalSeparator();
  virtual bool SetDecimalSeparator(const char* text);
  virtual sys::CString GetGroupSeparator();
  virtual bool SetGroupSeparator(const char* text);
  virtual std::int32_t GetDecimals();
  virtual bool SetDecimals(std::int32_t value);
  virtual std::int32_t GetGroupSize();
  virtual bool SetGroupSize(std::int32_t value);
  virtual std::int32_t GetSlotLinkedAccount(std::int32_t slot);
  virtual bool SetLinkedAccount(std::int32_t slot, std::int32_t account);
  virtual std::int32_t GetLinkedAccountFlag(std::int32_t slot);
  virtual bool SetLinkedAccountFlag(std::int32_t slot, bool on);

  bool StoreFields() override;
  std::int32_t Create() override;
  // Refuses with the first in-use reason (codes 1, 9 to 14).
  bool Delete() override;
  void OnRecordChanged() override;

  // Whether this object stands for the local currency (no id, or its id).
  bool IsLocalObject() const;

 protected:
  // The values StoreFields writes into a new record.
  struct Fields {
    double rate = 1.0;
    sys::CString name, code, symbol, decimalSeparator, groupSeparator;
    std::int32_t decimals = 2, groupSize = 3, symbolAfter = 0, negativeStyle = 0, leadingZero = 1;
    std::int32_t accounts[13] = {};
    std::int32_t flags[13] = {};
  };
  Fields pending_;

 private:
  // The record setter frame: use, compare, check, write inside the object's
  // update, mark and release. write returns an error code, 0 to go on.
  template <typename Check, typename Write>
  bool ChangeRecord(bool same, std::int32_t fieldId, std::int32_t secondFieldId, Check check, Write write);
  bool SetTextField(int offset, int length, const char* text, std::int32_t fieldId, std::int32_t secondFieldId);
  bool SetShortField(int offset, std::int32_t value, std::int32_t fieldId, std::int32_t secondFieldId);
  sys::CString GetTextField(int offset, int length);
  void FollowLocalFormat();
  std::int32_t GetShortField(int offset, std::int32_t fallback);
};

// The local currency's id kept in the company record; 0 while the company
// has no currency records.
std::int32_t GetLocalCurrencyId();
void LoadLocalCurrencyId();
// Inside an update.
void SetLocalCurrencyId(std::int32_t id);

// True unless multiple currencies are on and the id names a currency other
// than the local one.
bool IsLocalCurrency(std::int32_t currency);
// The currency with the code (upper-cased); exact, or the first at or after
// it; 0 for none.
std::int32_t FindCurrencyByCode(const char* text, bool exact);
// True only when a currency other than own has the code.
bool FindOtherCurrencyByCode(std::int32_t own, const char* text, std::int32_t* found);

sys::CString GetCurrencyText(std::int32_t currency, bool localWhenNull);
sys::CString GetCurrencyNameText(std::int32_t currency);
sys::CString GetCurrencySymbolText(std::int32_t currency);
sys::CString GetCurrencyRateText(std::int32_t currency);
// 0 when the record cannot be used.
double GetCurrencyRate(std::int32_t currency);
// " (Local)" style suffix for the local currency, else empty.
sys::CString GetLocalCurrencySuffix(std::int32_t currency);

// Whether an account may stand where currencies are converted: false for
// an account kept in a foreign currency without an exchange account (the
// alert of string list 20071 item 40 first unless silent); true otherwise,
// and always while multiple currencies are off.
bool IsAccountUsableForCurrencies(std::int32_t account, bool silent);

// Whether the record type's currency index holds the currency (0: any).
bool FindRecordWithCurrency(std::int16_t recordType, std::int32_t currency);
