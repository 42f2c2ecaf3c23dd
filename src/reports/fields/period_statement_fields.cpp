// The period statement's computed fields (period_statement_fields.h).
#include "reports/fields/period_statement_fields.h"

#include "core/string_lists.h"
#include "ledger/period_statement.h"
#include "reports/fields/record_image.h"

namespace {

// Prints the values of the one statement that CurrentPeriodStatement hands out. Each routine asks
// for it anew, tests the pointer, and then writes through the writer of its format: money, long
// date or text. No statement gives 0 or an empty text, and nothing is kept between calls, so the
// fields may run in any order.
constexpr std::int16_t kBasisTexts = 15202;

void WriteMark(bool marked, char* out) { WriteTextValue(sys::CString(marked ? "X" : ""), out); }

}  // namespace

template <int N>
void PeriodStatementAmountField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  WriteMoneyValue(s != nullptr ? s->Amount(N) : 0, out);
}

// One line per amount number; a number used elsewhere without its line here would not link, since
// the template's body is in this source file.
template void PeriodStatementAmountField<4>(std::int32_t, char*);
template void PeriodStatementAmountField<5>(std::int32_t, char*);
template void PeriodStatementAmountField<6>(std::int32_t, char*);
template void PeriodStatementAmountField<7>(std::int32_t, char*);
template void PeriodStatementAmountField<8>(std::int32_t, char*);
template void PeriodStatementAmountField<9>(std::int32_t, char*);
template void PeriodStatementAmountField<10>(std::int32_t, char*);
template void PeriodStatementAmountField<11>(std::int32_t, char*);
template void PeriodStatementAmountField<12>(std::int32_t, char*);
template void PeriodStatementAmountField<13>(std::int32_t, char*);
template void PeriodStatementAmountField<14>(std::int32_t, char*);
template void PeriodStatementAmountField<15>(std::int32_t, char*);

void PeriodStatementStartField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  WriteLongValue(s != nullptr ? s->startDate : 0, out);
}

void PeriodStatementBasisField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  // Text items count from 1 and the basis from 0, so basis 0 reads item 1. The sum is an int,
  // hence the cast.
  WriteTextValue(s != nullptr ? GetIndString(kBasisTexts, static_cast<std::int16_t>(s->basis + 1)) : sys::CString(),
                 out);
}

void PeriodStatementEndField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  WriteLongValue(s != nullptr ? s->endDate : 0, out);
}

void PeriodStatementDueField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  WriteLongValue(s != nullptr ? s->DueDate() : 0, out);
}

void PeriodStatementRefundField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  // The null test must come first, as it keeps IsRefund from being called without a statement. The
  // payable mark is tested separately, so both can stay blank.
  WriteMark(s != nullptr && s->IsRefund(), out);
}

void PeriodStatementPayableField(std::int32_t, char* out) {
  const PeriodStatement* s = CurrentPeriodStatement();
  WriteMark(s != nullptr && s->IsPayable(), out);
}
