// The menu command table and the prologue every command passes.
#include "shell/menu_commands.h"

#include <strings.h>

#include "analysis/todo_list_window.h"
#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/designer/customize_form_chooser.h"
#include "interchange/general_journal_import.h"
#include "interchange/import_dialogs.h"
#include "interchange/import_run.h"
#include "interchange/qif_import.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_search.h"
#include "objects/lookup_list_window.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "payroll/payroll_category_list_window.h"
#include "payroll/payroll_readiness.h"
#include "payroll/payroll_intro_window.h"
#include "payroll/payroll_start_window.h"
#include "reports/list/recent_reports_menu.h"
#include "trade/register_actions.h"
#include "trade/register_window.h"
#include "trade/sales_window.h"
#include "services/addon_menus.h"
#include "services/printing_manager.h"
#include "shell/command_centre.h"
#include "shell/backup_options.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "setup/optimise.h"
#include "setup/purge_window.h"
#include "setup/verification_pass.h"
#include "shell/session_report.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

// Turns a packed menu choice into a window, a queued event or a direct call. DoMenuCommand checks
// restrictions and dialogs, refreshes setupFlags and passes the choice to DispatchOwnMenu, which
// picks a handler for the menu; most simple items end in a row of kEntries run by RunEntry.
// Choices that a window needs when it opens are left in StartSelections, or in the target's own
// variables, before the opening is requested. ProgramFailureFlag is the shared stop signal: a
// refusal sets it, and multi-step commands test it between steps.
WindowStartSelections StartSelections;

