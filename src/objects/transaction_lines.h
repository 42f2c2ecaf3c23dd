// Transaction lines and the transaction header: the in-memory form of a
// transaction that a recording window builds and posting writes as journal
// records, and that reading back fills again.
//
// A line block is one memory block of n TransactionLine values; an empty
// transaction is a null block or one of size 0. The blocks hanging off the
// lines (allocations, texts, slips, payroll detail) belong to whoever built
// the transaction; FreeTransaction frees them all.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "core/memory.h"

// One tax summary entry (88 bytes): the amounts at 0, 8, 16 and 32, the tax
// code id at 68, a use count at 76, a flag at 80, a 16-bit value at 86.
struct TaxLineEntry {
  std::uint8_t bytes[88];
};

// One job or category share of a line's amount.
struct AllocationEntry {
  double debit;
  double credit;
  std::int32_t target;  // job or category id
  std::int32_t value;
  std::int32_t shortValue;  // posting keeps the low 16 bits
};

// The payroll detail a pay-run line carries.
struct PayrollDetail {
  double valueP;
  std::int32_t storedId;
  char text[256];
  double valueQ;
  double quantity;
  std::int32_t changed;
};

struct TransactionLine {
  double debit;
  double credit;
  double negativeAmount;
  double taxDebit;
  double taxCredit;
  double quantity;
  double negativeQuantity;
  double windowValue1;
  TaxLineEntry taxEntry;
  double windowValue2;
  std::int32_t account;
  std::int32_t card;
  std::int32_t document;
  std::int32_t payrollCategory;
  std::int32_t job;
  std::int32_t taxCode;
  std::int32_t item2;
  std::int32_t item;
  std::int32_t alternativeAccount;
  std::int32_t valueA;
  std::int32_t valueB;
  std::int32_t windowValue3;
  std::int32_t location;
  std::int32_t location2;
  std::int32_t readFrom;
  std::int32_t postedAs;
  std::int32_t valueO;
  AllocationEntry* jobAllocations;
  AllocationEntry* categoryAllocations;
  std::int32_t cardBalanceKind;
  std::int32_t documentBalanceIndex;
  std::int32_t valueD;
  std::int16_t valueE;
  std::int16_t windowValue4;
  std::int32_t textFlag;
  std::int32_t windowValue5;
  std::int32_t flagF;
  std::int32_t flagG;
  std::int32_t flagH;
  std::int32_t allocationMarker;
  std::int32_t flagI;
  std::int32_t flagJ;
  std::int32_t exchangeProcessed;
  std::int32_t exchangeLine;
  std::int32_t noCurrency;
  std::int32_t flagK;
  std::int32_t flagL;
  double windowValue6;
  std::int32_t split;
  void* shared[2];
  char* memo;
  char* extraTexts[3];
  std::int32_t* slips;
  PayrollDetail* payrollDetail;
  std::uint8_t windowValue7[12];
  std::int32_t valueM;
  std::int32_t valueN;
  char text[24];
};

// Completion object told of a posted transaction.
class TransactionCompletion {
 public:
  virtual ~TransactionCompletion() = default;
  virtual void TransactionPosted(std::int32_t firstLineId) = 0;
  virtual void Finish() = 0;
  virtual void SetCurrencyRecord(std::int32_t) {}
};

// The texts of a payment: method, card or cheque texts, notes; numbered 1
// to 9 as the recording windows fill them.
struct PaymentDetails {
  std::int32_t method;
  std::int32_t flags1;
  std::int32_t flags2;
  char texts[10][256];  // texts[n] is text n; texts[0] unused
};

struct TransactionHeader {
  DayNumber date;
  char* memo;
  char* secondText;
  TransactionCompletion* completion;
  PaymentDetails* payment;
  void* packedBankDetails;
  TaxLineEntry* taxSummary;
  void* codeLinks;
  std::int32_t windowValue1;
  std::int32_t journalClass;
  std::int32_t sourceKind;
  std::int32_t secondKind;
  std::int32_t valueR;
  std::int32_t valueS;
  std::int32_t valueT;
  std::int32_t windowValue2;
  std::int32_t valueU;
  std::int32_t valueV;
  std::int32_t yearEnd;
  char reference[10];
  std::int32_t useAlternativeAccount;
  std::int32_t windowValue3;
  std::int32_t flagW;
  std::int32_t flagX;
  std::int32_t valueY;
  std::int16_t valueZ;
  std::uint8_t payrollOption;
};

// Source window kinds posting treats apart.
constexpr std::int32_t kSourcePayRun = 113;
constexpr std::int32_t kSourcePayLiabilities = 232;
constexpr std::int32_t kSourcePurchases = 27;
constexpr std::int32_t kSourcePayrollOther = 98;

inline std::int32_t LineCount(const TransactionLine* lines) {
  return lines == nullptr ? 0 : static_cast<std::int32_t>(GetHandleSize(lines) / sizeof(TransactionLine));
}

void Lines_InsertOrDelete(TransactionLine** lines, std::int32_t index, bool insert);
void Lines_Insert(TransactionLine** lines, std::int32_t index);
void Lines_Delete(TransactionLine** lines, std::int32_t index);
// Deletes every exchange line, last first, when multiple currencies are on.
void RemoveExchangeLines(TransactionLine** lines);
// The signed amount of a line: minus the credit when above 0, else the debit.
double GetLineAmount(const TransactionLine& line);
bool CheckLineAccounts(const TransactionLine* lines, std::int32_t mode, std::int32_t currency);
bool CheckLineAccountsForMode(const TransactionLine* lines, bool flag, std::int32_t currency);
bool CheckLineJobs(const TransactionLine* lines);
bool CheckLinesRecordable(const TransactionLine* lines, std::int32_t sourceKind, bool alert,
                          std::int32_t windowCurrency, std::int32_t windowListEntry);
void FreeTransaction(TransactionHeader** header, TransactionLine** lines);

// Blocks of texts and allocation entries.
char* NewTextBlock(const char* text);
std::int32_t AllocationCount(const AllocationEntry* entries);
bool IsMultiCurrencyEnabled();
