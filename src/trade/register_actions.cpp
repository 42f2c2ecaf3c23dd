// The registers' actions on their selected row (see register_actions.h).
#include "trade/register_actions.h"

#include <string>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/linked_accounts.h"
#include "objects/item_record.h"
#include "objects/record_lists.h"
#include "objects/record_list_documents.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "trade/credit_settlement_window.h"
#include "trade/historical_documents.h"
#include "trade/payment_application.h"
#include "trade/payment_window.h"
#include "trade/register_window.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_purchase_saving.h"
#include "trade/sale_templates.h"
#include "trade/sales_window.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int32_t kCardWindowKind = 40;
constexpr std::int32_t kItemsReceivedRole = 14;
constexpr std::int16_t kSalesTexts = 2800;

// Items of the side's texts.
constexpr std::int16_t kEraseQuoteText = 36;
constexpr std::int16_t kEraseTemplateText = 37;
constexpr std::int16_t kNoneToConvert = 40;  // + tab
constexpr std::int16_t kNoneToOrder = 43;
constexpr std::int16_t kNoneToErase = 44;
constexpr std::int16_t kNoneToRefund = 45;
constexpr std::int16_t kNoneToApply = 46;
constexpr std::int16_t kNoneToUse = 47;
constexpr std::int16_t kNoneToSchedule = 48;
constexpr std::int16_t kNoTemplateToErase = 49;
constexpr std::int16_t kNoneToCopy = 50;     // + tab
constexpr std::int16_t kNoneToReceive = 51;  // purchases
constexpr std::int16_t kQuoteNotCopied = 53;
constexpr std::int16_t kOrderNotCopied = 54;
constexpr std::int16_t kOnlyItemOrdersReceive = 55;

struct Selection {
  std::int32_t side;
  std::int32_t tab;
  std::int32_t record;
};

Selection Selected(std::int32_t side) {
  const RegisterSideState& s = Register_State(side);
  return {side, s.tab, s.selected};
}

void SayNothingSelected(std::int32_t side, std::int32_t item) {
  AlertFromStringList(Register_TextList(side), static_cast<std::int16_t>(item));
}

bool DocumentExists(std::int32_t id) { return id != 0 && PaymentDocument_Read(id).found; }

bool TemplateExists(std::int32_t id) {
  const std::uint8_t* r = id != 0 ? UseRecord(stpl::kRecordType, id) : nullptr;
  if (r == nullptr) return false;
  ReleaseRecord(stpl::kRecordType, id);
  return true;
}

std::int16_t DocumentLayout(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) return -1;
  const std::int16_t layout = GetField<std::int16_t>(r, sale::kLayout);
  ReleaseRecord(kRecordTypeDocument, id);
  return layout;
}

// The selected quote or order opened in the side's window, turned into the
// stage there. False (a list refresh) when it is gone.
bool OpenForConversion(const Selection& s, std::int32_t stage) {
  if (!DocumentExists(s.record)) return true;
  SalesWindow_HandConversion(s.side, stage);
  PostRegistryCommand(kSalesWindowKind + s.side, s.record);
  return false;
}

bool Convert(const Selection& s, std::int32_t stage, std::int16_t nothingSelected) {
  if (s.record == 0) {
    SayNothingSelected(s.side, nothingSelected);
    return false;
  }
  return OpenForConversion(s, stage);
}

// A purchase order's items received: only an item order, and only with the
// account for items received but not billed set up.
bool ReceiveItems(const Selection& s) {
  if (s.record == 0) {
    SayNothingSelected(s.side, kNoneToReceive);
    return false;
  }
  if (LinkedAccounts_CheckRole(LinkedAccounts_Construct(0), kItemsReceivedRole, false) == 0) {
    ProgramFailureFlag = 0;
    return false;
  }
  if (!DocumentExists(s.record)) return true;
  if (DocumentLayout(s.record) != kLayoutItem) {
    AlertFromStringList(kSalesTexts, kOnlyItemOrdersReceive);
    return false;
  }
  return OpenForConversion(s, kStageReceiveItems);
}

// A quote is erased only while it is still a quote.
bool EraseQuote(const Selection& s) {
  RegisterSideState& state = Register_State(s.side);
  const PaymentDocument d = PaymentDocument_Read(s.record);
  if (!d.found || d.status != kStatusQuote) {
    state.selected = 0;
    return true;
  }
  if (!SalePurchase_RecordDeletion(s.record)) {
    ProgramFailureFlag = 0;
    return false;
  }
  state.selected = 0;
  return true;
}

bool EraseTemplate(const Selection& s) {
  Register_State(s.side).selected = 0;
  if (!TemplateExists(s.record)) return true;
  DeleteSaleTemplate(s.record);
  return true;
}

bool Erase(const Selection& s) {
  const bool recurring = s.tab == kDocumentRegisterRecurringTab;
  if (s.record == 0) {
    SayNothingSelected(s.side, recurring ? kNoTemplateToErase : kNoneToErase);
    return false;
  }
  return recurring ? EraseTemplate(s) : EraseQuote(s);
}

