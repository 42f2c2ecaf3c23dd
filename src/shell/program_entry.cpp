// Program entry, start-up and shut-down.
#include "shell/program_entry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "analysis/aging_analysis_window.h"
#include "analysis/aging_options_window.h"
#include "analysis/analysis_periods_window.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/balance_sheet_analysis_window.h"
#include "analysis/business_calendar.h"
#include "analysis/business_calendar_window.h"
#include "analysis/date_entry_popup.h"
#include "analysis/inventory_analysis_window.h"
#include "analysis/profit_loss_analysis.h"
#include "analysis/profit_loss_analysis_window.h"
#include "analysis/sales_analysis.h"
#include "analysis/sales_analysis_window.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_window.h"
#include "banking/bank_register_window.h"
#include "banking/bank_statement_window.h"
#include "banking/cash_flow_window.h"
#include "banking/match_transaction_window.h"
#include "banking/prepare_bank_deposit_window.h"
#include "banking/prepare_electronic_payments_window.h"
#include "banking/returned_payments_window.h"
#include "banking/receive_money_window.h"
#include "banking/reconcile_accounts_window.h"
#include "banking/spend_money_window.h"
#include "banking/statement_session.h"
#include "banking/transfer_money_window.h"
#include "banking/undo_reconciliation_window.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/form_setup_window.h"
#include "forms/designer/info_palette_window.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/batch_filter_window.h"
#include "forms/batch_window.h"
#include "forms/form_field_table.h"
#include "forms/form_preview_window.h"
#include "forms/pay_forms_print_check.h"
#include "trade/credit_settlement_window.h"
#include "trade/historical_documents.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/info_lists_window.h"
#include "trade/payment_window.h"
#include "trade/register_window.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_payroll_category.h"
#include "core/alerts.h"
#include "core/collation.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/designer/form_designer_window.h"
#include "forms/pending_layouts.h"
#include "forms/transaction_form_printing.h"
#include "interchange/import_dialog_windows.h"
#include "interchange/import_run.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/pay_run_report_rows.h"
#include "timebilling/activities_list_window.h"
#include "timebilling/activity_info_window.h"
#include "timebilling/activity_log_window.h"
#include "timebilling/activity_slip_window.h"
#include "timebilling/bill_customer_slips_window.h"
#include "timebilling/prepare_invoices_window.h"
#include "timebilling/timesheet_window.h"
#include "inventory/cost_layer_conversion.h"
#include "inventory/inventory_engine.h"
#include "interchange/qif_import.h"
#include "interchange/record_importers.h"
#include "ledger/account_budgets_window.h"
#include "ledger/account_combine_window.h"
#include "ledger/account_tree.h"
#include "ledger/account_window.h"
#include "inventory/adjust_inventory_window.h"
#include "inventory/auto_build_window.h"
#include "inventory/build_components_window.h"
#include "inventory/count_adjustment_step_window.h"
#include "inventory/count_inventory_window.h"
#include "inventory/item_window.h"
#include "inventory/items_list_window.h"
#include "ledger/picture_window.h"
#include "inventory/price_calculation_dialog.h"
#include "inventory/set_item_prices_window.h"
#include "inventory/transfer_inventory_window.h"
#include "ledger/category_windows.h"
#include "inventory/locations_windows.h"
#include "inventory/move_items_window.h"
#include "inventory/items_register_window.h"
#include "ledger/general_journal_recap.h"
#include "ledger/bank_charges_window.h"
#include "ledger/category_controls.h"
#include "ledger/general_journal_window.h"
#include "ledger/accounts_list_window.h"
#include "ledger/job_accounts_window.h"
#include "ledger/job_window.h"
#include "ledger/jobs_list_window.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_windows.h"
#include "ledger/find_transactions_window.h"
#include "ledger/find_criteria_window.h"
#include "ledger/period_statement_options_window.h"
#include "ledger/transaction_journal_window.h"
#include "ledger/transaction_search.h"
#include "ledger/budget_spread_window.h"
#include "objects/calculator_popup.h"
#include "objects/field_dictionary.h"
#include "reports/calculators/cash_basis_calculators.h"
#include "reports/calculators/payroll_accrual_rows.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_format_dialog.h"
#include "reports/customise/report_transaction_filter.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/report_job_lists.h"
#include "reports/engine/report_journal_kind_lists.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_reconciliation_lists.h"
#include "reports/engine/report_search_lists.h"
#include "reports/engine/report_tax_lists.h"
#include "reports/engine/report_payment_lists.h"
#include "reports/engine/report_payroll_line_lists.h"
#include "reports/engine/report_payroll_lists.h"
#include "reports/engine/report_slip_lists.h"
#include "reports/engine/report_timesheet_list.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/list/batch_editor_window.h"
#include "reports/list/report_batches_window.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_export_window.h"
#include "reports/list/report_list_window.h"
#include "reports/list/payroll_totals_printing.h"
#include "reports/list/report_print_orders.h"
#include "reports/list/report_printing.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/list/report_dispatch.h"
#include "reports/preview/report_presets.h"
#include "reports/preview/report_preview_window.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/tax_summary_fields.h"
#include "objects/account_group_window.h"
#include "objects/payment_text_popup.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/currencies_list_window.h"
#include "objects/currency_window.h"
#include "objects/tax_code_window.h"
#include "objects/tax_summary_window.h"
#include "objects/tax_codes_list_window.h"
#include "objects/currency_conversion_window.h"
#include "objects/multi_currency.h"
#include "objects/transaction_currency_dialog.h"
#include "objects/step_progress_window.h"
#include "objects/lookup_list_window.h"
#include "objects/tax_codes.h"
#include "cards/card_window.h"
#include "cards/cards_list.h"
#include "objects/window_kinds.h"
#include "setup/integrity_check_window.h"
#include "setup/integrity_summary.h"
#include "setup/sales_purchases_setup.h"
#include "setup/setup_windows.h"
#include "setup/verification_pass.h"
#include "objects/type_ahead.h"
#include "services/addon_menus.h"
#include "services/chart_component.h"
#include "services/file_upgrader.h"
#include "services/program_start.h"
#include "services/printing_manager.h"
#include "services/spell_engine.h"
#include "shell/about_window.h"
#include "shell/card_email.h"
#include "shell/inventory_setup_prompt.h"
#include "shell/control_subclass.h"
#include "shell/app_window_proc.h"
#include "shell/calendar_popup.h"
#include "shell/command_centre.h"
#include "shell/email_window.h"
#include "shell/file_commands.h"
#include "shell/frame_window.h"
#include "shell/help_menus.h"
#include "shell/ini_settings.h"
#include "shell/main_loop.h"
#include "shell/menu_commands.h"
#include "shell/open_requests.h"
#include "shell/session_report.h"
#include "shell/word_processors.h"
#include "shell/sign_on.h"
#include "shell/sign_on_settings.h"
#include "shell/sign_on_window.h"
#include "setup/company_creation.h"
#include "setup/new_company_assistant.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"
#include "shell/status_bar.h"
#include "shell/welcome_window.h"
#include "trade/received_order_recalculation.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_purge.h"
#include "trade/sales_window.h"
#include "sys/codepage.h"
#include "sys/paths.h"
#include "win/accelerators.h"
#include "win/mdi.h"
#include "win/painting.h"
#include "win/menus.h"
#include "win/messagebox.h"
#include "win/program_resources.h"
#include "win/session_end.h"
#include "windows/control_drawing.h"
#include "windows/deferred_messages.h"
#include "windows/dialog_manager.h"
#include "windows/field_editing.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// Starts the program, runs its main loop and takes it down again. WinMain registers the window
// classes and messages, creates the frame and lets InitApplication connect windows, lists and
// services through registration calls and hooks. It then starts the data engine and the channel
// for outside requests, queues the first window and enters the loop. QuitFlag is the shared stop
// signal: a start-up step that fails sets it, and the later steps of WinMain test it.
// ShutdownApplication clears the hooks and closes the windows before it releases the memory
// blocks.
constexpr std::int16_t kTitleString = 261;
constexpr std::int16_t kProgramNameString = 345;
constexpr std::int16_t kHelpPromptString = 1;
constexpr std::int16_t kMessagesFailedString = 260;
constexpr std::int16_t kErrorCaptionString = 256;
// The procedure table under which RegisterShellKinds files the function that opens a window kind.
constexpr std::int32_t kOpenProcTable = 16;
constexpr const char* kSampleCompanyTitle = "Sample Company";
constexpr std::int16_t kStartupTextList = 20045;
// Entries are spell checked before they are recorded.
constexpr std::int16_t kPrefSpellCheckBeforeRecording = 1040;
constexpr std::int16_t kDefaultExtensionItem = 16;
constexpr std::int16_t kBangPathItem = 47;
// The three arrays run in parallel. Index 0 is the directory file with name item 17 and switch
// item 51; index 1 is the time-billing file with items 58 and 65. A new file needs an entry in
// each, and a higher bound in RequireResourceFiles.
constexpr std::int16_t kRequiredFileNameItem[2] = {17, 58};
constexpr std::int16_t kRequiredFileSwitchItem[2] = {51, 65};
constexpr std::int16_t kRequiredFileMissingItem = 52;
constexpr std::int32_t kRequiredFileBit[2] = {kInstalledDirectoryFile, kInstalledTimeBillingFile};
constexpr std::int16_t kProgramConstantsId = 810;

