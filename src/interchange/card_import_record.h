// The working state of one record of a card import: which fields the record
// gave and the values read from them, shared by the card fields and the
// employee fields of the import.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <string>

constexpr std::int16_t kLastCardImportField = 211;

struct CardImportRecord {
  std::int32_t kind = 0;  // import kind 6 to 9
  std::bitset<kLastCardImportField + 1> present;
  std::map<std::int16_t, std::string> texts;
  std::map<std::int16_t, double> numbers;
  // Street lines 1 to 4 of addresses 1 to 5.
  std::string lines[5][4];
  bool individual = false;
  // A vendor row of the combined import: shorter names, and the tax code
  // kept at +172 too.
  bool secondMode = false;
  bool nameCut = false;
  bool cardIdCut = false;

  bool Has(std::int16_t field) const { return field > 0 && field <= kLastCardImportField && present[static_cast<std::size_t>(field)]; }
  std::string Text(std::int16_t field) const {
    const auto found = texts.find(field);
    return found == texts.end() ? std::string() : found->second;
  }
  double Number(std::int16_t field) const {
    const auto found = numbers.find(field);
    return found == numbers.end() ? 0.0 : found->second;
  }
  void Drop(std::int16_t field) {
    if (field > 0 && field <= kLastCardImportField) present.reset(static_cast<std::size_t>(field));
  }
};

// Checks a text of at most width characters, any character allowed: false
// (with the refusal code) when refused; a cut text keeps its cut code.
bool CheckAnyImportText(std::string& text, std::int32_t width, std::int32_t cut, std::int32_t refused);
// The text in capitals, for codes and names compared without regard to case.
std::string UpperCaseText(std::string text);

// Employee fields (import kind 8): reads one field into the record (false
// when it is dropped), and writes the record's employee fields to a card
// inside the record's update.
bool ReadEmployeeCardField(std::int16_t field, const std::string& text, CardImportRecord& r);
void WriteEmployeeCardFields(std::int32_t card, CardImportRecord& r, bool created);
// The employee fields whose empty column reaches the field's rule (to be
// remarked on) instead of being skipped.
bool EmployeeFieldReadsEmpty(std::int16_t field);
// True, with the warning of the switch that is off, while payroll is not
// installed or either payroll switch of the company is off.
bool EmployeePayrollOff(std::int32_t offA, std::int32_t offB);

// The payroll taxes (172, 173), allowances and extra withholding (194, 195,
// 197, 198, 200, 201) and termination texts (209, 211) of an employee:
// reading one sets handled when the field is one of them. The taxes are
// written before the pay fields, which need them; the rest after.
bool ReadEmployeeWithholdingField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled);
void WriteEmployeeTaxFields(std::int32_t card, const CardImportRecord& r);
void WriteEmployeeWithholdingFields(std::int32_t card, const CardImportRecord& r);
// False, with the first warning when the card has no tax at 312 or the
// second when it has none at 308: the field needing them is dropped.
bool EmployeeTaxesInPlace(std::int32_t card, std::int32_t noTax0, std::int32_t noTax1);
// The filing statuses of the three withholding levels (193, 196, 199) and
// the termination reason (210): reading one sets handled when the field is
// one of them. The statuses are written after the withholding values, the
// reason with the termination texts.
bool ReadEmployeeStatusField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled);
void WriteEmployeeFilingStatuses(std::int32_t card, const CardImportRecord& r);
// The bank account types (146 to 148) of vendors and employees and the
// texts of an employee's accounts (149 to 157): reading one sets handled
// when the field is one of them for the record's kind; writing runs
// inside the record's update, after the employee's payment method.
bool ReadCardBankField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled);
void WriteCardBankAccounts(std::int32_t card, const CardImportRecord& r, bool created);
// The state allowance by the state tax's name: a percentage (3 decimals)
// for a name beginning "AZ", an amount (2 decimals) for "MS", else a count
// of up to 3 digits; false with warning 778 when the text does not read.
bool ParseStateAllowance(std::int32_t stateTax, const std::string& text, double* value);

// The fields of a card's lists and selling set-up: custom lists 1 to 3
// (114 to 116), the sale layout (117), the comment and shipping method
// (120, 121), the code at +318 of a customer (27) and the notes of the
// second text record (143, 144). Reading one is false when it is dropped
// or when the kind does not take it (unhandled set too in that case);
// writing runs inside the record's update.
bool ReadCardSetupField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled);
void WriteCardSetupFields(std::int32_t card, const CardImportRecord& r);
// A vendor's year-end reporting code (41): a new vendor takes a code that
// is not 0; an existing vendor gets its year record when the code stops
// being 0 and loses it when the code returns to 0.
void WriteVendorReportingCode(std::int32_t card, const CardImportRecord& r, bool created);
