// The period activity scan and the period statement.
//
// PeriodActivityScan walks the journal records of a date range, journal
// kind by journal kind, latest first, and classifies each by the kind of
// transaction it belongs to (spend money, receive money, general journal or
// paycheck, sale, purchase, customer or vendor payment); subclasses decide
// what to add up. PeriodStatement adds up the figures of the printed period
// statement from the options kept in the company file (the system record of
// kind 129): its date range, the activity of two accounts and the figures
// derived from them.
//
// The statement's report fields read the statement through
// CurrentPeriodStatement, which builds and computes it from the stored
// options when none is in hand, so the fields never read an empty one.
#pragma once

#include <cstdint>

#include "core/dates.h"

// Classes of Classify; 14 marks a classified record outside the range.
constexpr std::int32_t kActivitySpendMoney = 0;
constexpr std::int32_t kActivityReceiveMoney = 1;
constexpr std::int32_t kActivityGeneral = 2;
constexpr std::int32_t kActivityUnclassified = 13;
constexpr std::int32_t kActivityOutOfRange = 14;

// Fields of the statement options record (record type 1, kind 129).
namespace statement_options {
constexpr int kFlags = 24;
constexpr int kFirstAccount = 28;
constexpr int kSecondAccount = 32;
constexpr int kMonthIndex = 36;
constexpr int kSpan = 38;
constexpr int kBasis = 40;
constexpr int kSize = 42;
constexpr std::uint32_t kYearEndFlag = 1u << 0;
constexpr std::int32_t kFieldOptions = 525;
}  // namespace statement_options

class PeriodActivity {
 public:
  PeriodActivity() = default;
  PeriodActivity(const PeriodActivity&) = default;
  PeriodActivity& operator=(const PeriodActivity&) = default;
  virtual ~PeriodActivity() = default;
  virtual void Compute() = 0;
  virtual void ProcessRecord(const std::uint8_t* record) = 0;

  std::int32_t rangeCheck = 0;
  DayNumber startDate = 0;
  DayNumber endDate = 0;
  std::int32_t endYearEnd = 0;
  std::int32_t startYearEnd = 0;
  std::int16_t firstJournal = 0;
  std::int16_t journalLimit = 6;
  std::int32_t raw = 0;
};

class PeriodActivityScan : public PeriodActivity {
 public:
  void ProcessRecord(const std::uint8_t* record) override;
  virtual void AddRawRecord(std::int32_t activityClass, const std::uint8_t* record) = 0;
  virtual void AddClassifiedRecord(std::int32_t activityClass, const std::uint8_t* record) = 0;

  void Scan();
  bool IsInPeriod(DayNumber date, std::int32_t yearEnd) const;
  static std::int32_t Classify(std::int16_t windowKind, std::int16_t journalKind, std::int32_t setId,
                               std::int32_t recordId);

  std::int32_t extra = 0;
};

class PeriodStatement : public PeriodActivityScan {
 public:
  static constexpr int kAmountCount = 16;

  PeriodStatement();
  // From the options record's bytes (42 at least).
  explicit PeriodStatement(const std::uint8_t* options);

  void Compute() override;
  void AddRawRecord(std::int32_t, const std::uint8_t*) override {}
  void AddClassifiedRecord(std::int32_t activityClass, const std::uint8_t* record) override;

  // True when the start date may be reported (not before the lock or purge
  // dates of the company).
  bool CheckStart() const;
  double Amount(std::int32_t n) const { return n >= 0 && n < kAmountCount ? amounts[n] : 0; }
  DayNumber DueDate() const;
  bool IsRefund() const;
  bool IsPayable() const { return !IsRefund(); }

  double amounts[kAmountCount] = {};
  std::int16_t basis = 0;
  std::int16_t span = 0;
  std::int32_t firstAccount = 0;
  std::int32_t secondAccount = 0;
};

// The calendar month (1-12) and year of a month index 0-23 of the options.
void StatementMonthOfIndex(std::int32_t index, std::int32_t* month, std::int32_t* year);

// The statement the report fields read: built from the stored options and
// computed when none is in hand; null only without a company file.
const PeriodStatement* CurrentPeriodStatement();
// Drops the statement in hand, so the next read computes a fresh one (after
// the options change or a transaction is recorded).
void ForgetPeriodStatement();