// Set once in WinMain, when the argument text is exactly QUIET.
bool hiddenRun = false;
// The program file's name without folder and extension ("ZORV" when it
// cannot be read).
std::string applicationName = "ZORV";
// True while the data engine needs an ExitDataEngine. Both ways of ending the program test and
// clear it, so the engine is not ended twice or ended without a start.
bool dataEngineStarted = false;
StartupHook startupHook = nullptr;

// The buffer starts zeroed, so a string that cannot be loaded gives an empty result. Texts are
// limited to 255 bytes before they are converted to UTF-8.
std::string StringResource(std::int16_t id) {
  char text[256] = {};
  win::LoadString(nullptr, id, text, sizeof text);
  return sys::Utf8FromAnsi(text);
}

// The application name from the program file's path.
void ReadProgramName() {
  // The fallback is set first, so each early return below leaves a usable name, also when an
  // earlier start in the same process had stored another one.
  applicationName = "ZORV";
  char path[kPathCapacity] = {};
  const win::DWORD length = sys::GetModuleFileName(nullptr, path, sizeof path);
  // A length of 0 means failure, and a length that fills the buffer means a path that may be cut
  // off; neither is used.
  if (length == 0 || length >= sizeof path) return;
  FileSpec program;
  if (program.SetPath(path) == 0) return;
  applicationName = program.GetBaseName().c_str();
}

