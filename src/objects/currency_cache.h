// The currency cache: one CurrencyObject per currency id, kept for one pass
// of the main loop, through which the program asks for a currency's number
// format, rate and per-currency linked accounts. When multiple currencies
// are off every request answers with the local currency.
//
// A CurrencyObject with an id reads and writes its record at once, so the
// cache never holds unsaved changes. The local object without an id is a
// copy of the local currency record, or, while the company has no currency
// records, the local defaults taken from the international settings.
#pragma once

#include <cstdint>

#include "core/number_format.h"
#include "objects/currency_records.h"

class CurrencyObject : public CurrencyRecordObject {
 public:
  explicit CurrencyObject(std::int32_t id);

  bool SetId(std::int32_t id) override;
  // Per-currency linked accounts of an object without an id answer from
  // the company's linked accounts while the company has no currency record.
  std::int32_t GetSlotLinkedAccount(std::int32_t slot) override;
  std::int32_t GetLinkedAccountFlag(std::int32_t slot) override;
  // An object of the local currency keeps its linked accounts in the
  // company's linked accounts.
  bool SetLinkedAccount(std::int32_t slot, std::int32_t account) override;
  bool SetLinkedAccountFlag(std::int32_t slot, bool on) override;
  // Starts a new currency with the local currency's shared accounts.
  std::int32_t Create() override;

  // The currency's number format (the cached values of an unbound object).
  NumberFormat Format();
  // amount of this currency in the local currency, to cents.
  double ApplyRate(double amount);
  bool IsLocal() const;

 private:
  void Load();
  void LoadDefaults();
};

// The cached object of the currency (the local one for 0 or while multiple
// currencies are off); valid until the next FlushCurrencyCache.
CurrencyObject* GetCurrencyObject(std::int32_t currency);
CurrencyObject* GetLocalCurrencyObject();
void FlushCurrencyCache();
std::int32_t CurrencyCacheSize();

// Copies the local currency's format into the program's number format.
void ApplyLocalCurrencyFormat();
// Connects the core's currency questions to the currency records.
void RegisterCurrencyHooks();
