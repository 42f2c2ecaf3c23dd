// Sending a report elsewhere than the screen (report_send_to.h).
#include "reports/list/report_send_to.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_merge.h"
#include "reports/list/spreadsheet_merge.h"
#include "services/mail_sender.h"
#include "services/pdf_printing.h"
#include "services/print_output_mode.h"
#include "services/printing_manager.h"
#include "sys/paths.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/window.h"
#include "windows/control_drawing.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

constexpr std::int16_t kOkItem = 1;
constexpr std::int16_t kCancelItem = 2;
constexpr std::int16_t kAddressItem = 4;
constexpr std::int16_t kSubjectItem = 6;
constexpr std::int32_t kSendToChoices = 9;
// The message that goes with a mailed report: item 1, ^0 the report.
constexpr std::int16_t kMailMessageItem = 1;
constexpr std::int32_t kAddressLength = 255;

// Actions 3 to 8 and the destinations they export to.
constexpr std::int32_t kActionDestinations[] = {kDestinationPdf, kDestinationHtml, kDestinationTabs,
                                                kDestinationCommas, kDestinationText, kDestinationSpreadsheet};

// A folder of the user's own under the temporary folder, removed with what
// is left in it when it goes.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/zorv-report-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    if (path_.empty()) return;
    if (!file_.empty()) std::remove(file_.c_str());
    rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The path of a file of the folder, removed with it.
  std::string File(const std::string& name) {
    file_ = path_ + "/" + name;
    return file_;
  }
  bool Made() const { return !path_.empty(); }

 private:
  std::string path_;
  std::string file_;
};

// A name fit for a file: characters a file name may not hold become blanks.
std::string FileNameOf(std::string name) {
  for (char& c : name) {
    if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) c = ' ';
  }
  return name;
}

std::string DialogItemText(win::HWND dialog, std::int16_t item) {
  char text[kAddressLength + 1] = {};
  win::GetDlgItemText(dialog, item, text, sizeof text);
  return text;
}

// The address and subject the user gives; false when he cancels.
bool AskMailAddress(const std::string& reportName, std::string* address, std::string* subject) {
  win::HWND dialog = OpenDialogWindow(kReportMailDialog, 1, false);
  if (dialog == nullptr) return false;
  win::SetDlgItemText(dialog, kSubjectItem, reportName.c_str());
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  while (item != kOkItem && item != kCancelItem) {
    item = 0;
    RunDialogLoop(true, &item);
  }
  *address = DialogItemText(dialog, kAddressItem);
  *subject = DialogItemText(dialog, kSubjectItem);
  CloseModelessDialog(dialog);
  return item == kOkItem;
}

// Draws the pages given, or the report's lines rendered afresh.
bool DrawPagesOnPdf(PdfDevice* device, void* pages) {
  if (pages == nullptr) return DrawReportRunOnPdf(device);
  return DrawReportPagesOnPdf(device, *static_cast<const std::vector<std::vector<std::string>>*>(pages));
}

bool ExportReport(std::int32_t destination, std::int32_t catalogIndex, std::int32_t windowKind) {
  const std::string name = FileNameOf(GetReportCatalogName(catalogIndex).c_str());
  if (destination == kDestinationPdf) {
    return PrepareCheckedReportRun(catalogIndex, windowKind) && SaveReportAsPdfFile(catalogIndex, nullptr);
  }
  std::string path;
  if (!AskExportFileName(destination, name, &path) || !PrepareCheckedReportRun(catalogIndex, windowKind)) return false;
  CurrentReportRequest.destination = destination;
  return ExportPreparedReport(destination, path, name);
}

}  // namespace

bool SaveReportAsPdfFile(std::int32_t catalogIndex, const std::vector<std::vector<std::string>>* pages) {
  const std::string name = FileNameOf(GetReportCatalogName(catalogIndex).c_str());
  return PrintToPdfAskingName(MakePdfFileName(name.c_str()).c_str(), DrawPagesOnPdf,
                              const_cast<std::vector<std::vector<std::string>>*>(pages));
}

std::int32_t SendToActionOfCommand(std::int32_t command) {
  if (command < kFirstSendToCommand || command > kLastSendToCommand) return kSendToNothing;
  const std::int32_t n = command - kFirstSendToCommand;
  if (n <= 1) return n + 1;
  return n == 2 ? kSendAsPdf : n;
}

std::int32_t SendToActionOfReportChoice(std::int32_t choice) {
  if (choice == 0) return kSendToSpreadsheet;
  if (choice == kSendToChoices - 1) return kSendToWordProcessor;
  return choice >= 1 && choice <= kSendAsText ? choice : kSendToNothing;
}

std::int32_t ExportDestinationOfAction(std::int32_t action) {
  if (action < kSendAsPdf || action > kSendToSpreadsheet) return -1;
  return kActionDestinations[action - kSendAsPdf];
}

bool MailReport(std::int32_t catalogIndex, std::int32_t windowKind, const std::string& address,
                const std::string& subject) {
  const std::string name = FileNameOf(GetReportCatalogName(catalogIndex).c_str());
  PrivateFolder folder;
  if (!folder.Made()) {
    ProgramFailureFlag = 1;
    return false;
  }
  const std::string file = folder.File(MakePdfFileName(name.c_str()));
  if (!PrepareCheckedReportRun(catalogIndex, windowKind)) return false;
  {
    PrintOutputModeScope toMailFile(kOutputMail);
    if (!PrintReportToPdf(file)) return false;
  }
  MailSender sender;
  sender.address = address;
  sender.subject = subject;
  sys::CString message = GetIndString(kReportSendToList + 1, kMailMessageItem);
  SubstituteParams(message, name.c_str(), "", "", "");
  sender.message = message.c_str();
  sender.attachment = sys::ProgramPath(file.c_str());
  if (!sender.Send(true)) {
    ProgramFailureFlag = 1;
    return false;
  }
  return true;
}

bool SendReportBy(std::int32_t action, std::int32_t catalogIndex, std::int32_t windowKind) {
  ProgramFailureFlag = 0;
  if (action == kSendByMail) {
    std::string address;
    std::string subject;
    if (!AskMailAddress(GetReportCatalogName(catalogIndex).c_str(), &address, &subject)) {
      ProgramFailureFlag = 1;
      return false;
    }
    return MailReport(catalogIndex, windowKind, address, subject);
  }
  if (action == kSendToPrinter) {
    RunReport(kDestinationPrinter, catalogIndex, windowKind);
    return ProgramFailureFlag == 0;
  }
  if (action == kSendToWordProcessor) return MergeReport(catalogIndex, windowKind);
  if (action == kSendToSpreadsheet) return MergeReportToSpreadsheet(catalogIndex, windowKind);
  const std::int32_t destination = ExportDestinationOfAction(action);
  if (destination < 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  return ExportReport(destination, catalogIndex, windowKind) && ProgramFailureFlag == 0;
}

std::int32_t ChooseReportSendTo(const gdi::RECT& under) {
  void* list = NewEmptyStringList();
  for (std::int16_t item = 1; item <= kSendToChoices; ++item)
    AppendStringToList(GetIndString(kReportSendToList, item).c_str(), &list);
  const std::int32_t chosen = PopupListSelectDefault(&under, list, -1, 0);
  DisposeHandle(list);
  return chosen < 0 ? kSendToNothing : SendToActionOfReportChoice(chosen);
}

bool RunSendToCommand(std::int32_t command, std::int32_t catalogIndex, std::int32_t windowKind) {
  const std::int32_t action = SendToActionOfCommand(command);
  return action != kSendToNothing && SendReportBy(action, catalogIndex, windowKind);
}