// The frame's title: string 261, and the program's name in brackets when
// the program file is named otherwise than string 345.
std::string FrameTitle() {
  std::string title = StringResource(kTitleString);
  // The comparison ignores case, so a program file that differs from string 345 in capitals alone
  // adds nothing to the title.
  if (sys::CString(applicationName.c_str()).CompareNoCase(StringResource(kProgramNameString).c_str()) != 0) {
    title += " (" + applicationName + ")";
  }
  return title;
}

// The six constants of 'Lngs' 810 (a count, then 32-bit values), when the
// resource exists.
void LoadProgramConstants() {
  const auto* block = static_cast<const std::uint8_t*>(GetResource(MakeResType("Lngs"), kProgramConstantsId));
  if (block == nullptr) return;
  // The count and the size both bound the values read.
  const std::int32_t size = GetHandleSize(block);
  // A block shorter than four bytes has no complete count and is taken as holding no values.
  const std::int64_t count = size >= 4 ? ReadBigEndian(block, 4) : 0;
  // Value i lies in bytes 4 + 4 * i up to 8 + 4 * i, so the whole value must fit: six values need
  // 28 bytes, and with 27 the last one is left alone. Constants that are not read keep what they
  // held.
  for (std::int32_t i = 0; i < kProgramConstantCount && i < count && 8 + 4 * i <= size; ++i) {
    ProgramConstants[i] = static_cast<std::int32_t>(ReadBigEndian(block + 4 + 4 * i, 4));
  }
  ReleaseResource(const_cast<std::uint8_t*>(block));
}

// The default printer is filled in once, when there is one; a missing
// printer is no start-up failure.
void InitPrintRecord() {
  // The failure flag is put back afterwards, so whatever the printer lookup does to it, an earlier
  // failure is neither lost nor joined by a new one.
  const std::int32_t failure = ProgramFailureFlag;
  GetDefaultPrinter();
  ProgramFailureFlag = failure;
}

// An optional resource file that the resources declare required (its item
// of string list 20045 not empty) must be open; else the program ends.
void RequireResourceFiles() {
  for (int n = 0; n < 2 && QuitFlag == 0; ++n) {
    // An empty switch item makes the file optional, and its absence then passes without a message.
    if (GetIndString(kStartupTextList, kRequiredFileSwitchItem[n]).IsEmpty()) continue;
    if ((InstalledFilesCode() & kRequiredFileBit[n]) != 0) continue;
    AlertListStringParams(kStartupTextList, kRequiredFileMissingItem,
                          GetIndString(kStartupTextList, kRequiredFileNameItem[n]).c_str(), "", "", "");
    // Setting QuitFlag also ends this loop, so one missing file is reported and not both.
    ProgramFailureFlag = 1;
    QuitFlag = 1;
  }
}

// The work that follows a company file's opening, in its own event: the
// spelling dictionary starts loading beside it when entries are checked
// before recording, so the first Record does not wait for it; then the
// one-time conversion of older cost layers and the recurring transactions
// that have fallen due.
void OnCompanyFileOpened() {
  // The preference belongs to the company file, so it can be asked only now that the file is open.
  if (GetPreferenceFlag(kPrefSpellCheckBeforeRecording) != 0) PreloadSpellingSession();
  ConvertCostLayersOnce();
  RecordDueRecurringTransactions();
}

