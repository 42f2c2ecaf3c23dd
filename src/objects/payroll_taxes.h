// The layout of a payroll tax record (type 23) and the one reader the
// business objects need, for the lists and lookups that offer taxes. The
// taxes, states and employer tax details are kept by the payroll area.
//
// Kind 34, a payroll tax: 16 its tax category, 20 and 22 whether it may be
// an employee's first or second tax, 28 its four-character code, 36 its
// name, 68 its flag word, 72 the code of a companion tax that applies with
// it. Kind 37, a state record: 28 the state's code, 36 its name, 68 and 72
// its two employer expense categories, 76 and 96 two identification texts.
// Kind 43, the employer tax details: four state codes at 28 + 3n and three
// identification texts at 40 + 12n.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

namespace payroll_tax {
constexpr std::int16_t kRecordType = 23;
constexpr std::int16_t kKindTax = 34;
constexpr std::int16_t kKindState = 37;
constexpr std::int16_t kKindEmployerDetails = 43;
constexpr int kCategory = 16;
constexpr int kMayBeFirst = 20;
constexpr int kMayBeSecond = 22;
constexpr int kCode = 28;
constexpr int kCodeLength = 5;  // four characters and a zero
constexpr int kName = 36;
constexpr int kNameLength = 32;
constexpr int kFlags = 68;  // bits 0-1: 1 a state tax, 2 a local tax
constexpr int kCompanionCode = 72;
constexpr int kStateFirstCategory = 68;   // states: the expense of mode 2
constexpr int kStateSecondCategory = 72;  // states: the expense of the other modes
constexpr int kStateIdText1 = 76;
constexpr int kStateIdText2 = 96;
constexpr int kStateIdTextLength = 20;
constexpr int kSize = kStateIdText2 + kStateIdTextLength;
constexpr int kEmployerStateCodes = 28;  // + 3n, n = 0..3
constexpr int kEmployerIdTexts = 40;     // + 12n, n = 0..2
constexpr std::int16_t kIndexKind = 2;      // kind, then the code
constexpr std::int16_t kIndexCategory = 5;  // the tax category
}  // namespace payroll_tax

// A tax's or state's code; empty when there is no such record.
sys::CString PayrollTax_GetName(std::int32_t tax);
