// Finding and reporting lines of items without stock or cost (uncosted_items.h).
#include "trade/uncosted_items.h"

#include "core/alerts.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "windows/event_queues.h"

namespace {

constexpr std::int16_t kRecurringAlert = 704;
constexpr std::int16_t kUncostedQuestion = 705;
constexpr std::int16_t kSalesTexts = 20006;
constexpr std::int16_t kRecurringText = 113;
constexpr std::int16_t kRecurringAdvice = 114;
constexpr std::int16_t kOpenItemButton = 1;
constexpr std::int16_t kSkipButton = 3;
constexpr std::int16_t kItemInformationKind = 34;

bool IsUncosted(const SalePurchaseLine& line) {
  if (line.ItemId == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeItem, line.ItemId);
  if (r == nullptr) return false;
  const double onHand = GetRecordSize(r) >= item::kSize ? GetField<double>(r, item::kOnHand) : 0;
  const bool stocked = GetRecordSize(r) >= item::kSize && GetField<std::int16_t>(r, item::kInventoried) != 0 &&
                       GetField<std::int16_t>(r, item::kBought) != 0;
  const bool uncosted = onHand <= 0 && stocked && RoundToDecimals(3, onHand) < RoundToDecimals(3, line.Quantity) &&
                        RoundToDecimals(4, GetItemAverageCost(r, true, true, false)) == 0;
  ReleaseRecord(kRecordTypeItem, line.ItemId);
  return uncosted;
}

}  // namespace

std::int32_t FindLineWithUncostedItem(const std::vector<SalePurchaseLine>& lines, std::size_t from,
                                      std::int32_t* item) {
  *item = 0;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (IsUncosted(lines[i])) {
      *item = lines[i].ItemId;
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

std::int32_t SalePurchase_ReportUncostedItems(const std::vector<SalePurchaseLine>& lines,
                                              std::int32_t recurringTemplate, bool ask) {
  std::int32_t item = 0;
  for (std::int32_t at = FindLineWithUncostedItem(lines, 0, &item); at >= 0;
       at = FindLineWithUncostedItem(lines, static_cast<std::size_t>(at) + 1, &item)) {
    if (!ask) return at;
    if (recurringTemplate != 0) {
      sys::CString text = GetIndString(kSalesTexts, kRecurringText);
      SubstituteParams(text, Recurring_GetName(recurringTemplate).c_str(), "", "", "");
      ParamText(text.c_str(), GetIndString(kSalesTexts, kRecurringAdvice).c_str(), "", "");
      AlertKind0(kRecurringAlert);
      return at;
    }
    ParamText(Item_GetDisplayName(item).c_str(), "", "", "");
    const std::int16_t button = AlertKind3(kUncostedQuestion);
    if (button == kSkipButton) continue;
    if (button == kOpenItemButton) PostAppEvent(kOpenKindForValueQueue, kItemInformationKind, item);
    return at;
  }
  return -1;
}