// The services the windows rely on: the record lists (the bank statement's
// lines among them) and the event queues' facts and handlers (with other users' changes, deferred messages and the
// export of the form layouts older company files kept), the business calendar's closed days, the
// menu commands, type-ahead completion, the window classes of the business
// objects, the printer context the print procedures run with, and the
// signed-on user's bar on every window kind's open.
void InstallStartupServices() {
  InstallRecordListServices();
  InstallSlipListCases();
  InstallSlipPayCategoryLists();
  InstallActivitiesListCase();
  // The environment is copied, changed in three fields and stored again, so the handlers it
  // already holds stay in place.
  AppEventEnvironment env = GetAppEventEnvironment();
  env.doMenuCommand = DoMenuCommand;
  env.onCompanyFileOpened = OnCompanyFileOpened;
  env.savePendingFormLayouts = ProcessPendingLayouts;
  SetAppEventEnvironment(env);
  InstallRecurringLists();
  InstallStatementLinesListCase();
  InstallDocumentPurgeHooks();
  InstallDocumentHistoryHook();
  InstallInventoryEngineHooks();
  InstallBusinessCalendar();
  InstallToDoListCase();
  InstallBalanceSheetRows();
  InstallProfitLossRows();
  InstallSalesAnalysisRows();
  SetTypeAheadEnvironment({TypeAheadAllowed, TypeAheadCompletion});
  RegisterAccountGroupClasses();
  RegisterPaymentTextClasses();
  // The print procedures get a matched pair, one function to obtain the printer context and one to
  // give it back; ShutdownApplication clears both together.
  SetPrintProcedureContext(GetPrinterIC, ReleasePrinterIC);
  SetKindOpenBar([](std::int32_t kind) { return IsWindowKindRestricted(kind, true); });
}

bool RegisterAppWindowClasses() {
  // The name is read before anything else, because WinMain passes it to RegisterAppMessages and
  // FrameTitle compares it.
  ReadProgramName();
  win::WNDCLASS frame{0, FrameWndProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, kFrameWindowClass};
  // Child and dialog windows share one window procedure and the same extra bytes; they differ in
  // their class name.
  win::WNDCLASS child{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                      nullptr, nullptr,       kChildWindowClass};
  win::WNDCLASS dialog{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                       nullptr, nullptr,       kDialogWindowClass};
  // The chain stops at the first class that cannot be registered, and WinMain then returns without
  // creating a window.
  return win::RegisterClass(&frame) != 0 && win::RegisterClass(&child) != 0 && win::RegisterClass(&dialog) != 0 &&
         RegisterFrameHelperClasses();
}

bool CreateFrameWindow(int showCommand) {
  // The resource files are opened first, because InstalledFilesCode is asked below which of them
  // are there.
  OpenApplicationResourceFiles();
  if (QuitFlag != 0) return false;
  // The payroll and time-billing modules are there when their files are.
  PayrollAvailable = (InstalledFilesCode() & kInstalledDirectoryFile) != 0;
  TimeBillingAvailable = (InstalledFilesCode() & kInstalledTimeBillingFile) != 0;
  const std::string title = FrameTitle();
  FrameWindow = win::CreateWindow(kFrameWindowClass, title.c_str(), win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  0, 0, 1000, 700, nullptr, win::LoadMenu(nullptr, "ZORVMENU"), nullptr, nullptr);
  if (FrameWindow == nullptr) return false;
  // The client window is passed along with the frame, so the frame must exist before the status
  // bar is laid out.
  LayoutStatusBar(FrameWindow, MdiClientWindow, true);
  // A nonzero showCommand only means that the frame is shown: it opens maximized whatever the
  // value. WinMain passes 0 for a hidden run.
  if (showCommand != 0) win::ShowWindow(FrameWindow, win::SW_SHOWMAXIMIZED);
  win::UpdateWindow(FrameWindow);
  // MdiClientWindow is not set in this function; when it is still null here, the creation counts
  // as failed.
  return MdiClientWindow != nullptr;
}

// The open procedures of the kinds the shell itself provides.
void RegisterShellKinds() {
  RegisterCommandCentre();
  RegisterWelcomeWindow();
  RegisterKindProc(kOpenProcTable, kSignOnWindowKind, OpenSignOnWindow);
  RegisterKindProc(kOpenProcTable, kNewCompanyAssistantKind, OpenNewCompanyAssistant);
  // The assistant gets the function to call at its end as a hook, and so needs no direct link to
  // the shell's file commands.
  SetNewCompanyFinishProc(OpenNewCompanyFile);
  // Controllers open other windows through this hook. ShutdownApplication clears it before it
  // closes the windows.
  SetControllerWindowOpener([](std::int32_t kind) { OpenWindowOfKind(kind); });
  SetLedgerTransferReminderCheck(LedgerTransferReminderCheck);
  RegisterImportRun();
  RegisterRecordImporters();
  RegisterSetupWindows();
  // The lambda turns the returned totals into the two output values the setup code expects: the
  // documents' sum and the opening balance of the account.
  SetSetupDocumentServices({[](int side, std::int32_t currency, double* documents, double* account) {
                              const HistoricalTotals totals = Historical_Totals(side, currency);
                              *documents = totals.documents;
                              *account = totals.openingBalance;
                            },
                            SalePurchase_RecordDeletion});
}

