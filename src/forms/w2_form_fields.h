// The computed fields of the printed W-2 and W-3. A W-2 field takes the
// employee's card id as its record: the box amounts (25821 + box - 1 for
// boxes 1 to 18), the box 12 codes (25839, 25840, 25841, 25846), the box 14
// labels (25842 to 25844) and the box 13 marks (25845, 25848, 25847,
// 25849, 25850). A W-3
// field reads the employees the print run selected (FormRunState's
// selection): the number of W-2 forms (26791), the totals of boxes 1 to 11
// (26794 on), the deferred compensation of box 12 (26805), the third-party
// sick pay tax withheld, its own slot alone (26807), the state code and the
// employer's state ID (26808, 26809: the W-3's own texts, else the state the
// employees share), and the state and local wages and taxes (26810 to
// 26813), the kind of payer and its mark (26806, 26829) and the W-3's own
// texts, from the other EIN used this year to the kind of employer (27716
// to 27723); each total is its W-2 amounts plus the W-3 record's
// adjustment. A W-2 line field takes the line's number (from 1)
// as its record and reads the state and local taxes of the employee being
// printed (FormRunState): the state's code (25851) and the employer's ID
// for it (25852), its wages and tax (25853, 25854), the locality (25855)
// and its wages and tax (25856, 25857); empty past the last line of its
// kind.
#pragma once

#include <cstdint>

void WriteW2BoxAmount(std::int32_t employee, std::int32_t box, char* out);
void WriteW2Text(std::int32_t employee, std::int32_t n, char* out);
// The mark (list 20094 item 1) when the bit of the box 13 flags is set.
void WriteW2Flag(std::int32_t employee, std::uint32_t bit, char* out);
void WriteW3RowTotal(std::int32_t row, char* out);
// Text 1 to 8 of the W-3 record.
void WriteW3Text(std::int32_t n, char* out);
// The employer's text of the company's W-2 set-up (the establishment
// number).
void W2SetupEmployerTextField(std::int32_t id, char* out);  // 25819

template <std::int32_t Box>
void W2BoxAmountField(std::int32_t employee, char* out) {
  WriteW2BoxAmount(employee, Box, out);
}
template <std::int32_t N>
void W2TextField(std::int32_t employee, char* out) {
  WriteW2Text(employee, N, out);
}
template <std::uint32_t Bit>
void W2FlagField(std::int32_t employee, char* out) {
  WriteW2Flag(employee, Bit, out);
}
template <std::int32_t Row>
void W3RowTotalField(std::int32_t /*id*/, char* out) {
  WriteW3RowTotal(Row, out);
}
template <std::int32_t N>
void W3TextField(std::int32_t /*id*/, char* out) {
  WriteW3Text(N, out);
}
void W3FormCountField(std::int32_t id, char* out);
void W3KindOfPayerField(std::int32_t id, char* out);
void W3KindOfPayerMarkField(std::int32_t id, char* out);
void W3StateCodeField(std::int32_t id, char* out);
void W3StateIdField(std::int32_t id, char* out);
void W2StateCodeField(std::int32_t line, char* out);
void W2StateIdField(std::int32_t line, char* out);
void W2LocalityField(std::int32_t line, char* out);
// Selector 2 the wages, 0 the tax.
void WriteW2LineAmount(bool state, std::int32_t line, std::int16_t selector, char* out);
template <bool State, std::int16_t Selector>
void W2LineAmountField(std::int32_t line, char* out) {
  WriteW2LineAmount(State, line, Selector, out);
}