namespace {

// Set-up progress bits (preferences 784 to 793).
constexpr std::uint32_t kSetupAccounts = 0x02;
constexpr std::uint32_t kSetupSales = 0x08;
constexpr std::uint32_t kSetupPurchases = 0x20;
constexpr std::uint32_t kSetupPayroll = 0x80;
constexpr std::uint32_t kSetupPayrollYear = 0x100;
constexpr std::uint32_t kSetupTaxTables = 0x200;
constexpr std::int32_t kFirstOwnMenu = 201;
// Menu numbers above this one count as add-on menus in IsAddOnMenu.
constexpr std::int32_t kLastOwnMenu = 262;
constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kSetupAssistantKind = 72;
constexpr std::int32_t kLoadTaxTablesKind = 101;
constexpr std::int32_t kPayrollInformationKind = 102;
constexpr std::int16_t kItemPayrollNotSetUp = 28;
constexpr std::int32_t kJournalKind = 56;
constexpr std::int32_t kSelectAllItem = 15;  // of the Edit menu
constexpr std::int32_t kSaveAsRecurringItem = 8;  // of the Edit menu
constexpr std::int32_t kFindKind = 57;
constexpr std::int32_t kToDoKind = 62;
constexpr std::int32_t kInventorySetupKind = 240;
constexpr std::int32_t kPayrollSetupKind = 241;

// The way a table row is carried out. RunEntry and CommandWindowKind both switch over these
// values, so a new one needs a case in each.
enum class Act : std::uint8_t {
  kOpen,        // open the kind
  kQueue,       // queue the kind's opening (event 12)
  kQueueValue,  // queue it with the value (event 13)
  kCentre,      // command centre value
  kJournal,     // transaction journal at tab value
  kToDo,        // To Do List at tab value
  kFind,        // Find Transactions at tab value
  kForms,       // print forms of type value
  kPurchaseAt,  // the purchases window at stage value
  kNothing,
};

// One command of the table. A refusal of 0 turns the set-up check off altogether, the accounts
// section included; needs of 0 with a refusal, as for menu 210 item 2, checks the accounts section
// alone.
struct Entry {
  std::int16_t menu;
  std::int16_t item;
  Act act;
  std::int16_t kind;
  std::int16_t value;
  std::uint16_t needs;  // set-up bits beyond the accounts section
  std::int16_t refusal;  // string list 20044 item of the refusal
  std::int16_t page;     // page code of the refusal
};

// Short names that keep the rows below narrow.
constexpr std::uint16_t kS = kSetupSales;
constexpr std::uint16_t kP = kSetupPurchases;

// Commands that open a window, by menu and item.
constexpr Entry kEntries[] = {
    {201, 10, Act::kOpen, 164, 0, 0, 0, 0},
    {204, 1, Act::kOpen, 107, 0, 0, 0, 0},    {204, 2, Act::kOpen, 41, 0, 0, 0, 0},
    {204, 3, Act::kOpen, 154, 0, 0, 0, 0},    {204, 4, Act::kOpen, 61, 0, 0, 0, 0},
    {204, 5, Act::kOpen, 12, 0, 0, 0, 0},     {204, 6, Act::kOpen, 192, 0, 0, 0, 0},
    {204, 7, Act::kOpen, 233, 0, 0, 0, 0},    {204, 9, Act::kOpen, 89, 0, 0, 0, 0},
    {204, 10, Act::kOpen, 214, 0, 0, 0, 0},   {204, 14, Act::kOpen, 207, 0, 0, 0, 0},
    {204, 17, Act::kOpen, 44, 0, 0, 0, 0},
    {206, 1, Act::kOpen, 72, 0, 0, 0, 0},     {206, 4, Act::kOpen, 10, 0, 0, 0, 0},
    {206, 5, Act::kOpen, 2, 0, 0, 0, 0},      {206, 6, Act::kOpen, 14, 0, 0, 0, 0},
    {206, 8, Act::kOpen, 73, 0, 0, 0, 0},     {206, 11, Act::kOpen, 248, 0, 0, 0, 0},
    {207, 1, Act::kOpen, 63, 0, 0, 0, 0},     {207, 2, Act::kOpen, 126, 0, 0, 0, 0},
    {209, 1, Act::kCentre, 0, 1, 0, 0, 0},    {209, 2, Act::kOpen, 107, 0, 0, 0, 0},
    {209, 3, Act::kOpen, 12, 0, 0, 0, 0},     {209, 4, Act::kOpen, 19, 0, 0, 0, 0},
    {209, 5, Act::kJournal, 0, 0, 0, 0, 0},   {209, 6, Act::kToDo, 0, 2, 0, 0, 0},
    {209, 7, Act::kOpen, 48, 0, 0, 0, 0},     {209, 8, Act::kOpen, 49, 0, 0, 0, 0},
    {209, 9, Act::kOpen, 129, 0, 0, 0, 0},    {209, 10, Act::kFind, 0, 0, 0, 0, 0},
    {209, 14, Act::kNothing, 0, 0, 0, 0, 0},  {209, 15, Act::kQueue, 206, 0, 0, 0, 0},
    {209, 17, Act::kQueue, 211, 0, 0, 0, 0},  {209, 18, Act::kOpen, 29, 0, 0, 0, 0},
    {210, 1, Act::kCentre, 0, 2, 0, 0, 0},    {210, 2, Act::kOpen, 22, 0, 0, 12, 1},
    {210, 3, Act::kOpen, 23, 0, 0, 12, 1},    {210, 4, Act::kOpen, 24, 0, 0, 0, 0},
    {210, 5, Act::kOpen, 185, 0, 0, 0, 0},    {210, 7, Act::kForms, 0, 8, 0, 0, 0},
    {210, 8, Act::kOpen, 149, 0, 0, 0, 0},    {210, 9, Act::kJournal, 0, 3, 0, 0, 0},
    {210, 11, Act::kToDo, 0, 2, 0, 0, 0},     {210, 12, Act::kOpen, 25, 0, 0, 0, 0},
    {210, 13, Act::kFind, 0, 0, 0, 0, 0},     {210, 14, Act::kNothing, 0, 0, 0, 0, 0},
    {210, 15, Act::kQueue, 206, 0, 0, 0, 0},   {210, 17, Act::kOpen, 165, 0, 0, 0, 0},
    {210, 18, Act::kQueue, 203, 0, 0, 0, 0},
    {211, 1, Act::kCentre, 0, 3, 0, 0, 0},    {211, 2, Act::kOpen, 26, 0, kS, 14, 2},
    {211, 3, Act::kOpen, 30, 0, kS, 14, 2},   {211, 4, Act::kQueueValue, 183, 4, kS, 14, 2},
    {211, 5, Act::kOpen, 115, 0, 0, 0, 0},    {211, 6, Act::kForms, 0, 1, 0, 0, 0},
    {211, 7, Act::kForms, 0, 3, 0, 0, 0},     {211, 8, Act::kForms, 0, 8, 0, 0, 0},
    {211, 9, Act::kJournal, 0, 1, 0, 0, 0},   {211, 10, Act::kOpen, 183, 0, kS, 14, 2},
    {211, 11, Act::kToDo, 0, 0, 0, 0, 0},     {211, 12, Act::kOpen, 50, 0, 0, 0, 0},
    {211, 13, Act::kOpen, 52, 0, 0, 0, 0},    {211, 14, Act::kFind, 0, 3, 0, 0, 0},
    {211, 15, Act::kNothing, 0, 0, 0, 0, 0},
    {212, 1, Act::kCentre, 0, 4, 0, 0, 0},    {212, 2, Act::kOpen, 27, 0, kP, 16, 3},
    {212, 3, Act::kOpen, 31, 0, kP, 16, 3},
    {212, 4, Act::kQueueValue, 184, 4, kP, 16, 3}, {212, 5, Act::kOpen, 115, 0, 0, 0, 0},
    {212, 6, Act::kForms, 0, 2, 0, 0, 0},     {212, 7, Act::kOpen, 191, 0, 0, 0, 0},
    {212, 8, Act::kOpen, 149, 0, 0, 0, 0},    {212, 9, Act::kJournal, 0, 2, 0, 0, 0},
    {212, 10, Act::kOpen, 184, 0, kP, 16, 3}, {212, 12, Act::kToDo, 0, 1, 0, 0, 0},
    {212, 13, Act::kOpen, 53, 0, 0, 0, 0},    {212, 14, Act::kFind, 0, 4, 0, 0, 0},
    {212, 15, Act::kNothing, 0, 0, 0, 0, 0},
    {213, 1, Act::kCentre, 0, 5, 0, 0, 0},    {213, 2, Act::kOpen, 61, 0, 0, 0, 0},
    {213, 4, Act::kOpen, 35, 0, 0, 0, 0},     {213, 5, Act::kOpen, 36, 0, 0, 0, 0},
    {213, 6, Act::kOpen, 85, 0, 0, 0, 0},     {213, 7, Act::kOpen, 37, 0, 0, 0, 0},
    {213, 8, Act::kOpen, 38, 0, 0, 0, 0},     {213, 9, Act::kJournal, 0, 5, 0, 0, 0},
    {213, 10, Act::kToDo, 0, 7, 0, 0, 0},     {213, 11, Act::kOpen, 51, 0, 0, 0, 0},
    {213, 12, Act::kFind, 0, 2, 0, 0, 0},     {213, 13, Act::kOpen, 194, 0, 0, 0, 0},
    {213, 14, Act::kNothing, 0, 0, 0, 0, 0},  {213, 15, Act::kPurchaseAt, 27, 3, 0, 0, 0},
    {213, 16, Act::kOpen, 233, 0, 0, 0, 0},   {213, 17, Act::kOpen, 236, 0, 0, 0, 0},
    {214, 1, Act::kCentre, 0, 6, 0, 0, 0},    {214, 2, Act::kOpen, 41, 0, 0, 0, 0},
    {214, 4, Act::kOpen, 43, 0, 0, 0, 0},     {214, 5, Act::kOpen, 44, 0, 0, 0, 0},
    {214, 6, Act::kForms, 0, 4, 0, 0, 0},     {214, 7, Act::kForms, 0, 5, 0, 0, 0},
    {214, 8, Act::kToDo, 0, 8, 0, 0, 0},      {214, 9, Act::kFind, 0, 1, 0, 0, 0},
    {214, 10, Act::kNothing, 0, 0, 0, 0, 0},
    {215, 1, Act::kCentre, 0, 7, 0, 0, 0},    {215, 2, Act::kOpen, 103, 0, 0, 0, 0},
    {215, 7, Act::kQueue, 219, 0, 0, 0, 0},   {215, 8, Act::kOpen, 149, 0, 0, 0, 0},
    {215, 9, Act::kJournal, 0, 3, 0, 0, 0},   {215, 10, Act::kToDo, 0, 2, 0, 0, 0},
    {215, 11, Act::kOpen, 114, 0, 0, 0, 0},   {215, 12, Act::kFind, 0, 7, 0, 0, 0},
    {215, 13, Act::kForms, 0, 6, 0, 0, 0},    {215, 15, Act::kForms, 0, 7, 0, 0, 0},
    {215, 16, Act::kNothing, 0, 0, 0, 0, 0},  {215, 17, Act::kQueueValue, 121, 0, 0, 0, 0},
    {215, 19, Act::kForms, 0, 10, 0, 0, 0},
    {216, 1, Act::kCentre, 0, 8, 0, 0, 0},    {216, 2, Act::kOpen, 154, 0, 0, 0, 0},
    {216, 3, Act::kOpen, 156, 0, 0, 0, 0},    {216, 5, Act::kOpen, 155, 0, 0, 0, 0},
    {216, 6, Act::kOpen, 160, 0, 0, 0, 0},    {216, 7, Act::kJournal, 0, 1, 0, 0, 0},
    {216, 8, Act::kToDo, 0, 0, 0, 0, 0},      {216, 9, Act::kFind, 0, 3, 0, 0, 0},
    {216, 10, Act::kNothing, 0, 0, 0, 0, 0},
    {221, 1, Act::kOpen, 5, 0, 0, 0, 0},      {221, 2, Act::kOpen, 6, 0, kS, 13, 2},
    {221, 3, Act::kOpen, 7, 0, kP, 15, 3},    {221, 4, Act::kOpen, 134, 0, 0, 0, 0},
    {238, 1, Act::kOpen, 48, 0, 0, 0, 0},     {238, 2, Act::kOpen, 49, 0, 0, 0, 0},
    {238, 3, Act::kOpen, 129, 0, 0, 0, 0},    {238, 4, Act::kOpen, 25, 0, 0, 0, 0},
    {238, 5, Act::kOpen, 50, 0, 0, 0, 0},     {238, 6, Act::kOpen, 52, 0, 0, 0, 0},
    {238, 7, Act::kOpen, 53, 0, 0, 0, 0},     {238, 8, Act::kOpen, 114, 0, 0, 0, 0},
    {238, 9, Act::kOpen, 51, 0, 0, 0, 0},
};

// The first row that matches wins, and null means that the table does not know the item. The
// pointer leads into the constant table, so it stays valid.
const Entry* FindEntry(std::int32_t menu, std::int32_t item) {
  for (const Entry& e : kEntries) {
    if (e.menu == menu && e.item == item) return &e;
  }
  return nullptr;
}

}  // namespace