// Connects the parts of the program in a fixed order: memory and settings, then window kinds and
// classes, then the services, and last the lists and hooks that build on them. It returns nothing.
// A step that fails here sets QuitFlag, the remaining registrations still run, and WinMain tests
// the flag afterwards.
void InitApplication() {
  // The pointer blocks and the memory reserve come first here; ShutdownApplication gives them back
  // last.
  CreatePointerBlockList();
  MakeMemoryReserve();
  SetTodayAndCalendarDate();
  GetIntlSettings();  // also loads the number texts of the settings list
  BuildCollationTable();
  InitEnvironment();
  ReadLastSignOnChoices();
  RegisterShellKinds();
  InitStandardColours();
  RegisterCalendarPopupClass();
  RegisterBusinessCalendarWindow();
  RegisterAnalysisPeriodsWindow();
  RegisterCustomizeFormChooser();
  RegisterSaveFormAsWindow();
  RegisterToDoListWindow();
  RegisterBalanceSheetAnalysisWindow();
  RegisterProfitLossAnalysisWindow();
  RegisterSalesAnalysisWindow();
  RegisterInventoryAnalysisWindow();
  RegisterAgingAnalysisWindows();
  RegisterDateEntryPopupClass();
  RegisterAgingOptionsWindows();
  RegisterFormSetupWindow();
  RegisterInfoPaletteWindow();
  RegisterCalculatorClass();
  RegisterCurrencyConversionClass();
  RegisterTransactionCurrencyDialogClass();
  RegisterEmailWindowClass();
  RegisterCardFileKinds();
  RegisterPayrollWindows();
  RegisterActivitySlipWindow();
  RegisterActivityInfoWindow();
  RegisterStepProgressClass();
  RegisterAccountsListProcedures();
  RegisterTransactionSearch();
  RegisterFindTransactionsProcedures();
  RegisterTransactionJournalProcedures();
  RegisterFindCriteriaProcedures();
  RegisterReportTransactionFilterProcedures();
  RegisterPeriodStatementOptionsProcedures();
  RegisterAccountWindowProcedures();
  InstallNewAccountBookkeeping();
  RegisterGeneralJournalProcedures();
  RegisterBankChargesProcedures();
  RegisterCategoryControlProcedures();
  RegisterRecapProcedures();
  RegisterRecurringWindowProcedures();
  RegisterAccountBudgetsProcedures();
  RegisterBudgetSpreadProcedures();
  RegisterCombineAccountsClass();
  RegisterReconcileAccountsClass();
  RegisterSpendMoneyClass();
  RegisterReceiveMoneyClass();
  RegisterCashFlowClass();
  RegisterInfoListsClass();
  RegisterBankStatementClass();
  RegisterMatchTransactionClass();
  RegisterPaymentWindowClasses();
  RegisterCreditSettlementWindowClasses();
  RegisterRegisterWindowClasses();
  RegisterAdjustInventoryClass();
  RegisterSalesWindowClasses();
  InstallFormPrinting();
  RegisterFormPreviewWindow();
  RegisterBatchWindow();
  RegisterBatchFilterWindow();
  RegisterPayFormsPrintCheckWindow();
  // Passes the three ids on to the shell's own lookup, so the batch windows reach card addresses
  // through a hook.
  SetBatchCardEmail([](std::int32_t card, std::int32_t address, std::int32_t formType) {
    return EmailOfCardAddress(card, address, formType);
  });
  SetReceivedOrderRecalculator(SalePurchase_RecalculateReceivedOrder);
  RegisterItemWindowProcedures();
  RegisterItemsListProcedures();
  RegisterPictureWindowProcedures();
  RegisterCountInventoryClass();
  RegisterCountAdjustmentStepClass();
  RegisterAutoBuildClass();
  RegisterBuildComponentsClass();
  RegisterSetItemPricesClass();
  RegisterPriceCalculationDialogClass();
  RegisterTransferInventoryClass();
  RegisterTransferMoneyClass();
  RegisterFormDesignerWindow();
  RegisterPrepareBankDepositClass();
  RegisterPrepareElectronicPaymentsClass();
  RegisterReturnedPaymentsClass();
  RegisterBankRegisterClass();
  RegisterUndoReconciliationClass();
  RegisterTaxCodesListProcedures();
  RegisterCategoryWindowClasses();
  RegisterLocationWindowClasses();
  RegisterMoveItemsClass();
  RegisterItemsRegisterProcedures();
  RegisterJobsListProcedures();
  RegisterJobWindowProcedures();
  RegisterJobAccountsProcedures();
  RegisterLookupListProcedures();
  RegisterTaxCodeWindowProcedures();
  RegisterTaxSummaryWindowProcedures();
  RegisterCurrenciesListClass();
  RegisterActivitiesListWindow();
  RegisterPrepareInvoicesWindow();
  RegisterBillCustomerSlipsWindow();
  RegisterActivityLogWindow();
  RegisterTimesheetWindow();
  RegisterCurrencyWindowClass();
  RegisterAboutWindowClass();
  RegisterInventorySetupPromptClass();
  InstallFileSpecDialogHooks();
  InstallWindowPlacementHooks();
  RegisterImportDialogClasses();
  RegisterQifImport();
  RegisterReportListWindow();
  RegisterReportPreviewWindow();
  RegisterReportPrintingWindow();
  RegisterCustomiseReportWindow();
  RegisterReportBatchesWindow();
  RegisterBatchEditorWindow();
  RegisterReportExportWindow();
  RegisterReportFormatDialog();
  RegisterPayrollTotalsPrinting();
  WindowProcRegistry_Construct();
  // Without the registry the program cannot go on, but the flag only takes effect at the later
  // tests; the calls in between still run.
  if (!WindowProcRegistryExists()) QuitFlag = 1;
  InstallDialogManager();
  SetControlSubclassProc(ControlSubclassProc);
  ReadWheelScrollLineCount();
  InstallMenuBar();
  InstallFrameHelpMenus();
  InstallAddOnMenus();
  LoadChartComponent();
  LoadProgramConstants();
  InitPrintRecord();
  RegisterDataFields();
  RegisterFormFields();
  RegisterTaxCodeReaders();
  RegisterCurrencySettings();
  // The services go in before the report lists, whose cases are laid over the ones installed here.
  InstallStartupServices();
  // The report lists' cases go over the record lists' own.
  RegisterReportAccountLists();
  RegisterReportDocumentLists();
  RegisterReportJobLists();
  RegisterReportJournalKindLists();
  RegisterReportMasterLists();
  RegisterReportReconciliationLists();
  RegisterReportSearchLists();
  RegisterReportTaxLists();
  RegisterReportTransactionLists();
  RegisterReportPaymentLists();
  RegisterReportPayrollLists();
  RegisterReportPayrollLineLists();
  RegisterReportTimesheetList();
  RegisterReportSlipLists();
  RegisterCashBasisLists();
  RegisterMergeTemplateList();
  RegisterIntegritySummaryFields();
  // The windows' Print buttons reach the report engine through their orders.
  SetReportPrintRunner(PrintReportForOrder);
  SetMergeTemplateChooser(OpenMergeTemplateList);
  // Prepares the integrity report and queues its printing window. True means that the window was
  // queued, not that anything was printed; a refused request or a failed width check gives false
  // and queues nothing.
  SetIntegritySummaryPrinter([](DayNumber from, DayNumber to) {
    if (RequestReport(kIntegrityReport, kHiddenReportGroup, 0, kIntegrityRowsList) < 0) return false;
    // The dates are filled in after RequestReport has accepted the report, since they belong to
    // the request it has made current.
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    if (!Report_CheckWidth()) return false;
    PostAppEvent(kOpenKindQueue, kReportPrintingKind, 0);
    return true;
  });
  // Translates the details and the range of an integrity check into report presets. The adjustment
  // marks of both ends travel as 1 or 0 beside their days.
  SetIntegrityDetailsRunner([](const IntegrityDetails& details, const IntegrityRange& range) {
    ReportPresetSource source;
    source.rangeStart = range.start.day;
    source.rangeStartAdjust = range.start.adjustment ? 1 : 0;
    source.rangeEnd = range.end.day;
    source.rangeEndAdjust = range.end.adjustment ? 1 : 0;
    source.extra = details.preset;
    RunReportWithPresets(details.report, kHiddenReportGroup, details.subKey, details.list, kIntegrityCheckCaller,
                         source);
  });
  // Hands the dates and the employee of a pay run to the report as presets, so the report opens on
  // the run it belongs to.
  SetPayRunReportRunner([](std::int32_t report, const PayRun& run) {
    constexpr std::int32_t kPayrollReportGroup = 7;
    ReportPresetSource source;
    source.payrollOpen = true;
    source.paymentDate = run.payDate;
    source.payPeriodStart = run.periodStart;
    source.payPeriodEnd = run.periodEnd;
    // Employee 0 stands for the whole run: 0 gives allEmployees true, while 42 gives false and
    // limits the report to employee 42.
    source.allEmployees = run.employee == 0;
    source.employee = run.employee;
    source.payFrequency = run.runCode;
    RunReportWithPresets(report, kPayrollReportGroup, 0, kPayRunReportRows, kProcessPayrollCaller, source);
  });
  RegisterPayrollAccrualList();
  RegisterTaxSummaryRowsList();
  // The cards list's builders (search and filters) replace the plain ones.
  RegisterCardsListCases();
  InstallProgramStarter();
  // Opening a company file reaches its finishing step and the upgrader through these two hooks,
  // which are taken out again at shut-down.
  SetCompanyFileOpenSteps(FinishCompanyFileOpen, RunFileUpgrader);
  SetShowFileNameProc([](const std::string& path) {
    // The name is what follows the last slash, so /data/books gives books. Without a slash the
    // search result plus one wraps to 0, and the whole text is used.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    ShowCompanyFileName(name.c_str());
    // The title is built from FrameTitle each time, so a second file replaces the first name
    // instead of being added behind it.
    win::SetWindowText(FrameWindow, (FrameTitle() + " - " + name).c_str());
  });
  ResetSessionGlobals();
  RequireResourceFiles();
  // The table is loaded only when the required files were found; a failed load stops the start as
  // well.
  if (QuitFlag == 0 && !LoadWindowResourceTable()) QuitFlag = 1;
  LoadWordProcessorTable();  // without a driver, merges stay unavailable
}

