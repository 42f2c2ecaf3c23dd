// The sales and purchases windows' per-side state (sales_window_state.h).
#include "trade/sales_window_state.h"

#include "core/dates.h"
#include "objects/document_numbers.h"

namespace {

SalesWindowState states[2];

bool ValidStage(std::int32_t stage) { return stage >= kStageQuote && stage <= kStageReceiveItems; }

}  // namespace

std::int32_t SalesWindow_SideOfKind(std::int32_t kind) { return kind == kPurchasesWindowKind ? 1 : 0; }

std::int32_t SalesWindow_ModeOfStatus(std::int32_t status, bool changeable) {
  if (status <= kStatusOrder) return kRecordModeStoredOrder;
  if (status == kStatusConversion) return kRecordModeConversion;
  return changeable ? kRecordModeChangeable : kRecordModeFixed;
}

bool SalesWindow_IsShownOnly(std::int32_t recordMode) {
  return recordMode == kRecordModeFixed || recordMode == kRecordModeConversion;
}

bool SalesWindow_IsToBePrinted(std::int32_t delivery) { return delivery == 0 || delivery == 2; }

std::int32_t SalesWindow_TogglePrinting(std::int32_t delivery) {
  switch (delivery) {
    case 0: return 3;
    case 3: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return 0;
  }
}

bool SalesWindow_ShowsAmountApplied(const SalesWindowState& s) { return s.recordMode != kRecordModeNew; }

std::int32_t SalesWindow_EntryState(const SalesWindowState& s) {
  if (s.editingTemplate) return 4;
  if (s.entryState == 1) return 1;
  switch (s.recordMode) {
    case kRecordModeChangeable:
    case kRecordModeStoredOrder: return 2;
    case kRecordModeFixed: return 3;
    case kRecordModeReversal: return 5;
    case kRecordModeConversion: return 6;
    default: return 0;
  }
}

SalesHeaderCommands SalesWindow_HeaderCommands(const SalesWindowState& s) {
  const std::int32_t e = SalesWindow_EntryState(s);
  const bool receiving = s.stage == kStageReceiveItems;
  SalesHeaderCommands c;
  c.saveRecurring.shown = e != 4 && !receiving;
  c.saveRecurring.enabled = c.saveRecurring.shown && e <= 3 && (e != 0 || s.changed);
  c.useRecurring.shown = e == 0 && !receiving;
  c.useRecurring.enabled = c.useRecurring.shown;
  c.spelling.shown = !receiving;
  c.spelling.enabled =
      c.spelling.shown && (e == 1 || e == 2 || e == 4 || e == 5 || (e == 0 && s.document.lines.size() >= 2));
  return c;
}

void SalesWindow_TakeStoredDate(std::int32_t side, std::int32_t date, std::int32_t yearEnd) {
  SalesWindowState& s = SalesWindow_State(side);
  s.previousDate = s.lastDate;
  s.previousYearEndFlag = s.lastYearEndFlag;
  s.lastDate = date;
  s.lastYearEndFlag = yearEnd;
}

SalesWindowState& SalesWindow_State(std::int32_t side) { return states[side == 1 ? 1 : 0]; }

std::int32_t SalesWindow_RequestedStage(std::int32_t side) {
  SalesWindowState& s = SalesWindow_State(side);
  if (!ValidStage(s.requestedStage)) s.requestedStage = kStageInvoice;
  return s.requestedStage;
}

void SalesWindow_SetRequestedStage(std::int32_t side, std::int32_t value) {
  SalesWindowState& s = SalesWindow_State(side);
  s.previousRequestedStage = s.requestedStage;
  s.requestedStage = static_cast<std::int16_t>(ValidStage(value) ? value : kStageInvoice);
}

std::int32_t SalesWindow_OpeningLayout(std::int32_t side, bool timeBillingAvailable) {
  const SalesWindowState& s = SalesWindow_State(side);
  if (side == 1 && SalesWindow_RequestedStage(side) == kStageReceiveItems) return kLayoutItem;
  std::int32_t layout = s.lastLayout;
  if (layout < kLayoutService || layout > kLayoutMiscellaneous) layout = kLayoutService;
  if (layout == kLayoutTimeBilling && (side == 1 || !timeBillingAvailable)) layout = kLayoutService;
  return layout;
}

void SalesWindow_SetLayoutAndStage(std::int32_t side, std::int32_t stage, std::int32_t layout) {
  SalesWindowState& s = SalesWindow_State(side);
  s.layout = layout;
  s.lastLayout = layout;
  if (layout != kLayoutItem && stage == kStageReceiveItems) stage = kStageOrder;
  if (side == 0 && stage == kStageReceiveItems) stage = kStageOrder;
  s.stage = stage;
  SalePurchaseHeader& h = s.document.header;
  h.Layout = layout;
  h.DocumentStage = stage;
  h.Uninvoiced = stage != kStageInvoice ? 1 : 0;
}

void SalesWindow_GiveBackDate(std::int32_t side) {
  SalesWindowState& s = SalesWindow_State(side);
  if (s.recordMode < kRecordModeChangeable) return;
  s.lastDate = s.previousDate;
  s.lastYearEndFlag = s.previousYearEndFlag;
}

void SalesWindow_NewTransaction(std::int32_t side) {
  SalesWindowState& s = SalesWindow_State(side);
  SalesWindow_GiveBackDate(side);
  SalePurchase_FreeDocument(&s.document);
  s.document = SalePurchaseDocument{};
  s.currency = TransactionCurrency{};
  SalePurchaseHeader& h = s.document.header;
  h.IsPurchase = side;
  h.SourceKind = side == 1 ? kPurchasesWindowKind : kSalesWindowKind;
  h.Date = s.lastDate != 0 ? s.lastDate : TodayDayNumber;
  h.YearEndAdjustment = s.lastYearEndFlag;
  h.TaxInclusive = s.taxInclusive;
  h.TaxCodeId = kTaxCodeNotTaxable;
  s.proposedNumber = SalePurchaseNumber_Next(side);
  SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, s.proposedNumber.c_str(), sale::kMaxNumberCharacters);
  s.stageAsLoaded = -1;
  s.entryState = 0;
  s.recordMode = kRecordModeNew;
  s.recordId = 0;
  s.templateId = 0;
  s.editingTemplate = false;
  s.currentLine = 0;
  s.changed = false;
  SalesWindow_SetLayoutAndStage(side, s.stage, s.layout);
  s.document.lines.emplace_back();
  s.document.lines.back().HasTaxInclusiveValues = s.taxInclusive;
}