// Answers from the table alone and opens nothing. Kind 0 is the command centre, so -1 stands for
// no window; items that a handler deals with without a row, such as menu 210 item 10, also give
// -1. Menu 212 item 2 keeps its row for this lookup, although PurchasesCommand handles the item
// before reaching the table.
std::int32_t CommandWindowKind(std::int32_t menu, std::int32_t item) {
  const Entry* e = FindEntry(menu, item);
  if (e == nullptr) return -1;
  switch (e->act) {
    case Act::kOpen:
    case Act::kQueue:
    case Act::kQueueValue:
    case Act::kPurchaseAt: return e->kind;
    case Act::kCentre: return kCommandCentreKind;
    case Act::kJournal: return kJournalKind;
    case Act::kToDo: return kToDoKind;
    case Act::kFind: return kFindKind;
    case Act::kForms: return kPrintFormsKind;
    case Act::kNothing: break;
  }
  return -1;
}

namespace {

// A copy of the company's set-up bits, read anew by DoMenuCommand before it dispatches. Code
// reached by another way, such as RunPendingInventoryCommand, sees the bits of the last command
// that got that far.
std::uint32_t setupFlags = 0;

// All the bits asked for must be set: with flags 0x08, a test for 0x0A fails.
bool HasSetup(std::uint32_t bits) { return (setupFlags & bits) == bits; }

// Refuses a command whose set-up is not done: the accounts section first,
// then the section the command needs.
bool SetupRefused(std::uint32_t needs, std::int16_t refusal, std::int32_t page) {
  // For a sales command, needs is 0x08 and the test is for 0x0A. With flags 0x02 the user gets
  // message 14 and page code 2; with flags 0x08 the message is the same but the page code is 1,
  // because the accounts section comes first.
  if (refusal == 0 || HasSetup(kSetupAccounts | needs)) return false;
  ExplainSetupIncomplete(GetIndString(kCommandMessageList, refusal).c_str(), HasSetup(kSetupAccounts) ? page : 1);
  return true;
}

// Carries out one row. Nothing is opened or queued after a refusal, and the failure flag is then
// already set by ExplainSetupIncomplete.
void RunEntry(const Entry& e) {
  if (SetupRefused(e.needs, e.refusal, e.page)) return;
  switch (e.act) {
    case Act::kOpen: OpenKindWindow(e.kind); break;
    case Act::kQueue: PostAppEvent(kOpenKindQueue, e.kind); break;
    case Act::kQueueValue: PostAppEvent(kOpenKindForValueQueue, e.kind, e.value); break;
    case Act::kCentre:
      // The centre's own procedure is offered the value first; the window is opened only when that
      // answers 0.
      if (ProcTable_Dispatch(kCommandCentreKind, e.value) == 0) OpenKindWindow(kCommandCentreKind);
      break;
    case Act::kJournal:
      // The tab is stored in both places before the window opens, so that it is already there when
      // the window looks for it. The To Do and Find cases keep the same order.
      StartSelections.journalTab = e.value;
      TransactionJournal.requestedTab = e.value;
      OpenKindWindow(kJournalKind);
      break;
    case Act::kToDo:
      ToDoList_RequestedTab() = e.value;
      OpenKindWindow(kToDoKind);
      break;
    case Act::kFind:
      StartSelections.findTab = e.value;
      FindCriteria.requestedType = e.value;
      OpenKindWindow(kFindKind);
      break;
    case Act::kForms: OpenPrintFormsWindow(e.value); break;
    case Act::kPurchaseAt: OpenPurchasesWindowAtStage(e.value); break;
    case Act::kNothing: break;
  }
}

// True as soon as one of the kinds has a slot in the window table; an empty list gives false.
bool IsKindOpenAny(std::initializer_list<std::int32_t> kinds) {
  for (std::int32_t k : kinds) {
    if (FindWindowSlot(k) >= 0) return true;
  }
  return false;
}

// Closes the open windows from the last opened down to the second (or all
// of them), stopping at a failure.
void CloseWindowsDownTo(std::int32_t keep) {
  while (WindowCount > keep && ProgramFailureFlag == 0) CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
}

// Before the tax tables load: every window closes, last opened first, but
// the command centre and the Setup Assistant; a refusal stops it.
void CloseWindowsAboveSetupAssistant() {
  for (std::int32_t i = WindowCount - 1; i >= 0 && ProgramFailureFlag == 0; --i) {
    if (AppWindows[i].kind != kCommandCentreKind && AppWindows[i].kind != kSetupAssistantKind) {
      CloseAppWindow(AppWindows[i].hwnd);
    }
  }
}

constexpr std::int16_t kHelpSearchItem = 46;
constexpr std::int32_t kFirstHelpDocument = 48;

void HelpCommand(std::int32_t item) {
  switch (item) {
    case 3: ShowHelpIndex(); break;
    case 8: OpenHelpTopic(GetIndString(kHelpTextList, kHelpSearchItem).c_str()); break;
    case 11: OpenWebLink(12); break;
    case 12: OpenWebLink(13); break;
    case 55: DoHelpMenuCommand(5); break;
    case 57: OpenWebLink(10); break;
    default:
      // Items 19 to 27 are one below their topic number: 19 asks for topic 20 and 27 for topic 28.
      // Item 10 does nothing here, as DispatchOwnMenu opens its window from the table afterwards.
      if (item >= 19 && item <= 27) DoHelpMenuCommand(item + 1);
      break;
  }
}

// Menus 257 to 259: web links by item.
void WebLinkCommand(std::int32_t menu, std::int32_t item) {
  struct Link {
    std::int16_t menu, item, link;
  };
  static constexpr Link kLinks[] = {{257, 1, 13}, {257, 2, 12}, {258, 2, 8},  {258, 3, 5},  {258, 4, 14},
                                    {259, 1, 14}, {259, 2, 15}, {259, 4, 16}, {259, 6, 17}, {259, 7, 18}};
  // No menu and item pair occurs twice, so at most one link opens. Different items may share a
  // link, as 14 does.
  for (const Link& l : kLinks) {
    if (l.menu == menu && l.item == item) OpenWebLink(l.link);
  }
}

// Purge acts on the area of the current command centre; a centre with
// nothing to purge does nothing.
void PurgeCommand() {
  // The centre is read before any window closes, so the purge keeps the area the user was in when
  // choosing it.
  const std::int32_t centre = GetCurrentCentre();
  const std::int32_t kind = PurgeKindOfCentre(centre);
  if (kind == 0) return;
  // Leaves the first window of the table open. A close that fails sets the failure flag, and the
  // two tests below then stop the purge.
  CloseWindowsDownTo(1);
  if (ProgramFailureFlag == 0 && centre != kCardFileCentre) OfferSessionReport(kSessionReportPurge);
  if (ProgramFailureFlag == 0 && RequireSingleUser() != 0) OpenKindWindow(kind);
}

// Items that leave or replace the company file offer the session report first and go on only while
// the failure flag is clear. New, open and restore share one kind of report; closing the file has
// its own.
void FileCommand(std::int32_t item) {
  switch (item) {
    case 1:
      OfferSessionReport(kSessionReportOpen);
      if (ProgramFailureFlag == 0) NewCompanyFileCommand();
      break;
    case 2:
      OfferSessionReport(kSessionReportOpen);
      if (ProgramFailureFlag == 0) OpenCompanyFileCommand();
      break;
    case 4: CloseFrontWindowCommand(); break;
    case 6: RunPrintDialog(); break;
    case 7: OpenKindWindow(86); break;
    case 8: PrintFrontWindowCommand(); break;
    case 10: BackUpCommand(); break;
    case 11:
      OfferSessionReport(kSessionReportOpen);
      if (ProgramFailureFlag == 0) RestoreCompanyFileCommand();
      break;
    case 12: VerifyCommand(); break;
    case 13: OptimiseCommand(); break;
    case 14: OpenKindWindow(146); break;
    case 16: PurgeCommand(); break;
    case 17:
      // The same steps as item 1 of NewYearCommand, which also ends in kind 76; a change to one
      // order of closing, report and single-user check belongs in both.
      CloseWindowsDownTo(1);
      if (ProgramFailureFlag == 0) OfferSessionReport(kSessionReportNewYear);
      if (ProgramFailureFlag == 0 && RequireSingleUser() != 0) OpenKindWindow(76);
      break;
    case 23:
      OfferSessionReport(kSessionReportExit);
      if (ProgramFailureFlag == 0) CloseCompanyFileCommand();
      break;
    default: break;
  }
}

bool IsTextControl(win::HWND control) {
  // A longer class name is cut to 15 characters, which still cannot equal "edit". The comparison
  // ignores case because Windows class names do.
  char cls[16] = {};
  return control != nullptr && win::GetClassName(control, cls, sizeof cls) > 0 && strcasecmp(cls, "edit") == 0;
}

// Whether the keyboard is in a window of the frame (a program window), not
// in a window of its own such as a set-up window.
bool FocusInFrame() {
  // The climb goes through child windows and stops at the first window without the child style. A
  // field in a set-up window therefore ends at that window, not at the frame; no focus at all
  // gives false.
  win::HWND top = win::GetFocus();
  while (top != nullptr && (win::GetWindowLong(top, win::GWL_STYLE) & win::WS_CHILD) != 0) top = win::GetParent(top);
  return top != nullptr && top == FrameWindow;
}

// Select All where the keyboard is in a text: the whole text is selected.
void SelectAllOfFocusedText() {
  // For EM_SETSEL, a start of 0 with an end of -1 means the whole text.
  if (IsTextControl(win::GetFocus())) win::SendMessage(win::GetFocus(), win::EM_SETSEL, 0, -1);
}

// Save as Recurring in the Edit menu serves the sales and purchases
// registers: their selected document becomes a new template. Transaction
// windows save through their own button.
void SaveRegisterSelectionAsRecurring() {
  if (!SelectWindowByHwnd(FrontWindow())) return;
  // The difference works as the side: 0 for the sales register and 1 for the purchases register,
  // which relies on their kinds being neighbours. Any other front window gives another number and
  // nothing is saved.
  const std::int32_t side = AppWindows[CurrentWindow].kind - kSalesRegisterKind;
  if (side == 0 || side == 1) Register_SaveSelectedAsRecurring(side);
}

void EditCommand(std::int32_t item) {
  if (item == kSaveAsRecurringItem) {
    SaveRegisterSelectionAsRecurring();
    return;
  }
  // This comes before the front window is selected, because a text outside the frame does not
  // belong to a program window and the kind tables below have no part in it.
  if (item == kSelectAllItem && !FocusInFrame() && IsTextControl(win::GetFocus())) {
    SelectAllOfFocusedText();
    return;
  }
  // The cases below index AppWindows with CurrentWindow, so the front window must be the current
  // one; without one the command ends here.
  if (!SelectWindowByHwnd(FrontWindow())) return;
  switch (item) {
    case 1: case 3: case 4: case 5: case 6: DoEditCommand(item); break;
    case 7: DispatchKindTable11(0, AppWindows[CurrentWindow].kind); break;
    case 10: case 11: case 12: case 13: DispatchKindTable17(item, AppWindows[CurrentWindow].kind); break;
    case kSelectAllItem:
      // The window's kind gets the first chance to select all its contents; an answer of 0 falls
      // back to the text that has the focus.
      if (DispatchKindTable22(0, AppWindows[CurrentWindow].kind) == 0) SelectAllOfFocusedText();
      break;
    case 16: ShowLookupListForCurrentField(); break;
    case 18: {
      const std::int32_t kind = AppWindows[CurrentWindow].kind;
      // Kind 11 opens later from the queue and is told which kind of window asked for it.
      if (KindHandlesTable20(kind) != 0) PostAppEvent(kOpenKindForValueQueue, 11, kind);
      break;
    }
    default: break;
  }
}

void ListsCommand(std::int32_t item) {
  if (item == 19) {
    // The currency item has no row in the table, because it depends on multi-currency being
    // enabled; otherwise it does nothing.
    if (IsMultiCurrencyEnabled()) OpenKindWindow(162);
    return;
  }
  if (const Entry* e = FindEntry(204, item)) RunEntry(*e);
}

void WindowCommand(std::int32_t item) {
  if (item == 1) {
    for (std::int16_t queue : {3, 5, 7, 9}) PostAppEvent(queue, -1);
    return;
  }
  // Window items start at 3, so item 3 is slot 0 and item 5 is slot 2. Item 2 gives -1 and is
  // ignored, as is an item beyond the open windows.
  const std::int32_t slot = item - 3;
  if (slot >= 0 && slot < WindowCount) win::BringWindowToTop(AppWindows[slot].hwnd);
}

void PurchasesCommand(std::int32_t item) {
  if (item == 2) {
    if (SetupRefused(kSetupPurchases, 16, 3)) return;
    // The set-up prompt takes the place of the purchases window while preference 1023 is off and
    // no purchases window is open. The -2 tells RunPendingInventoryCommand to open that window on
    // Continue, since it takes a negative value as kind 27.
    if (GetPreferenceFlag(1023) == 0 && FindWindowSlot(27) < 0) {
      StartSelections.pendingInventoryCommand = -2;
      PostAppEvent(kOpenKindQueue, kInventorySetupKind);
    } else {
      OpenKindWindow(27);
    }
    return;
  }
  if (item == 11 || item == 16) {
    // The source is set before the forms window opens. Form type 0 gets source 0 from Banking, 2
    // from here and 4 from Payroll; form type 11 gets 1 from Banking and 0 from here.
    if (item == 11) SetCheckPrintSource(2);
    if (item == 16) SetPaymentNotificationSource(0);
    OpenPrintFormsWindow(item == 11 ? 0 : 11);
    return;
  }
  if (const Entry* e = FindEntry(212, item)) RunEntry(*e);
}

void BankingCommand(std::int32_t item) {
  if (item == 10) {
    // This command needs three sections, and a table row can hold just one refusal, so the first
    // missing one is picked here: accounts, then purchases, then sales. Flags 0x22 have the first
    // two and give message 14 with page code 2.
    std::int16_t refusal = 0;
    std::int32_t page = 1;
    if (!HasSetup(kSetupAccounts)) refusal = 12;
    else if (!HasSetup(kSetupPurchases)) refusal = 16, page = 3;
    else if (!HasSetup(kSetupSales)) refusal = 14, page = 2;
    if (refusal != 0) {
      ExplainSetupIncomplete(GetIndString(kCommandMessageList, refusal).c_str(), page);
    } else {
      OpenKindWindow(1);
    }
    return;
  }
  if (item == 6 || item == 16) {
    if (item == 6) SetCheckPrintSource(0);
    if (item == 16) SetPaymentNotificationSource(1);
    OpenPrintFormsWindow(item == 6 ? 0 : 11);
    return;
  }
  if (const Entry* e = FindEntry(210, item)) RunEntry(*e);
}

void InventoryCommand(std::int32_t item) {
  // The gated items are those that open an inventory window; the centre, journal, To Do and Find
  // items pass without the prompt.
  const bool gated = (item >= 2 && item <= 8) || item == 13 || item == 15 || item == 16 || item == 17;
  // The kinds listed are the ones the gated items open, so a user already working in one of them
  // is not stopped. Kind 151 is tested apart because other menus open it too: only its group 0
  // belongs to inventory.
  if (gated && GetPreferenceFlag(1023) == 0 && !IsKindOpenAny({61, 35, 36, 37, 38, 85, 194, 233, 27, 236}) &&
      !(FindWindowSlot(151) >= 0 && StartSelections.customListGroup == 0)) {
    // The item is kept for Continue, which runs it through RunPendingInventoryCommand without
    // passing this gate again.
    StartSelections.pendingInventoryCommand = item;
    PostAppEvent(kOpenKindQueue, kInventorySetupKind);
    return;
  }
  if (item == 3) {
    // Item 3 is not in the table because the list's group has to be recorded as well as passed
    // with the event.
    StartSelections.customListGroup = 0;
    PostAppEvent(kOpenKindForValueQueue, 151, StartSelections.customListGroup);
    return;
  }
  if (const Entry* e = FindEntry(213, item)) RunEntry(*e);
}

void CardFileCommand(std::int32_t item) {
  if (item == 3) {
    // Group 0 is the inventory list, so from the card file it becomes 1. A group chosen before,
    // such as 3, is kept.
    if (StartSelections.customListGroup == 0) StartSelections.customListGroup = 1;
    PostAppEvent(kOpenKindForValueQueue, 151, StartSelections.customListGroup);
    return;
  }
  if (const Entry* e = FindEntry(214, item)) RunEntry(*e);
}

// Time Billing item 4 opens the timesheet as the Payroll menu does.
void TimeBillingCommand(std::int32_t item) {
  if (item == 4) {
    TimesheetCommand();
    return;
  }
  if (const Entry* e = FindEntry(216, item)) RunEntry(*e);
}

void PayrollCommand(std::int32_t item) {
  // Item 1 and items 9 to 12 (journal, To Do, kind 114 and Find) open without payroll being
  // available; the other items are checked first.
  const bool needsPayroll = item != 1 && (item < 9 || item > 12);
  if (needsPayroll && !CheckPayrollAvailable()) return;
  switch (item) {
    case 2: PostAppEvent(kOpenKindForValueQueue, kPayrollCategoryListKind, PayrollMenuCategoryPosition()); return;
    case 3: TimesheetCommand(); return;
    case 4:
      if (!CheckEmployeesExist(true)) return;
      // Three ways lead to kind 208. With preference 1024 off and neither 208 nor 221 open, the
      // set-up prompt comes first and is told to go on to 208. Otherwise the introduction comes
      // first if its preference is on and 208 is not open. Failing both, 208 is queued directly.
      if (GetPreferenceFlag(1024) == 0 && !IsKindOpenAny({208, 221})) {
        PayrollStart_SetNextKind(208);
        PostAppEvent(kOpenKindQueue, kPayrollSetupKind);
      } else if (GetPreferenceFlag(kPrefShowPayrollIntro) != 0 && !IsKindOpenAny({208})) {
        PostAppEvent(kOpenKindQueue, kPayrollIntroKind);
      } else {
        PostAppEvent(kOpenKindQueue, 208);
      }
      return;
    case 6:
      SetCheckPrintSource(4);
      OpenPrintFormsWindow(0);
      return;
    case 18:
      // Passing true as above, the check on employees decides alone here; no prompt or
      // introduction is involved.
      if (CheckEmployeesExist(true)) PostAppEvent(kOpenKindQueue, 232);
      return;
    default: break;
  }
  if (const Entry* e = FindEntry(215, item)) RunEntry(*e);
}

void SetupCommand(std::int32_t item) {
  if (item == 17 || item == 18) {
    // Items 17 and 18 become 0 and 1.
    OpenDefaultTerms(item - 17);
    return;
  }
  if (item == 9) {
    CloseWindowsAboveSetupAssistant();
    // A window that would not close has set the failure flag, and the tax tables are then not
    // loaded.
    if (ProgramFailureFlag == 0) OpenKindWindow(kLoadTaxTablesKind);
    return;
  }
  if (item == 10) {
    // Both bits are needed, 0x280 together; payroll set up without tax tables still gets the
    // explanation.
    if (HasSetup(kSetupTaxTables | kSetupPayroll)) {
      OpenKindWindow(kPayrollInformationKind);
    } else {
      ExplainPayrollNotReady(GetIndString(kCommandMessageList, kItemPayrollNotSetUp).c_str(), 1);
    }
    return;
  }
  if (const Entry* e = FindEntry(206, item)) RunEntry(*e);
}

// The journal option an import of the kind starts with.
std::int32_t JournalOptionPreset(std::int32_t kind) {
  // For kinds 22 and 23 these are the same 3 and 4 that ImportKindOfItem gives as their sub-kind.
  if (kind == 22 || kind == 31) return 3;
  if (kind == 23 || kind == 30) return 4;
  return 0;
}

// Hands the kind to the import settings and opens the options dialog.
void StartImportDialog(std::int32_t kind, bool isExport) {
  // The kind is stored before either dialog opens. The journal option is set for imports alone, so
  // an export leaves the last one in place.
  ImportSettings.importKind = kind;
  if (isExport) {
    OpenExportDialog();
  } else {
    ImportSettings.journalOption = JournalOptionPreset(kind);
    OpenImportDialog();
  }
}

// A user barred from the data of the import kind is refused at once,
// before any dialog.
bool ImportRefused(std::int32_t kind) {
  if (!IsImportKindRestricted(kind, true)) return false;
  // The failure flag marks the command as failed for code that tests it later in the same pass.
  ProgramFailureFlag = 1;
  return true;
}

void ImportCommand(std::int32_t kind, std::int32_t subKind, bool isExport) {
  // The tests run from cheap to costly in effect: a kind of 0 ends quietly, a barred user is
  // refused next, and CanStartImport is asked last. Nothing is recorded unless all three pass.
  if (kind == 0 || ImportRefused(kind) || !CanStartImport()) return;
  StartSelections.importKind = kind;
  StartSelections.importSubKind = subKind;
  StartImportDialog(kind, isExport);
}

// Menus 217 and 218: the kind of each item; 0 for items without one.
std::int32_t ImportKindOfItem(std::int32_t item, std::int32_t* subKind) {
  *subKind = 0;
  // Items 10, 12, 13 and the import menu's 27 give 0 here, because ImportMenuCommand has dealt
  // with them before it asks. The 0 makes ImportCommand do nothing.
  switch (item) {
    case 1: case 2: case 3: case 4: case 5: return item;
    case 14: return 21;
    case 15: *subKind = 3; return 22;
    case 16: *subKind = 4; return 23;
    case 18: return 20;
    case 19: return 19;
    case 20: return 24;
    case 21: return 26;
    case 22: return 27;
    case 23: return 28;
    case 24: return 29;
    case 25: return 39;
    case 26: return 38;
    default: return 0;
  }
}

void ImportMenuCommand(std::int32_t menu, std::int32_t item) {
  const bool isExport = menu == 218;
  if (item == 10) {
    // Menu 217 imports and menu 218 exports, so this item opens kind 120 with value 1 or kind 119
    // with value 17.
    if (CanStartImport()) PostAppEvent(kOpenKindForValueQueue, isExport ? 119 : 120, isExport ? 17 : 1);
    return;
  }
  // On the export menu, item 27 goes on to ImportKindOfItem, gets 0 and does nothing.
  if (item == 27 && !isExport) {
    // The combined import reads its columns in a fixed order.
    if (ImportRefused(kCombinedJournalImportKind) || !CanStartImport()) return;
    StartSelections.importKind = 32;
    ImportSettings.importKind = 32;
    ImportWithAllFields();
    return;
  }
  if (item == 12 || item == 13) {
    if (ImportRefused(kQifImportKind) || !CanStartImport()) return;
    StartSelections.importKind = 33;
    // Items 12 and 13 share one import kind and differ in the variant, 2 or 3, which also becomes
    // the delimiter type. Both are stored before kind 140 is queued.
    StartSelections.importVariant = item == 12 ? 2 : 3;
    ImportSettings.importKind = 33;
    ImportSettings.delimiterType = StartSelections.importVariant;
    PostAppEvent(kOpenKindQueue, 140);
    return;
  }
  std::int32_t subKind = 0;
  ImportCommand(ImportKindOfItem(item, &subKind), subKind, isExport);
}

// Menus 222 to 227: sales, purchases and cards.
void DocumentImportCommand(std::int32_t menu, std::int32_t item) {
  // The six menus are two runs of three: 222 to 224 import and 225 to 227 export, with sales,
  // purchases and cards in that order. Menu 226 item 3 gives group 1, an export, and kind 15 + 3 -
  // 1 = 17.
  const std::int32_t group = (menu - 222) % 3;
  const bool isExport = menu >= 225;
  static constexpr std::int32_t kFirstKind[3] = {10, 15, 6};
  static constexpr std::int32_t kItems[3] = {5, 4, 4};
  // The limits keep the groups' kinds apart: sales 10 to 14, purchases 15 to 18, cards 6 to 9. One
  // item more in the cards menu would run into the sales kinds.
  if (item < 1 || item > kItems[group]) return;
  if (group == 0 && SetupRefused(kSetupSales, 14, 2)) return;
  if (group == 1 && SetupRefused(kSetupPurchases, 16, 3)) return;
  ImportCommand(kFirstKind[group] + item - 1, 0, isExport);
}

void AccountantCommand(std::int32_t item) {
  // Indexed by the item. The 0 at index 6 stands for the general journal import, which is handled
  // on its own; the other items are exports.
  static constexpr std::int32_t kKinds[8] = {0, 41, 43, 46, 44, 42, 0, 49};
  if (item == 6 && ImportRefused(kGeneralJournalImportKind)) return;
  if (!CanStartImport()) return;
  if (item == 6) {
    StartSelections.importKind = 5;
    ImportSettings.importKind = 5;
    ImportWithAllFields();
  } else if (item >= 1 && item <= 7 && kKinds[item] != 0) {
    StartSelections.importKind = kKinds[item];
    StartImportDialog(kKinds[item], true);
  }
}

void NewYearCommand(std::int32_t item) {
  // Windows close and the report is offered whatever the item; which year window follows is
  // decided only after the single-user check.
  CloseWindowsDownTo(1);
  if (ProgramFailureFlag == 0) OfferSessionReport(kSessionReportNewYear);
  if (ProgramFailureFlag != 0 || RequireSingleUser() == 0) return;
  if (item == 1) OpenKindWindow(76);
  if (item != 2) return;
  // Item 2 needs the payroll year bit. Without it the user gets an explanation with page code 2,
  // where the payroll information command uses 1.
  if (HasSetup(kSetupPayrollYear)) {
    OpenKindWindow(123);
  } else {
    ExplainPayrollNotReady(GetIndString(kCommandMessageList, kItemPayrollNotSetUp).c_str(), 2);
  }
}

void ListPageCommand(std::int32_t menu, std::int32_t item) {
  switch (menu) {
    case 236:
      if (item >= 1 && item <= 5) {
        // Items 1 to 5 are groups 0 to 4. The group is also remembered, so CardFileCommand can
        // come back to it.
        StartSelections.customListGroup = item - 1;
        PostAppEvent(kOpenKindForValueQueue, 151, StartSelections.customListGroup);
      }
      break;
    case 237:
      if (item >= 1 && item <= 4) OpenKindWindow(115);
      break;
    default: break;
  }
}

// Menus with special items have a handler, which usually falls back on the table itself. Menus
// without a case, such as 209, 211, 221 and 238, are served by the table through the default
// branch.
void DispatchOwnMenu(std::int32_t menu, std::int32_t item) {
  switch (menu) {
    case 202: FileCommand(item); break;
    case 203: EditCommand(item); break;
    case 204: ListsCommand(item); break;
    case 205:
      // The item number is itself the centre's value, so this menu needs no rows in the table.
      if (ProcTable_Dispatch(kCommandCentreKind, item) == 0) OpenKindWindow(kCommandCentreKind);
      break;
    case 206: SetupCommand(item); break;
    case 207:
      // Items from this one up are the user's recent reports, kept outside the table because they
      // change; those below are fixed commands.
      if (item >= kFirstRecentReportItem) {
        RecentReports.RunEntry(item);
      } else if (const Entry* e = FindEntry(menu, item)) {
        RunEntry(*e);
      }
      break;
    case 208: WindowCommand(item); break;
    case 210: BankingCommand(item); break;
    case 212: PurchasesCommand(item); break;
    case 213: InventoryCommand(item); break;
    case 214: CardFileCommand(item); break;
    case 215: PayrollCommand(item); break;
    case 216: TimeBillingCommand(item); break;
    case 217: case 218: ImportMenuCommand(menu, item); break;
    case 219: NewYearCommand(item); break;
    case 234: PostAppEvent(kOpenKindForValueQueue, kPayrollCategoryListKind, item - 1); break;
    case 235: PostAppEvent(kOpenKindForValueQueue, 150, item - 1); break;
    // Items 2, 3 and 4 open the navigator at 6, 12 and 19, other items at 0. The first two values
    // are also the ones ExplainSetupIncomplete uses for page codes 2 and 3.
    case 220: PostAppEvent(kOpenKindForValueQueue, kSetupNavigatorKind, item == 2 ? 6 : item == 3 ? 12 : item == 4 ? 19 : 0); break;
    case 222: case 223: case 224: case 225: case 226: case 227: DocumentImportCommand(menu, item); break;
    case 228: case 239: AccountantCommand(item); break;
    case 230: case 231:
      if (item == 1 || item == 2) ImportCommand(item == 1 ? 1 : 25, 0, menu == 231);
      break;
    case 236: case 237: ListPageCommand(menu, item); break;
    case 201:
      // Both steps run for a help item. They do not overlap, since the table's one row for this
      // menu, item 10, is an item that HelpCommand ignores.
      HelpCommand(item);
      if (const Entry* e = FindEntry(menu, item)) RunEntry(*e);
      break;
    case 257: case 258: case 259: WebLinkCommand(menu, item); break;
    case 261:
      // The sum turns items 1 to 7 into documents 49 to 55.
      if (item >= 1 && item <= 7) OpenHelpDocument(kFirstHelpDocument + item);
      break;
    case 248:
      if (item >= 1 && item <= 13) OpenCustomizeFormChooser(item - 1);
      break;
    case 241: case 242:
      if (item == 1 || item == 2) ImportCommand(item == 1 ? 19 : 20, 0, menu == 242);
      break;
    default:
      if (const Entry* e = FindEntry(menu, item)) RunEntry(*e);
      break;
  }
}

// Some add-on menus have numbers inside the program's own range and must be listed one by one;
// those above 262 need no entry.
bool IsAddOnMenu(std::int32_t menu) {
  switch (menu) {
    case 240: case 243: case 244: case 251: case 252: case 253: case 254: case 260: return true;
    default: return menu > kLastOwnMenu;
  }
}

bool IsModalFront() {
  // FindWindowByHwnd answers a negative index when the front window is not in the table, and that
  // counts as not modal.
  const std::int32_t index = FindWindowByHwnd(FrontWindow());
  return index >= 0 && IsDialogStyleWindow(AppWindows[index].hwnd);
}

}  // namespace

