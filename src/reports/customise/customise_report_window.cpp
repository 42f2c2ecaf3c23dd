// The customise report window: opening, layout, pages, check boxes,
// buttons and closing (customise_report_window.h). The drawing, field
// editing and choice lists are in the files beside it.
//
// Opening prepares the report in the context of the window that asked for
// it (the format loaded, the options set up or taken back), then lays the
// window out: each layout pass recomputes every governed element from the
// request and the report, so a pass after any option change leaves the
// window consistent. A run commits the field in edit and passes the option
// checks first; the request then goes into the report context and the kept
// options before the window closes and the report runs.
#include "reports/customise/customise_report_window.h"

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/transaction_lines.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_format_dialog.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/customise/report_transaction_filter.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/list/recent_reports_menu.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_send_to.h"
#include "reports/list/saved_custom_reports.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/procedure_registry.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

std::int32_t CustomizedReport = -1;
std::int32_t ReportSourceKind = kReportListKind;
std::int32_t LayoutListNumber = 0;

namespace {

constexpr std::int32_t kPreference955 = 955;
constexpr std::int32_t kFirstOptionField = 16;
constexpr std::int32_t kLastOptionField = 206;
constexpr std::int32_t kRecentReportsBox = 508;
constexpr std::int32_t kInverseBox = 505;
// The label of the year pop-ups (fields 137 to 189, one place) and its
// own text, "Year:".
constexpr std::int32_t kYearCaptionItem = 24;
constexpr std::int16_t kYearCaptionText = 52;
// The from date's label and its own text, "Dated from:".
constexpr std::int32_t kFromDateCaptionItem = 9;
constexpr std::int16_t kFromDateCaptionText = 38;

std::int32_t gCatalogIndex = -1;

bool IsCustomReport(std::int32_t report) { return report >= kFirstCustomReportIndex; }

std::uint8_t StyleBitOfBox(std::int32_t id) {
  if (id == 520) return kHeaderSectionsFlag;
  if (id == 521) return kTitleOnFirstPageFlag;
  return 0;
}

void SetBox(std::int32_t id, bool checked) {
  if (win::HWND box = FindChildWindowById(id, CurrentWindow)) {
    win::SendMessage(box, win::BM_SETCHECK, checked ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
}

// A catalogue report, whose place in the recent-reports menu the menu's own
// record keeps.
bool IsRecentCatalogueReport(std::int32_t report) { return report >= 0 && !IsCustomReport(report); }

}  // namespace

win::RECT ButtonRect(win::HWND button) {
  win::RECT screen{};
  win::GetWindowRect(button, &screen);
  win::POINT topLeft{screen.left, screen.top};
  win::POINT bottomRight{screen.right, screen.bottom};
  win::ScreenToClient(win::GetParent(button), &topLeft);
  win::ScreenToClient(win::GetParent(button), &bottomRight);
  return win::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CustomiseReport(std::int32_t report, std::int32_t sourceKind) {
  if (report < 0) return;
  // An open window keeps its report; it only comes to the front.
  if (!IsCustomiseWindowOpen()) {
    CustomizedReport = report;
    ReportSourceKind = sourceKind;
  }
  PostAppEvent(kOpenKindQueue, kCustomiseReportKind, 0);
}

CustomiseReportWindow::CustomiseReportWindow() : WindowController(kCustomiseReportKind, kFirstOptionField, kLastOptionField) {
  radioIdBase_ = kCustomiseDatesPage - 1;
}

std::int32_t CustomiseReportWindow::ContextIndex() const { return GetReportContextIndex(ReportSourceKind); }

SavedReportOptions* CustomiseReportWindow::KeptOptions() const { return CustomiseKeptOptions(ContextIndex()); }

std::int32_t CustomiseReportWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

CustomiseLayoutFacts CustomiseReportWindow::Facts() const {
  const ReportRequest& r = CurrentReportRequest;
  const CustomiseContextFacts context = CustomiseContextFactsOf(ContextIndex());
  const SavedReportOptions* kept = KeptOptions();
  CustomiseLayoutFacts f;
  f.list = LayoutListNumber;
  f.reportId = context.reportId != 0 ? context.reportId : r.reportId;
  f.subKey = context.subKey != 0 ? context.subKey : r.reportSubKey;
  f.requestReportId = r.reportId;
  f.requestSubKey = r.reportSubKey;
  f.reportMode = r.reportMode;
  f.yearChoice = r.yearChoice;
  f.cardKind = r.cardKind;
  f.listSubKey2 = kept != nullptr ? kept->listSubKey2 : 0;
  f.usePeriods = r.usePeriods != 0;
  f.payrollLayout = kept != nullptr && kept->payrollLayout != 0;
  f.itemsByNumber = kept != nullptr && kept->itemsByNumber != 0;
  f.singleRecordFilter = IsSingleRecordFilter();
  f.severalLocations = HasSeveralLocations();
  f.multiCurrency = IsMultiCurrencyEnabled();
  f.preference955 = GetPreferenceValue(kPreference955) != 0;
  f.hasSavedColumns = context.savedColumnCount > 0;
  f.previousPayrollYear = AllowsPreviousPayrollYear(f.reportId);
  f.page = page_;
  return f;
}

std::int32_t CustomiseReportWindow::OnOpen() {
  if (ControllerWindowIndex() >= 0) {
    OpenControllerWindow(kind_);
    return 1;
  }
  ProgramFailureFlag = 0;
  if (!HasReportCatalog()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  const std::int32_t contextIndex = GetReportContextIndex(ReportSourceKind);
  gCatalogIndex = IsCustomReport(CustomizedReport) ? LoadCustomReportForRun(CustomizedReport, contextIndex)
                                                   : CustomizedReport;
  if (gCatalogIndex < 0 || !PrepareReportRun(gCatalogIndex, ReportSourceKind)) {
      ProgramFailureFlag = 1;
    return 0;
  }
  LayoutListNumber = CurrentReportRequest.listNumber;
  // Records chosen before and since deleted leave the selections.
  ValidateReportFilterSlots();
  SaveContextRequest();
  NoteContextReport(ContextIndex(), gCatalogIndex);
  if (WindowController::OnOpen() == 0) return 0;
  workingFlags_ = ContextDisplayFlags(ContextIndex());
  keepInRecent_ = IsCustomReport(CustomizedReport) ? (workingFlags_[0] & kRecentMenuFlag) != 0
                                                   : RecentReports.Contains(CustomizedReport);
  for (std::int32_t tab = kCustomiseDatesPage; tab <= kCustomiseFinishPage; ++tab) {
    if (win::HWND child = FindChildWindowById(tab, CurrentWindow)) {
      const sys::CString caption = GetIndString(kCustomiseTexts, static_cast<std::int16_t>(tab - 10));
      if (!caption.IsEmpty()) win::SetWindowText(child, caption.c_str());
    }
  }
  sys::CString title = GetIndString(kCustomiseTexts, kTitleItem);
  const std::string name = IsCustomReport(CustomizedReport) ? StripExtension(GetCustomReportName(CustomizedReport))
                                                             : std::string(GetReportCatalogName(gCatalogIndex).c_str());
  SubstituteParams(title, name.c_str(), "", "", "");
  SetWindowTitleForKind(kCustomiseReportKind, title.c_str());
  page_ = kCustomiseDatesPage;
  CreateColumnLists();
  SelectRadio(page_);
  Layout();
  SetCheckBoxes();
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id >= kFirstOptionField && field.id <= kLastOptionField && (field.flags & kFieldEnabled) != 0) {
      BeginEditField(field.id);
      break;
    }
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t CustomiseReportWindow::OnClose() {
  const std::int32_t result = WindowController::OnClose();
  if (result != 0) {
    page_ = kCustomiseDatesPage;
    selectAllMenu_.reset();
  }
  return result;
}

void CustomiseReportWindow::Layout() {
  const CustomiseLayoutFacts facts = Facts();
  LayoutControls(facts);
  LayoutFields(facts);
  LayoutItems(facts);
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void CustomiseReportWindow::LayoutFields(const CustomiseLayoutFacts& facts) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->kind != kCustomiseReportKind) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    const CustomiseFieldState state = CustomiseFieldLayout(field.id, facts);
    const bool enabled = state.governed ? state.enabled : (field.flags & kFieldEnabled) != 0;
    const bool shown = state.value != 0 || enabled;
    SetFieldHidden(i, shown ? 0 : 1, 0, CurrentWindow);
    // The custom lists' names stand as plain labels.
    const bool boxed = shown && !IsCustomListNameField(field.id);
    SetFieldFramed(i, boxed);
    if (boxed) field.flags |= kFieldFilled;
    else field.flags &= ~kFieldFilled;
    SetFieldState(i, state.value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  RebuildFieldRegions();
}

void CustomiseReportWindow::LayoutItems(const CustomiseLayoutFacts& facts) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->kind != kCustomiseReportKind) return;
  const std::int32_t heading = CustomiseHeadingText(facts);
  if (slot->itemCount > 1 && heading != 0) slot->items[1].id = static_cast<std::int16_t>(heading);
  // The year pop-ups' caption names the recurring reports' layout choice.
  const std::int32_t modeCaption = CustomiseRecurringModeCaption(facts);
  if (slot->itemCount > kYearCaptionItem) {
    slot->items[kYearCaptionItem].id = static_cast<std::int16_t>(modeCaption != 0 ? modeCaption : kYearCaptionText);
  }
  const std::int32_t dateCaption = CustomiseFromDateCaption(facts);
  if (slot->itemCount > kFromDateCaptionItem) {
    slot->items[kFromDateCaptionItem].id =
        static_cast<std::int16_t>(dateCaption != 0 ? dateCaption : kFromDateCaptionText);
  }
  for (std::int32_t i = 0; i < slot->itemCount; ++i) SetItemState(i, CustomiseItemShown(i, facts) ? 1 : 0, 0, 1);
}

void CustomiseReportWindow::LayoutControls(const CustomiseLayoutFacts& facts) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->kind != kCustomiseReportKind) return;
  for (win::HWND child = win::GetWindow(slot->hwnd, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (child == slot->editHwnd) continue;
    const std::int32_t id = GetControlId(child);
    if (id == kCustomiseFilterButton) {
      win::ShowWindow(child, OffersTransactionFilter() ? win::SW_SHOW : win::SW_HIDE);
      continue;
    }
    const CustomiseControlState state = CustomiseControlLayout(id, facts);
    if (!state.governed) continue;
    bool shown = state.shown;
    bool enabled = shown;
    // The columns tab stands for its field: always there, usable when the
    // report offers a choice of columns.
    if (id == kCustomiseColumnsPage) {
      shown = true;
      enabled = CustomiseFieldLayout(id, facts).enabled;
    }
    if (state.caption != 0) win::SetWindowText(child, GetIndString(kCustomiseTexts, state.caption).c_str());
    win::ShowWindow(child, shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(child, enabled ? 1 : 0);
  }
  ShowColumnsPage(facts.page == kCustomiseColumnsPage);
}

bool CustomiseReportWindow::OffersTransactionFilter() const {
  const std::int32_t list = LayoutListNumber;
  if (list == kFindTransactionsReport) return true;
  const bool listHasFilter = list == 344 || list == 347 || list == 362 || list == 363 || list == 377;
  return listHasFilter && (IsMultiCurrencyEnabled() || IsReport347Variant(list, CurrentReportRequest.variantOf347));
}

void CustomiseReportWindow::SetCheckBoxes() {
  SavedReportOptions* kept = KeptOptions();
  if (kept == nullptr) return;
  for (std::int32_t id = 500; id <= 530; ++id) {
    const std::int32_t* word = CustomiseOptionWord(id, CurrentReportRequest, *kept);
    if (word != nullptr) SetBox(id, id == kInverseBox ? *word == 0 : *word != 0);
  }
  SetBox(198, *CustomiseOptionWord(198, CurrentReportRequest, *kept) != 0);
  SetBox(kRecentReportsBox, keepInRecent_);
  SetBox(520, (workingFlags_[0] & kHeaderSectionsFlag) != 0);
  SetBox(521, (workingFlags_[0] & kTitleOnFirstPageFlag) != 0);
  SetBox(522, workingFlags_[1] != 0);
}

void CustomiseReportWindow::ToggleCheckBox(std::int32_t id) {
  SavedReportOptions* kept = KeptOptions();
  if (kept == nullptr) return;
  if (std::int32_t* word = CustomiseOptionWord(id, CurrentReportRequest, *kept)) {
    *word = *word == 0 ? 1 : 0;
  } else if (id == kRecentReportsBox) {
    // A full menu refuses one more report; clearing is always allowed.
    if (!keepInRecent_ && IsRecentCatalogueReport(CustomizedReport) && !RecentReports.CanAddEntry()) {
      SetCheckBoxes();
      return;
    }
    keepInRecent_ = !keepInRecent_;
    if (IsCustomReport(CustomizedReport)) workingFlags_[0] ^= kRecentMenuFlag;
  } else if (const std::uint8_t bit = StyleBitOfBox(id); bit != 0) {
    workingFlags_[0] ^= bit;
  } else if (id == 522) {
    workingFlags_[1] = workingFlags_[1] != 0 ? 0 : 1;
  }
  SetCheckBoxes();
}

bool CustomiseReportWindow::SelectPage(std::int32_t page) {
  const std::int32_t tab = kCustomiseDatesPage + page;
  if (page < 0 || tab > kCustomiseFinishPage || tab == page_) return true;
  if (CommitCurrentField(0) == 0) {
    SelectRadio(page_);
    return false;
  }
  page_ = tab;
  SelectRadio(tab);
  Layout();
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    if ((slot->fields[i].flags & kFieldEnabled) != 0 && (slot->fields[i].flags & kFieldClickable) != 0) {
      BeginEditField(slot->fields[i].id);
      break;
    }
  }
  return true;
}

bool CustomiseReportWindow::CheckBeforeRun() {
  if (CommitCurrentField(0) == 0) return false;
  std::int32_t field = 0;
  if (CheckReportOptions(&field, true) != 0) {
    const std::int32_t index = field != 0 ? FindFieldIndexById(field, CurrentWindow) : -1;
    if (index >= 0) {
      if (page_ != kCustomiseDatesPage) {
        page_ = kCustomiseDatesPage;
        SelectRadio(page_);
        Layout();
      }
      if ((CurrentSlot()->fields[index].flags & kFieldEnabled) != 0) BeginEditField(field);
    }
    ProgramFailureFlag = 1;
    return false;
  }
  if (ProgramFailureFlag != 0) return false;
  SaveContextRequest();
  KeepReportOptions();
  return true;
}

void CustomiseReportWindow::ApplyRecentReportsChoice() {
  if (!IsRecentCatalogueReport(CustomizedReport)) return;
  const bool held = RecentReports.Contains(CustomizedReport);
  const auto reportId = static_cast<std::int16_t>(GetReportCatalogId(CustomizedReport));
  const auto subKey = static_cast<std::int16_t>(GetReportSubKey(CustomizedReport));
  const std::int32_t group = GetReportGroup(CustomizedReport);
  if (keepInRecent_ && !held) RecentReports.Add(CustomizedReport, reportId, group, subKey);
  if (!keepInRecent_ && held) RecentReports.Remove(reportId, group, subKey);
}

bool CustomiseReportWindow::Run(std::int32_t button) {
  if (!CheckBeforeRun()) return false;
  StoreContextDisplayFlags(ContextIndex(), workingFlags_, IsCustomReport(CustomizedReport));
  if (IsCustomReport(CustomizedReport) && ColumnsChanged()) MarkContextChanged(ContextIndex());
  ApplyRecentReportsChoice();
  const std::int32_t catalogIndex = gCatalogIndex;
  const std::int32_t source = ReportSourceKind;
  if (button == kCustomiseSendToButton) {
    win::RECT at{};
    if (win::HWND control = FindChildWindowById(kCustomiseSendToButton, CurrentWindow)) at = ButtonRect(control);
    const std::int32_t action = ChooseReportSendTo(at);
    if (action == kSendToNothing) return false;
    PostClose();
    return SendReportBy(action, catalogIndex, source);
  }
  PostClose();
  RunReport(button == kCustomisePrintButton ? kDestinationPrinter : kDestinationScreen, catalogIndex, source);
  return ProgramFailureFlag == 0;
}

std::int32_t CustomiseReportWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kCustomiseDatesPage && id <= kCustomiseFinishPage) {
    SelectPage(id - kCustomiseDatesPage);
    return 1;
  }
  if (id == 198 || (id >= 500 && id <= 530)) {
    ToggleCheckBox(id);
    return 1;
  }
  if (page_ == kCustomiseColumnsPage && ColumnCommand(id)) return 1;
  switch (id) {
    case kCustomiseDisplayButton:
    case kCustomisePrintButton:
    case kCustomiseSendToButton:
      ProgramFailureFlag = 0;
      Run(id);
      return 1;
    case kCustomiseCancelButton:
      RestoreColumns();
      PostClose();
      return 1;
    case kCustomiseFilterButton:
      // The filter window names the report remembered as the one requested.
      if (CommitCurrentField(0) != 0 && OffersTransactionFilter()) {
        ResetRecordList(kRequestedReportList);
        AppendToRecordList(kRequestedReportList, gCatalogIndex);
        PostAppEvent(kOpenKindQueue, kReportTransactionFilterKind, 0);
      }
      ProgramFailureFlag = 0;
      return 1;
    case kCustomiseFormatButton:
      OpenReportFormatDialog(gCatalogIndex, ReportSourceKind);
      ProgramFailureFlag = 0;
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// A procedure window, as the report list is: its open procedure makes its
// controller, which then answers the kind's other tables.
WindowController* CustomiseReportController() {
  WindowController** slot = KindControllerSlot(kCustomiseReportKind);
  if (*slot == nullptr) *slot = new CustomiseReportWindow();
  return *slot;
}

void RegisterCustomiseReportWindow() {
  RegisterKindProc(16, kCustomiseReportKind, [](std::int32_t) { CustomiseReportController()->OnOpen(); });
}