// The card of the filter, else the selected row's; the payment window
// pays the selected row. Without a card the window opens empty.
bool PayCard(const Selection& s) {
  const RegisterSideState& state = Register_State(s.side);
  std::int32_t card = state.cardFilter == 1 ? state.card : 0;
  if (card == 0 && s.record != 0) card = PaymentDocument_Read(s.record).card;
  if (card == 0) {
    PostOpenWindowOfKind(kReceivePaymentsKind + s.side);
    return false;
  }
  if (!PaymentDocument_CardFits(card, s.side)) return true;
  Payments_SetDocumentToPay(s.side, s.record);
  PostRegistryCommand(kReceivePaymentsKind + s.side, -card);
  return false;
}

// The selected credit in the settlement window: refunded (negated id) or
// applied to open documents.
bool Settle(const Selection& s, bool refund) {
  if (s.record == 0) {
    SayNothingSelected(s.side, refund ? kNoneToRefund : kNoneToApply);
    return false;
  }
  if (!DocumentExists(s.record)) return true;
  SettlementOpenedFromRegister(s.side) = true;
  PostRegistryCommand(kSettleCreditKind + s.side, refund ? -s.record : s.record);
  return false;
}

bool UseTemplate(const Selection& s) {
  if (s.record == 0) {
    SayNothingSelected(s.side, kNoneToUse);
    return false;
  }
  if (!TemplateExists(s.record)) return true;
  const std::int32_t kind = RecurringTemplateWindowKind(-s.record);
  SetRecurringUseFlag(kind, true);
  PostRegistryCommand(kind, -s.record);
  return false;
}

bool Reschedule(const Selection& s) {
  if (s.record == 0) {
    SayNothingSelected(s.side, kNoneToSchedule);
    return false;
  }
  if (!TemplateExists(s.record)) return true;
  PostRegistryCommand(kSaveRecurringKind, -s.record);
  return false;
}

// A sale's lines into a new purchase order; an item sale hands over only
// the lines of items that are bought. A time-billing sale is refused.
bool CopySaleToPurchase(const Selection& s) {
  if (s.record == 0) {
    SayNothingSelected(s.side, kNoneToCopy + s.tab);
    return false;
  }
  SalePurchaseDocument sale;
  if (!SalePurchase_LoadDocument(s.record, &sale, nullptr)) return true;
  const std::int32_t layout = sale.header.Layout;
  if (layout == kLayoutTimeBilling) {
    AlertFromStringList(kSalesTexts, sale.header.Status == kStatusQuote ? kQuoteNotCopied : kOrderNotCopied);
    return false;
  }
  std::vector<SalePurchaseLine> lines;
  for (const SalePurchaseLine& line : sale.lines) {
    if (layout == kLayoutItem && !Item_IsBought(line.ItemId)) continue;
    lines.push_back(line);
  }
  PurchasesWindow_HandSaleLines(layout, std::move(lines));
  PostRegistryCommand(kPurchasesWindowKind, 0);
  return false;
}

// A new transaction at the stage of the tab: quote, order or invoice (bill).
void NewTransaction(std::int32_t side, std::int32_t tab) {
  if (tab < 1 || tab > 3) {
    PostOpenWindowOfKind(kSalesWindowKind + side);
    return;
  }
  if (side == 1) {
    OpenPurchasesWindowAtStage(tab - 1);
  } else {
    OpenSalesWindowAtStage(tab - 1);
  }
}

// The report of each tab: the sales and purchases report numbers and the
// request's report mode and second choice (the recurring tab's mode is the
// side's templates).
struct TabReport {
  std::int32_t sales;
  std::int32_t purchases;
  std::int32_t reportMode;
  std::int32_t yearChoice;
};
constexpr TabReport kTabReports[kDocumentRegisterTabs] = {
    {218, 151, 6, 0}, {154, 154, 5, 1}, {219, 153, 4, 1}, {219, 153, 0, 1},
    {155, 155, 1, 0}, {152, 152, 2, 1}, {19, 19, 0, 0},
};
// The sales reports' group of the report catalogue; the purchases' follows.
constexpr std::int32_t kSalesReportGroup = 3;
constexpr std::int32_t kDocumentReportList = 347;
constexpr std::int32_t kTemplateReportList = 364;
constexpr std::int32_t kCreditsTab = 4;

// The dates of the listed rows, for the bounds the register leaves open.
void ListedDateSpan(std::int32_t side, DayNumber* first, DayNumber* last) {
  *first = 0;
  *last = 0;
  const auto list = static_cast<std::int16_t>(kSalesRegisterList + side);
  const std::int32_t* rows = RecordListBlock(list);
  for (std::int32_t i = 0; rows != nullptr && i < RecordListCount(list); ++i) {
    const PaymentDocument d = PaymentDocument_Read(rows[i]);
    if (!d.found) continue;
    if (*first == 0 || d.date < *first) *first = d.date;
    if (d.date > *last) *last = d.date;
  }
  if (*first == 0) *first = TodayDayNumber;
  if (*last < TodayDayNumber) *last = TodayDayNumber;
}

}  // namespace