// Only regular files count: a folder of that name, or a path that cannot be examined, gives false.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The named company file made absolute, with the default extension added
// when the name as given does not exist.
std::string ResolveCompanyPath(const std::string& argument) {
  std::error_code ignored;
  // With the error code overload a path that cannot be made absolute throws nothing.
  std::string path = std::filesystem::absolute(argument, ignored).string();
  if (FileExists(path)) return path;
  std::string extension = GetIndString(kStartupTextList, kDefaultExtensionItem).c_str();
  // The resource may hold the extension with or without its dot: abc and .abc both lead to a path
  // ending in .abc. An empty item adds nothing.
  if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
  // The extended path is returned without a test, so callers must check that it exists, as
  // OpenStartupCompanyFile does.
  return path + extension;
}

// Names the start-up company file and opens its sign-on window; without
// one named, or when it cannot be opened, the welcome window opens instead.
void OpenStartupCompanyFile(const std::string& argumentText) {
  // A failure left over from the start must not be taken for a failure of opening this file.
  ProgramFailureFlag = 0;
  const std::string path = argumentText.empty() ? std::string() : ResolveCompanyPath(argumentText);
  const bool found = !path.empty() && FileExists(path);
  // The alert is shown only for a file that exists. A missing file leads to the welcome window
  // without a message.
  if (found && IsPathWithoutBang(path.c_str()) == 0) AlertFromStringList(kStartupTextList, kBangPathItem);
  if (!found || IsPathWithoutBang(path.c_str()) == 0) {
    // The file spec is emptied, so no path from an earlier attempt stays behind the welcome
    // window.
    CompanyFileSpec.SetPath("");
    PostAppEvent(kOpenKindQueue, kWelcomeWindowKind);
    return;
  }
  CompanyFileSpec.SetPath(path.c_str());
  // A user name that is already set has priority; the last one used only fills an empty name.
  if (SignOnUserName.empty()) SignOnUserName = GetLastSignOnUserName();
  // The window is queued and not opened here, so it appears once the main loop handles its events.
  PostAppEvent(kOpenKindQueue, kSignOnWindowKind);
}

