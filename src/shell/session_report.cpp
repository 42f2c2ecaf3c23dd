// The session report offer and the ledger-transfer reminder
// (session_report.h).
#include "shell/session_report.h"

#include "core/drawing_port.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "interchange/ledger_transfer.h"
#include "objects/report_print_order.h"
#include "objects/shared_operations.h"
#include "shell/help.h"
#include "win/controls.h"
#include "win/window.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

constexpr std::int16_t kPrefOfferSessionReport = 748;
constexpr std::int32_t kOfferDialogBase = 900;
constexpr std::int16_t kGoOnItem = 1;
constexpr std::int16_t kPrintItem = 2;
constexpr std::int16_t kHelpItem = 3;
constexpr std::int16_t kStopOfferingItem = 4;
constexpr std::int32_t kOfferHelpTopic = 43;
constexpr std::int32_t kJournalReport = 333;
constexpr std::int32_t kJournalReportLines = 333;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kSessionEntries = 7;

bool reminderGiven = false;

// The user's choice (1 go on, 2 print) and whether the preference was
// changed, with its new value.
struct OfferAnswer {
  std::int16_t item = kGoOnItem;
  bool changed = false;
  std::int32_t value = 1;
};

OfferAnswer RunOffer(win::HWND dialog) {
  OfferAnswer answer;
  win::HWND box = win::GetDlgItem(dialog, kStopOfferingItem);
  for (;;) {
    std::int16_t item = 0;
    RunDialogLoop(false, &item);
    if (item == kGoOnItem || item == kPrintItem) {
      answer.item = item;
      return answer;
    }
    if (item == kHelpItem) DoHelpMenuCommand(kOfferHelpTopic);
    if (item == kStopOfferingItem) {
      answer.value = answer.value == 1 ? 0 : 1;
      answer.changed = true;
      win::SendMessage(box, win::BM_SETCHECK, answer.value == 0 ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    }
  }
}

}  // namespace

void OfferSessionReport(std::int32_t reason) {
  if (reason == 0 || !GetEntriesRecordedFlag() || GetPreferenceFlag(kPrefOfferSessionReport) == 0 ||
      ProgramFailureFlag != 0 || GetFirstUserEntrySince() == 0) {
    return;
  }
  PortKey port;
  GetPort(&port);
  win::HWND dialog = OpenDialogWindow(kOfferDialogBase + reason, 1, false);
  if (dialog == nullptr) return;
  SetPort(dialog);
  win::ShowWindow(dialog, win::SW_SHOW);
  const OfferAnswer answer = RunOffer(dialog);
  CloseModelessDialog(dialog);
  SetPort(port);
  if (ProgramFailureFlag != 0) return;
  if (answer.changed) {
    if (BeginUpdate()) {
      SetPreferenceFlag(kPrefOfferSessionReport, answer.value);
      EndUpdate();
      if (ProgramFailureFlag != 0) return;
    } else {
      ProgramFailureFlag = 0;
    }
  }
  if (answer.item == kPrintItem) {
    if (PrintSessionReport()) ClearEntriesRecordedFlag();
    ProgramFailureFlag = 1;
  }
}

// The session's entries are the transaction journal report's lines of the
// signed-on user entered since the file was opened, which its journal
// choice past every journal asks for.
bool PrintSessionReport() {
  ReportPrintOrder order;
  order.reportId = kJournalReport;
  order.group = kAccountReports;
  order.subKey = kSessionEntries;
  order.listNumber = kJournalReportLines;
  order.reportMode = kSessionEntries;
  return RunReportPrintOrder(order);
}

bool LedgerTransferReminderCheck() {
  if (reminderGiven || !TransferAccountsPending()) return false;
  reminderGiven = true;
  return true;
}

void ResetLedgerTransferReminder() { reminderGiven = false; }
