// The To Do List's tab actions (todo_list_actions.h).
#include "analysis/todo_list_actions.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"
#include "inventory/handed_transfer.h"
#include "inventory/item_recipe.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/recurring_recording.h"
#include "objects/card_updates.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/document_numbers.h"
#include "objects/sale_purchase_records.h"
#include "trade/payment_application.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_document.h"
#include "objects/user_restrictions.h"
#include "trade/payment_recording.h"
#include "trade/record_check_options.h"
#include "trade/sales_window_state.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_lines.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int32_t kFollowUpField = 7356;
constexpr std::int32_t kReceivablesTab = 0;
constexpr std::int32_t kBillSide = 1;
constexpr double kLeastPayment = 0.01;
constexpr std::int32_t kPurchasesKind = 27;

DayNumber actionDate = 0;
IntArray pending;

std::vector<std::int32_t> MarkedIds() {
  const IntArray& marked = ToDoList_MarkedList();
  return marked.block == nullptr ? std::vector<std::int32_t>{}
                                 : std::vector<std::int32_t>(marked.block, marked.block + marked.count);
}

void AddPending(std::int32_t id) {
  if (!IsValueInArray(pending.block, pending.count, id)) AppendToIntArray(pending, id);
}

// The date every recording tab writes with; refused, nothing is recorded.
bool ActionDateAccepted() {
  ValidateTransactionDate(ToDoList_ActionDate(), false, 0);
  return ProgramFailureFlag == 0;
}

// One payment to the vendor for its marked purchases, each paid in full
// after the discount it still has on the action date; a purchase whose
// discount exceeds what it owes is paid the least amount. True when the
// payment was recorded.
bool PayVendor(std::int32_t vendor, const std::vector<std::int32_t>& purchases) {
  PaymentEntry entry;
  PaymentEntry_New(&entry, kBillSide, 0, ToDoList_ActionDate());
  PaymentEntry_SetCard(&entry, vendor);
  if (entry.account == 0) entry.account = Payments_AccountForCurrency(kBillSide, entry.currency.currency);
  double total = 0;
  for (const std::int32_t purchase : purchases) {
    const std::int32_t i = PaymentSet_IndexOf(entry.set.documents, purchase);
    if (i < 0) return false;
    double paid = RoundToDecimals(2, PaymentSet_DueAfterDiscount(kBillSide, i, entry.set));
    if (paid < 0) paid = kLeastPayment;
    PaymentEntry_SetApplied(&entry, i, paid);
    total = RoundToDecimals(2, total + paid);
  }
  PaymentEntry_SetAmount(&entry, total, true);
  return Payments_Record(&entry) != 0;
}

// One purchase order to the supplier, a line for each item in whole lots of
// its buying units, dated the action date; true when it was recorded.
bool OrderFromSupplier(std::int32_t supplier, const std::vector<std::int32_t>& items) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.IsPurchase = kBillSide;
  h.SourceKind = kPurchasesKind;
  h.Layout = kLayoutItem;
  h.DocumentStage = kStageOrder;
  h.Uninvoiced = 1;
  h.Date = ToDoList_ActionDate();
  SalesDocument_ApplyCard(&d, supplier);
  std::strncpy(h.DocumentNumber, SalePurchaseNumber_Next(kBillSide).c_str(), sizeof(h.DocumentNumber) - 1);
  for (const std::int32_t item : items) {
    d.lines.emplace_back();
    const std::size_t i = d.lines.size() - 1;
    SalesLine_SetItem(&d, i, item);
    SalesLine_SetQuantity(&d, i, -ToDoList_ReorderQuantity(item));
  }
  SalesDocument_RecalcTotals(&d);
  std::int32_t id = 0;
  return SalePurchase_Record(&d, Payments_CardCurrency(supplier), &id) == kRecorded;
}

