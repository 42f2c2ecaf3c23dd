// The card file's side of an employee's standard pay (see
// employee_standard_pay.h).
#include "cards/employee_standard_pay.h"

#include "cards/card_notifications.h"
#include "cards/card_window.h"
#include "data/updates.h"
#include "ledger/category_object.h"

namespace {
constexpr std::int16_t kParameterCard = 1254;
}  // namespace

std::int32_t CardInfo_SaveStandardPay(std::int32_t card, const TransactionLine* lines, std::int32_t category) {
  if (card <= 0 || !BeginUpdate()) return 0;
  // A category deleted since the window took it (tracking switched off, or
  // deleted by another user) is not stored.
  if (!CategoryExists(category)) category = 0;
  std::int32_t chain = Card_GetStandardPayChain(card);
  StandardPayHeader header;
  StandardPay_LoadHeader(chain, &header);
  header.category = category;
  const StandardPayWriter writer(card, header);
  if (chain != 0) DeleteRecordChain8(chain);
  chain = WriteStandardPayChain(writer, 0, lines);
  Card_SetStandardPayChain(card, chain);
  PayrollRecord_SetCategory(chain, category);
  EndUpdate();
  return chain;
}

void Employee_RebuildStandardPay(std::int32_t card) {
  TransactionLine* lines = nullptr;
  StandardPay_Rebuild(card, Card_GetStandardPayChain(card), &lines, true);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  // A card window showing the employee's standard pay shows it again.
  CheckCardWindows(kCardWindowKind, kParameterCard, card);
}