void RunPendingInventoryCommand() {
  const std::int32_t target = StartSelections.pendingInventoryCommand;
  // Negative stands for the purchases window, as PurchasesCommand stores -2. Item 3 is repeated
  // here because it has no row in the table, and 0 means that no command is waiting.
  if (target < 0) {
    OpenKindWindow(27);
  } else if (target == 3) {
    StartSelections.customListGroup = 0;
    PostAppEvent(kOpenKindForValueQueue, 151, StartSelections.customListGroup);
  } else if (const Entry* e = target != 0 ? FindEntry(213, target) : nullptr) {
    RunEntry(*e);
  }
}

void OpenKindWindow(std::int32_t kind) {
  // The kind's own open handler goes first; the general opening is used only when it answers 0.
  if (DispatchKindOpen(kind) == 0) OpenWindowOfKind(kind);
}

void ExplainSetupIncomplete(const char* message, std::int32_t pageCode) {
  static constexpr std::int32_t kPages[4] = {0, 0, 6, 12};
  const bool opensNavigator = pageCode >= 1 && pageCode <= 3;
  // Page codes 1, 2 and 3 become navigator values 0, 6 and 12. The opening is queued before the
  // alert is shown, so it happens when the main loop next handles its events.
  if (opensNavigator) PostAppEvent(kOpenKindForValueQueue, kSetupNavigatorKind, kPages[pageCode]);
  // The pointer to the navigator is shown only when the navigator opens.
  const sys::CString pointer = opensNavigator ? GetIndString(kCommandMessageList, 3) : sys::CString();
  ParamText(message, pointer.c_str(), GetIndString(kCommandMessageList, 29).c_str(), "");
  AlertKind0(kSetupIncompleteAlert);
  // The command counts as failed even after the user has dismissed the alert. The main loop clears
  // the flag at its next pass.
  ProgramFailureFlag = 1;
}