// The stored order changed in place into the invoice or bill it becomes,
// dated the action date, through the checks a window's recording makes;
// true when it was recorded.
bool RecordOrderAsInvoice(std::int32_t id) {
  SalePurchaseDocument d;
  TransactionCurrency currency;
  if (!SalePurchase_LoadDocument(id, &d, &currency) || d.header.Status != kStatusOrder) {
    SalePurchase_FreeDocument(&d);
    return false;
  }
  SalePurchaseHeader& h = d.header;
  h.Date = ToDoList_ActionDate();
  h.DocumentStage = kStageInvoice;
  h.Uninvoiced = 0;
  h.OptionFlag1 = 0;
  for (SalePurchaseLine& l : d.lines) {
    l.BackorderQuantity = 0;
    if (h.IsPurchase != 0) {
      l.PreviouslyReceived = l.Quantity;
      l.ReceivedNow = 0;
    }
  }
  SalesDocument_RecalcTotals(&d);
  RecordCheckOptions options;
  options.storedId = id;
  options.unattended = true;
  options.currency = &currency;
  options.severalLocations = HasSeveralLocations();
  options.recordMode = kRecordModeStoredOrder;
  std::int32_t recorded = 0;
  const bool ok = SalePurchase_CheckAndRecord(&d, currency, options, &recorded) == kRecorded;
  SalePurchase_FreeDocument(&d);
  return ok;
}

// Builds the item from its recipe on the action date, as the Auto-Build
// window hands a build to Transfer Inventory: the units it needs to reach
// its restocking level in whole batches, the built item in and its
// components out. An item without a recipe, with a batch of no units or
// with nothing to build is not built. True when the build was recorded.
bool BuildItem(std::int32_t item) {
  std::int32_t heading = 0;
  const std::vector<RecipeEntry> recipe = ItemRecipe_Read(item, &heading);
  const double batch = recipe.front().quantity;
  if (heading == 0 || recipe.size() < 2 || batch <= 0) return false;
  const double quantity = AutoBuild_RoundToBatches(AutoBuild_Need(item), batch);
  if (quantity <= 0) return false;
  InventoryTransfer transfer =
      TransferInventory_FromHandedLines(AutoBuild_TransferLines(item, quantity, 0), ToDoList_ActionDate());
  return TransferInventory_Record(&transfer, Transaction_AssignCategories) != 0 && ProgramFailureFlag == 0;
}

void ReplaceMarksWithPending() {
  ToDoList_MarkAllRows(false);
  for (std::int32_t i = 0; i < pending.count; ++i) ToDoList_SetMark(1, pending.block[i]);
}

}  // namespace

DayNumber& ToDoList_ActionDate() {
  if (actionDate == 0) actionDate = TodayDayNumber;
  return actionDate;
}

IntArray& ToDoList_PendingList() { return pending; }

bool ToDoList_TabHasAction(std::int32_t tab) { return tab >= 0 && tab <= 8; }

namespace {

std::vector<std::int32_t> MarkedSalesCustomers() {
  std::vector<std::int32_t> customers;
  for (const std::int32_t sale : MarkedIds()) customers.push_back(PaymentDocument_Read(sale).card);
  return customers;
}

}  // namespace

ReportPrintOrder ToDoList_ReceivablesOrder() {
  ReportPrintOrder order = CardMergeOrder(MarkedSalesCustomers());
  order.askDestination = true;
  return order;
}

void ToDoList_PayBills() {
  if (!ActionDateAccepted()) return;
  std::vector<std::int32_t> work = MarkedIds();
  while (!work.empty()) {
    const std::int32_t vendor = PaymentDocument_Read(work.front()).card;
    std::vector<std::int32_t> purchases;
    std::vector<std::int32_t> others;
    for (const std::int32_t purchase : work) {
      (PaymentDocument_Read(purchase).card == vendor ? purchases : others).push_back(purchase);
    }
    if (vendor == 0 || !PayVendor(vendor, purchases)) {
      for (const std::int32_t purchase : purchases) AddPending(purchase);
    }
    ProgramFailureFlag = 0;
    work = others;
  }
}

void ToDoList_RecordRecurring(std::int32_t tab) {
  if (!ActionDateAccepted()) return;
  for (const std::int32_t id : MarkedIds()) {
    // Sale and purchase templates are named by their negated ids.
    const std::int32_t templateId = tab == 2 ? id : -id;
    if (!RecordRecurringTemplateOnce(templateId, false, ToDoList_ActionDate())) AddPending(id);
    ProgramFailureFlag = 0;
  }
}