// The frame the listener thread wakes for a queued outside request.
win::HWND requestFrame = nullptr;
// Posts a message and returns at once, so the listener thread leaves the work on the request to
// the frame's own thread.
void WakeFrameForRequests() { win::PostMessage(requestFrame, AppMessage(10), 0, 0); }

// Works from the end of the window table and reads the count anew in each round, since closing one
// window may take others with it. A window that is still there after CloseAppWindow is disposed of
// directly; without that the loop would not end.
void CloseAllWindows() {
  while (WindowCount > 0) {
    const std::int32_t before = WindowCount;
    CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
    if (WindowCount == before) DisposeAppWindow(WindowCount - 1);
  }
}

// The session ends with nobody to answer (its termination signal, the
// display gone): the company file is put away as it stands, an update still
// open rolled back so an unfinished entry is not recorded, without closing
// the windows, whose closing could ask questions or draw.
void EndSessionWithoutQuestions() {
  // The channel stops first, so no new request arrives while the data engine is being ended.
  StopOpenRequestChannel();
  if (dataEngineStarted) ExitDataEngine();
  // Cleared so that a ShutdownApplication that still follows does not end the engine again.
  dataEngineStarted = false;
}

void ShutdownApplication() {
  // The handler goes first, so a session end that arrives during the shut-down does not start a
  // second way out.
  win::SetSessionEndHandler(nullptr);
  SetControllerWindowOpener(nullptr);
  SetLedgerTransferReminderCheck(nullptr);
  // The listener posts to the frame, so it must be stopped before the frame is destroyed further
  // down.
  StopOpenRequestChannel();
  CloseSignOnWindow();
  CloseAboutWindow();
  // The windows close while the company file and the data engine are still there, as closing a
  // window may still need its records.
  CloseAllWindows();
  CloseCompanyFile();
  RemoveAddOnMenus();
  CompanyFile.userId = 0;
  // Shut-down also runs after a start that failed before the engine was up; the flag skips the
  // call then.
  if (dataEngineStarted) ExitDataEngine();
  dataEngineStarted = false;
  FreeAllRecordLists();
  EndSpellingSession();
  FreeFieldTables();
  // From here on the hooks are emptied. This waits until the windows are closed, because their
  // closing may still use them.
  SetAppEventEnvironment({});
  SetTypeAheadEnvironment({});
  SetPrintProcedureContext(nullptr, nullptr);
  SetKindOpenBar(nullptr);
  InstallMessageDeferral(nullptr);
  SetCompanyFileOpenSteps(nullptr, nullptr);
  SetShowFileNameProc(nullptr);
  // Events still queued are dropped, since the windows and handlers they are meant for are gone.
  ClearAppEventQueues();
  DiscardPendingMenuChanges();
  FreeWindowResourceTable();
  FreeMenuRecords();
  DisposePrintMenu();
  DisposeFrameHelpMenus();
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  // The frame is destroyed before the window classes are unregistered, because a class with a
  // living window cannot be removed.
  if (FrameWindow != nullptr) win::DestroyWindow(FrameWindow);
  // The globals are cleared so that a later start in the same process does not find handles of
  // destroyed windows.
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
  ForgetStatusBar();
  for (const char* name : {kFrameWindowClass, kChildWindowClass, kDialogWindowClass}) win::UnregisterClass(name, nullptr);
  UnregisterFrameHelperClasses();
  // The port records still listed (a closing dialog's restored port) live
  // in pointer blocks: they go before the blocks, so that a later start in
  // the same process finds no freed record in the list.
  SetPort(nullptr);
  while (FirstPortRecord() != nullptr) DisposePortRecord(FirstPortRecord()->key);
  DisposeStandardFonts();
  DisposeCollationTable();
  DestroyIntlSettings();
  CloseResourceFiles();
  ReleaseMemoryReserve();
  ReleasePointerBlocks();
}

}  // namespace

