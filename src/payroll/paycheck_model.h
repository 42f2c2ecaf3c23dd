// One employee's paycheck while it is built, changed or recorded: a plain
// record that a pay run line or the Pay Employee window owns together with
// the paycheck's lines (line 0 the payment, then a line per payroll
// category). Pay methods: 0 cash, 1 cheque, 2 electronic, which carries the
// bank accounts the net pay is deposited into (up to three, with each
// one's share); recording stores them as the paycheck's deposit split.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dates.h"
#include "objects/bank_details.h"
#include "objects/transaction_lines.h"
#include "payroll/pay_line_calculator.h"

constexpr std::int32_t kPayMethodCheque = 1;
constexpr std::int32_t kPayMethodElectronic = 2;
// Mode word of a recorded paycheck being changed.
constexpr std::int32_t kPaycheckModeChanging = 2;

struct PaycheckModel {
  DayNumber payDate = 0;
  DayNumber periodStart = 0;
  DayNumber periodEnd = 0;
  double payPeriods = 1.0;  // 0 or less counts as 1
  std::int32_t employee = 0;
  std::int32_t payFromAccount = 0;
  std::int32_t recordedId = 0;  // the first journal line of the recorded paycheck; 0 for a new one
  std::string reference;        // the cheque number
  std::string memo;
  std::string payeeAddress;
  std::string payeeBlock;
  std::string shortText;
  std::int32_t trackingCategory = 0;
  std::int32_t payMethod = 0;
  bool chequeFlag = false;
  bool depositFlag = false;
  bool printed = false;  // the check is marked printed: Print Checks leaves it out
  std::int16_t deliveryStatus = 0;
  std::int32_t mode = 0;
  std::int32_t frequency = 0;  // the code of the run that built the paycheck
  bool reviewed = false;       // handed to the Pay Employee window once
  std::int32_t baseWageCategory = 0;
  std::unique_ptr<BankDetails> paymentDetails;
  PayLineCalculator calculator;
};