void DoMenuCommand(std::int32_t packed) {
  if (packed == 0) return;
  // The high half holds the menu and the low half the item: 0x00CA0001 is menu 202, item 1. A
  // packed value of 0 means that nothing was chosen.
  const std::int32_t menu = (packed >> 16) & 0xFFFF;
  const std::int32_t item = packed & 0xFFFF;
  const std::int32_t area = menu - kFirstOwnMenu;
  // Restrictions are kept by area, counted from menu 201, so the File menu, 202, is area 1. A
  // refusal only sets the flag here; the return comes at the flag test below.
  if (IsCommandRestricted(area, item)) {
    AlertFromStringList(kCommandMessageList, kCommandRestrictedItem);
    ProgramFailureFlag = 1;
  }
  const bool help = menu == 201 && item == 3;
  // In front of a dialog-style window just three things still work: the help index, the Edit menu
  // and the backup item of the File menu. Other commands beep and stop.
  if (!help && IsModalFront() && menu != 203 && !(menu == 202 && item == 10)) {
    win::MessageBeep(0);
    return;
  }
  // The front window becomes the current one first, since help contexts are worked out from the
  // current window.
  if (help) SelectWindowByHwnd(FrontWindow());
  if (ProgramFailureFlag != 0) return;
  // Read for each command just before dispatching, so that set-up steps finished since the last
  // command count at once.
  GetCompanyFlagWord3(&setupFlags);
  if (area == kAddOnMenuNumber) {
    OpenAddOnCommand(area, item);
    return;
  }
  // The remaining add-on menus do nothing and must not reach the default branch of
  // DispatchOwnMenu.
  if (IsAddOnMenu(menu)) return;
  DispatchOwnMenu(menu, item);
}