std::int32_t ProgramConstants[kProgramConstantCount] = {};

bool HiddenRun() { return hiddenRun; }

const std::string& ApplicationName() { return applicationName; }

// Turns a missing object into a request to quit, so that a caller can check a resource in one line
// and go on to its next QuitFlag test.
void QuitIfNull(const void* pointer) {
  if (pointer == nullptr) QuitFlag = 1;
}

// The company file name has pane 1 of the status bar; pane 0 holds the prompt text that
// StatusBarText returns.
void ShowCompanyFileName(const char* text) { SetStatusText(1, text, true); }

// The hook must be set before WinMain runs. It is called once, after the first window is queued
// and before the main loop, and not at all when the start has failed.
void SetStartupHook(StartupHook hook) { startupHook = hook; }

std::string StatusBarText() { return StatusPaneText(0); }

std::string SampleCompanyPath() { return sys::UserDataFolderNativePath() + "/" + kSampleCompanyName; }

// The sample company is made by the same creation run as File > New: the
// chart of accounts, tax codes, terms and lists of a business type, and an
// Administrator without a password.
bool CreateSampleCompanyFile(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The tm year counts from 1900, so 124 plus 1900 gives 2024.
  ResetNewCompanySettings(static_cast<std::int16_t>(local.tm_year + 1900), 1);
  // The title is set after the reset, so that the reset cannot wipe it.
  NewCompany.companyName = kSampleCompanyTitle;
  return CreateCompanyFile(path);
}

int WinMain(const std::string& argumentText, int showCommand) {
  // An earlier run in the same process leaves the flag set, and the start would then stop at its
  // first test.
  QuitFlag = 0;
  SignOnNameRequired[0] = SignOnNameRequired[1] = true;
  // The whole argument text must match. Anything else, even QUIET followed by more words, is later
  // taken as the name of a company file.
  hiddenRun = argumentText == "QUIET";
  if (hiddenRun) SetAlertCommandLine(" QUIET");
  if (!RegisterAppWindowClasses()) return 0;
  // The program's messages are registered before the frame exists, because the data engine and the
  // request channel are given their numbers below.
  if (!RegisterAppMessages(applicationName.c_str())) {
    win::MessageBox(nullptr, StringResource(kMessagesFailedString).c_str(),
                    StringResource(kErrorCaptionString).c_str(), win::MB_ICONERROR);
    return 0;
  }
  if (!CreateFrameWindow(hiddenRun ? 0 : showCommand)) return 0;
  InitApplication();
  // InitApplication reports failure through QuitFlag alone, so the flag is tested before each
  // further step.
  if (QuitFlag == 0) SetStatusText(0, StringResource(kHelpPromptString).c_str(), true);
  if (QuitFlag == 0) {
    // The engine is given the frame and three message numbers, so both must exist before it
    // starts.
    InitDataEngine(FrameWindow, AppMessage(3), AppMessage(6), AppMessage(7));
    dataEngineStarted = true;
    // Installed only after the engine has started, since putting the engine away is what the
    // handler is for.
    win::SetSessionEndHandler(EndSessionWithoutQuestions);
  }
  if (QuitFlag == 0) {
    // The frame is stored before the channel starts, so the listener thread cannot wake a null
    // window.
    requestFrame = FrameWindow;
    StartOpenRequestChannel(WakeFrameForRequests);
  }
  // A hidden run opens neither a sign-on nor a welcome window, but it still enters the main loop.
  if (hiddenRun) {
    win::ShowWindow(FrameWindow, win::SW_HIDE);
  } else if (QuitFlag == 0) {
    OpenStartupCompanyFile(argumentText);
  }
  // Stays 0 when the loop is not entered, so a start that fails after InitApplication also returns
  // 0.
  int code = 0;
  // The accelerator table is tested here because the main loop is about to need it; a null table
  // sets QuitFlag and skips the loop.
  QuitIfNull(ProgramAccelerators);
  if (QuitFlag == 0 && startupHook != nullptr) startupHook();
  if (QuitFlag == 0) code = RunMainLoop();
  // Reached with or without a run of the main loop, so it has to cope with a start that was only
  // partly done.
  ShutdownApplication();
  return code;
}
