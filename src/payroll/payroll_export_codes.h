// What the payroll information export writes for a payroll category: the
// forms program's code of it and its state, looked up in the code tables
// (string lists 16230 to 16240, pairs of key and value with the keys in
// ascending order, case ignored), its W-2 box code, its rate, which of the
// two tags its amount lines carry, and the state identification texts.
#pragma once

#include <cstdint>
#include <string>

// The value paired with the key in the code table; empty when none (among
// equal keys the last one's).
std::string LookupFormsCode(const std::string& key, std::int16_t list);

// A payroll category as the export reads it.
struct ExportCategory {
  std::int32_t id = 0;
  std::string name;
  std::int16_t type = 0;
  std::uint32_t kind = 0;     // a tax's kind, bits 16-19 of the flags
  std::uint32_t mode = 0;     // an employer expense's mode, bits 10-12
  std::uint32_t tipBits = 0;  // a wage's tip bits, 3-4
  std::string taxCode;        // a tax's four characters
  std::string linkedTax;      // an employer expense's linked tax, by name
  double rate = 0;            // an employer expense's rate
  bool read = false;
};
ExportCategory ReadExportCategory(std::int32_t id);

// The category line's codes: the form code, the state code and the W-2
// box 14 label.
struct CategoryCodes {
  std::string formCode, stateCode, box14Label;
};
CategoryCodes CategoryFormCodes(const ExportCategory& c);
// The W-2 box code of the category's box list, setting the box 14 label
// where one applies.
std::string CategoryW2BoxCode(const ExportCategory& c, std::string* box14Label);
// Five decimals of an employer expense's rate (modes 0 to 3), four of the
// rate of a state tax's wage base row (kinds 6 and 7); else empty.
std::string CategoryRateText(const ExportCategory& c);
// Whether the amount lines carry the second tag (16 and 13).
bool IsLocalStyleCategory(const ExportCategory& c);
// Kinds 1, 2, 6 and 7: the state and local taxes.
bool IsStateOrLocalKind(std::uint32_t kind);
// The identification texts of the state record of the code (its first or
// second text); empty when there is none of exactly that code.
std::string TaxIdTextForCode(const std::string& code);
std::string TaxSecondIdTextForCode(const std::string& code);
// The employer ID text of the company's W-2 set-up record.
std::string W2SetupEmployerId();
// Value 2 of the first wage base row of the tax of the code; 0 when none.
double TaxWageBase(const std::string& code);