ReportPrintOrder Register_PrintOrder(std::int32_t side) {
  const RegisterSideState& s = Register_State(side);
  const std::int32_t tab = s.tab >= 0 && s.tab < kDocumentRegisterTabs ? s.tab : 0;
  const TabReport& report = kTabReports[tab];
  ReportPrintOrder order;
  order.reportId = side == 1 ? report.purchases : report.sales;
  order.group = kSalesReportGroup + side;
  order.subKey = side;
  if (tab == kDocumentRegisterRecurringTab) {
    order.listNumber = kTemplateReportList;
    order.reportMode = side + 1;
    return order;
  }
  order.listNumber = kDocumentReportList;
  order.reportMode = report.reportMode;
  order.yearChoice = report.yearChoice;
  order.side = side;
  if (s.cardFilter == 1 && s.card != 0) {
    order.filterSlot = 0;
    order.filterRecord = s.card;
  }
  DayNumber first = 0;
  DayNumber last = 0;
  ListedDateSpan(side, &first, &last);
  const bool dated = tab != kCreditsTab;
  order.datesSet = true;
  order.fromDate = dated && s.dateFrom != 0 ? s.dateFrom : first;
  order.toDate = dated && s.dateTo != 0 ? s.dateTo : last;
  return order;
}

void Register_Print(std::int32_t side) { RunReportPrintOrder(Register_PrintOrder(side)); }

void Register_Zoom(std::int32_t side, std::int32_t record) {
  if (Register_State(side).tab == kDocumentRegisterRecurringTab) {
    if (!TemplateExists(record)) return;
    PostRegistryCommand(RecurringTemplateWindowKind(-record), -record);
    return;
  }
  const std::uint8_t* r = record != 0 ? UseRecordAtLeast(kRecordTypeDocument, record, sale::kSize) : nullptr;
  if (r == nullptr) return;
  const std::int32_t owner = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, record);
  PostRegistryCommand(owner > 0 ? owner : kSalesWindowKind + side, record);
}

void Register_ZoomToCard(std::int32_t side, std::int32_t card) {
  if (PaymentDocument_CardFits(card, side)) PostRegistryCommand(kCardWindowKind, card);
}

bool Register_ButtonClick(std::int32_t side, std::int32_t control) {
  const Selection s = Selected(side);
  switch (control) {
    case kDocumentRegisterNew: NewTransaction(side, s.tab); return false;
    case kDocumentRegisterConvert:
    case kDocumentRegisterBillOrder: return Convert(s, kStageInvoice, static_cast<std::int16_t>(kNoneToConvert + s.tab));
    case kDocumentRegisterToOrder: return Convert(s, kStageOrder, kNoneToOrder);
    case kDocumentRegisterErase: return Erase(s);
    case kDocumentRegisterPay:
    case kDocumentRegisterPayOrder: return PayCard(s);
    case kDocumentRegisterRefund: return Settle(s, true);
    case kDocumentRegisterApply: return Settle(s, false);
    case kDocumentRegisterUseTemplate: return UseTemplate(s);
    case kDocumentRegisterSchedule: return Reschedule(s);
    case kDocumentRegisterReceiveItems: return ReceiveItems(s);
    case kDocumentRegisterCopyToPurchase: return side == 0 && CopySaleToPurchase(s);
    default: return false;
  }
}

bool Register_CanSaveSelectedAsRecurring(std::int32_t side) {
  const Selection s = Selected(side);
  if (s.record == 0 || s.tab == kDocumentRegisterRecurringTab) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, s.record, sale::kSize);
  if (r == nullptr) return false;
  const std::int16_t status = GetField<std::int16_t>(r, sale::kStatus);
  const std::int16_t source = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, s.record);
  return status != kStatusClosed && source != kHistoricalSaleKind + side;
}

bool Register_SaveSelectedAsRecurring(std::int32_t side) {
  if (!Register_CanSaveSelectedAsRecurring(side)) return false;
  const Selection s = Selected(side);
  SalePurchaseDocument recorded;
  if (!SalePurchase_LoadDocument(s.record, &recorded, nullptr)) {
    SalePurchase_FreeDocument(&recorded);
    return false;
  }
  SalePurchaseDocument copy = SaleTemplate_CopyForSaving(recorded);
  SalePurchase_FreeDocument(&recorded);
  SaleTemplate_OpenSaveAsRecurring(std::move(copy), kSalesWindowKind + side);
  return true;
}

std::int32_t Register_EraseCommand(std::int32_t side, sys::CString& text) {
  const Selection s = Selected(side);
  const bool erasable = s.record != 0 && (s.tab == 1 || s.tab == kDocumentRegisterRecurringTab);
  const std::int16_t item = s.tab == kDocumentRegisterRecurringTab ? kEraseTemplateText : kEraseQuoteText;
  return NameEraseMenuItem(erasable, Register_TextList(side), item, text);
}

bool Register_EraseSelected(std::int32_t side) {
  const Selection s = Selected(side);
  if (s.record == 0 || (s.tab != 1 && s.tab != kDocumentRegisterRecurringTab)) {
    SetEditMenuItemTextDefault();
    return false;
  }
  return s.tab == kDocumentRegisterRecurringTab ? EraseTemplate(s) : EraseQuote(s);
}