// Items that are not bought but have a recipe are built first, each in a
// transfer of its own. Items that are bought, have a supplier and no
// recipe are then ordered, one purchase order for each supplier; an item
// whose reorder quantity is 0 (a buying factor of 0 or less) gets no line.
// Any other item stays marked.
void ToDoList_OrderItems() {
  if (!ActionDateAccepted()) return;
  std::vector<std::pair<std::int32_t, std::int32_t>> toOrder;  // supplier, item
  for (const std::int32_t id : MarkedIds()) {
    const ItemSupply s = ToDoList_ItemSupply(id);
    const bool recipe = ItemRecipe_FindHeading(id) != 0;
    if (!s.bought && recipe) {
      if (!BuildItem(id)) AddPending(id);
      ProgramFailureFlag = 0;
    } else if (!s.bought || s.supplier == 0 || recipe) {
      AddPending(id);
    } else if (ToDoList_ReorderQuantity(id) > 0) {
      toOrder.emplace_back(s.supplier, id);
    }
  }
  while (!toOrder.empty()) {
    const std::int32_t supplier = toOrder.front().first;
    std::vector<std::int32_t> items;
    std::vector<std::pair<std::int32_t, std::int32_t>> others;
    for (const auto& entry : toOrder) {
      if (entry.first == supplier) {
        items.push_back(entry.second);
      } else {
        others.push_back(entry);
      }
    }
    if (!OrderFromSupplier(supplier, items)) {
      for (const std::int32_t item : items) AddPending(item);
    }
    ProgramFailureFlag = 0;
    toOrder = others;
  }
}

void ToDoList_RecordOrders() {
  if (!ActionDateAccepted()) return;
  for (const std::int32_t id : MarkedIds()) {
    if (!RecordOrderAsInvoice(id)) AddPending(id);
    ProgramFailureFlag = 0;
  }
}

// An entry whose update cannot begin keeps its date and is not pending:
// it stays listed, unmarked.
void ToDoList_ClearFollowUps() {
  for (const std::int32_t id : MarkedIds()) {
    if (BeginUpdate() == 0) {
      ProgramFailureFlag = 0;
      continue;
    }
    if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize)) {
      PutField<DayNumber>(r, contact_log::kRecontactDate, 0);
      MarkRecordChanged(kFollowUpField, id);
      ReleaseRecord(kRecordTypeContactLog, id);
    }
    EndUpdate();
  }
}

bool ToDoList_StartReceivablesMerge() {
  if (CheckFeatureRestricted(kMailMergeFeature, true)) return false;
  return OpenMergeTemplateChooser(kToDoListKind);
}

bool ToDoList_MergeChoice(std::int32_t entry) {
  FreeIntArray(pending);
  ProgramFailureFlag = 0;
  // The word processor is told one record for each marked row, though a
  // customer marked on several sales is merged once.
  const bool ran = RunCardMerge(MarkedSalesCustomers(), entry, ToDoList_MarkedList().count);
  if (ran) ReplaceMarksWithPending();
  FreeIntArray(pending);
  return ran;
}

bool ToDoList_DoTabAction(std::int32_t tab) {
  FreeIntArray(pending);
  if (!ToDoList_TabHasAction(tab)) return false;
  ProgramFailureFlag = 0;
  if (tab == kReceivablesTab) {
    const bool ran = RunReportPrintOrder(ToDoList_ReceivablesOrder());
    if (ran) ReplaceMarksWithPending();
    return ran;
  }
  if (LockFileWithRetry() == 0) return false;
  switch (tab) {
    case 1:
    case 5: ToDoList_PayBills(); break;
    case 2:
    case 3:
    case 4: ToDoList_RecordRecurring(tab); break;
    case 6: ToDoList_RecordOrders(); break;
    case 7: ToDoList_OrderItems(); break;
    default: ToDoList_ClearFollowUps(); break;
  }
  EndLockOnly();
  const bool ran = ProgramFailureFlag == 0;
  if (ran) {
    ReplaceMarksWithPending();
    if (pending.count > 0) AlertKind1(kToDoNotProcessedAlert);
  }
  FreeIntArray(pending);
  PostRefreshAndRecord(kToDoList, false);
  return ran;
}
