// The QIF import's chain of events (see qif_import.h).
#include "interchange/qif_import.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "interchange/general_journal_import.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/qif_quick_add_window.h"
#include "ledger/account_history.h"
#include "objects/record_fields.h"
#include "objects/step_progress_window.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

// Runs a QIF import as a chain of queued events rather than one loop, so the windows can work
// between steps. Opening chooses the file, takes exclusive access, finds the first register header
// and queues the quick-add window. Each later step takes the account chosen there if one was
// awaited, imports from the reader's position, and queues the status window or finishes. This
// state carries the register's account, its opening balance and the pending question from step to
// step. A set ProgramFailureFlag ends the chain, and finishing releases what opening took.
QifImportState QifImport;

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kKindNames = 5051;
constexpr std::int16_t kQifCodes = 20510;
constexpr std::int16_t kItemProgressMessage = 79;
constexpr std::int16_t kItemStatusHeading = 84;
constexpr std::int16_t kItemCompanyFileBusy = 102;
constexpr std::int16_t kItemHeaderForm = 115;
// The type names are items 108 to 112, so a register type is its offset from here and the list's
// order must match the types.
constexpr std::int16_t kItemFirstType = 108;
constexpr std::int16_t kTypeCount = 5;
constexpr std::int16_t kItemOpeningBalancePayee = 113;
constexpr std::int16_t kItemNoHeader = 114;
constexpr std::int16_t kItemQifName = 33;
constexpr std::int16_t kItemQifVariantName = 34;
constexpr std::int16_t kItemVariantHeader = 30;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kOpenWithTable = 1;
constexpr std::int32_t kStatusKind = 138;

bool Failing() { return ProgramFailureFlag != 0; }
bool IsVariant() { return ImportReader.delimiterType == kImportQifVariant; }

sys::CString Trimmed(sys::CString text) {
  TrimString(text, true);
  return text;
}

// The text of a line without its one-letter code, trimmed.
sys::CString LineValue(const sys::CString& line) { return Trimmed(line.Mid(1)); }

// The account name of a transfer line "L[name]", trimmed.
sys::CString BracketedName(const sys::CString& line) {
  // Skips "L[", so "L[Savings]" gives "Savings"; a line without the closing bracket gives the
  // same.
  sys::CString name = line.Mid(2);
  if (GetCharAt(name, name.GetLength() - 1) == ']') name = name.Left(name.GetLength() - 1);
  return Trimmed(name);
}

sys::CString TypeName(std::int16_t n) { return GetIndString(kRunTexts, static_cast<std::int16_t>(kItemFirstType + n)); }

// The register type (0 to 4) a header line names, -1 for none.
std::int32_t HeaderType(const sys::CString& line) {
  for (std::int16_t n = 0; n < kTypeCount; ++n) {
    sys::CString form;
    // The whole line is compared with a header text built around each type name, so a line with
    // anything more on it is no header.
    LoadListStringParams(form, kRunTexts, kItemHeaderForm, TypeName(n).c_str(), "", "", "");
    if (EqualStrings(line, form, false)) return n;
  }
  return -1;
}

std::int32_t HeaderTypeOfName(const sys::CString& name) {
  for (std::int16_t n = 0; n < kTypeCount; ++n) {
    if (EqualStrings(name, TypeName(n), false)) return n;
  }
  return -1;
}

bool IsVariantHeader(const sys::CString& line) {
  const sys::CString header = GetIndString(kQifCodes, kItemVariantHeader);
  // An empty list text is ruled out first, as it would otherwise equal a blank line.
  return IsVariant() && !header.IsEmpty() && EqualStrings(line, header, false);
}

// Reads the rest of the record the reader is in.
template <typename LineVisitor>
void ReadRecordLines(LineVisitor visit) {
  while (!AtImportRecordEnd() && !Failing()) visit(ReadImportField());
}

// The variant's header names the account on its "D" lines: the whole
// text after the code (the reader hands lines without their line ends).
void TakeVariantAccountName() {
  ReadRecordLines([](const sys::CString& line) {
    const char code = GetCharAt(line, 0);
    if (code == 'D' || code == 'd') QuickAdd_SetName(LineValue(line));
  });
}

// The header record's type line, and its opening balance when its payee
// marks it as the opening-balance record; the register's class (0 asset,
// 1 liability).
std::int32_t ReadHeaderRecord(double* openingBalance) {
  std::int32_t result = 0;
  bool marked = false;
  // The amount and account name are held until the record ends, because the payee that gives them
  // meaning may come on a later line.
  double candidate = 0;
  sys::CString accountName;
  const sys::CString openingPayee = GetIndString(kRunTexts, kItemOpeningBalancePayee);
  ReadRecordLines([&](const sys::CString& line) {
    switch (GetCharAt(line, 0)) {
      case '!': {
        const std::int32_t colon = line.Find(':');
        const std::int32_t type = colon < 0 ? -1 : HeaderTypeOfName(Trimmed(line.Mid(colon + 1)));
        // Types 2 and 4 are the liability registers. A line without a colon or with an unknown
        // name gives -1 and so counts as an asset.
        result = type == 2 || type == 4 ? 1 : 0;
        break;
      }
      case 'P': marked = marked || EqualStrings(LineValue(line), openingPayee, false); break;
      case 'T': {
        sys::CString amount = LineValue(line);
        candidate = ParseFractionNumber(amount, 2) != 0 ? RoundToDecimals(2, ParsedNumberValue) : 0;
        break;
      }
      case 'L':
        // An "L" line without the bracket does not name an account and is left alone.
        if (GetCharAt(line, 1) == '[') accountName = BracketedName(line);
        break;
      default: break;
    }
  });
  QuickAdd_SetClass(result);
  if (marked) {
    *openingBalance = candidate;
    // The bracketed name is taken from an opening-balance record only; in an ordinary transaction
    // it would be the other side of a transfer, not the register itself.
    if (!accountName.IsEmpty()) QuickAdd_SetName(accountName);
  }
  return result;
}

void ShowStatus() {
  // Progress is counted in file blocks, the same unit as the total set when the import opens.
  StepProgress_SetDone(ImportReader.blockNumber + 1);
  PostAppEvent(kOpenKindForValueQueue, kStatusKind, kQifRunnerKind);
}

// Posts the file's opening balance to the register's account: the amount
// in the account's own sign, less what the account already holds.
bool PostOpeningBalance() {
  const double opening = QifImport.openingBalance;
  // Cleared before posting, so a later step cannot post the same balance again. A zero balance is
  // a success with nothing to do.
  QifImport.openingBalance = 0;
  if (opening == 0) return true;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, QifImport.account, account::kSize);
  if (r == nullptr) return false;
  const bool creditNormal = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
  const double own = GetField<double>(r, account::kOpeningBalance);
  ReleaseRecord(kRecordTypeAccount, QifImport.account);
  // What is posted is a difference: for an account that is not credit-normal, an opening balance
  // of 500.00 with 200.00 already held posts 300.00.
  const double change = RoundToDecimals(2, RoundToDecimals(2, creditNormal ? -opening : opening) - own);
  return Account_ChangeOpeningBalance(QifImport.account, change) != 0;
}

// Begins the next account of the file: its header, and the quick-add
// window for it.
void BeginFurtherAccount() {
  QifImport.furtherAccount = false;
  // With the account back at zero, the next QifImport_Continue takes the quick-add choice as the
  // register's account, not as a transfer account, and posts the new opening balance.
  QifImport.account = 0;
  const std::int32_t result = ReadQifAccountHeader(&QifImport.openingBalance);
  // ReadQifAccountHeader has already set the failure flag, which the caller tests to end the
  // import.
  if (result < 0) return;
  PostAppEvent(kOpenKindForValueQueue, kQuickAddKind, result);
}

}  // namespace

// Skips records until one starts with a header line, then puts the reader back at that record's
// start, so the header is still unread for the journal import. Each saved position must be popped
// or dropped exactly once on every path. Answers the register's class, or -1 with the failure flag
// set.
std::int32_t ReadQifAccountHeader(double* openingBalance) {
  *openingBalance = 0;
  bool found = false;
  std::int32_t headerStart = 0;
  while (!found && !AtImportFileEnd() && !Failing()) {
    if (AtImportFieldEnd()) AdvanceImportChar();
    BeginImportRecord();
    // Tested again because beginning a record can reach the file end; nothing has been saved yet
    // at this point, so leaving is balanced.
    if (AtImportFileEnd()) break;
    headerStart = ImportReader.recordStart;
    PushImportPosition();
    const sys::CString first = Trimmed(ReadImportField());
    found = GetCharAt(first, 0) == '!' && (HeaderType(first) >= 0 || IsVariantHeader(first));
    if (found) {
      if (IsVariantHeader(first)) TakeVariantAccountName();
      break;
    }
    DropImportPosition();
    ReadRecordLines([](const sys::CString&) {});
  }
  if (!found) {
    // The alert is for a file without a header; after another failure it would mislead.
    if (!Failing()) AlertFromStringList(kRunTexts, kItemNoHeader);
    ProgramFailureFlag = 1;
    return -1;
  }
  PopImportPosition();
  ImportReader.recordStart = headerStart;
  std::int32_t result = 0;
  // The variant's header gives no balance here, so its opening balance stays 0 and its class 0.
  if (!IsVariant()) {
    PushImportPosition();
    result = ReadHeaderRecord(openingBalance);
    PopImportPosition();
    ImportReader.recordStart = headerStart;
  }
  QifImport.atHeader = true;
  // A liability's amount is handed on with its sign turned, and PostOpeningBalance turns it back
  // for a credit-normal account: 500 travels as -500 and is posted as 500.
  if (result == 1) *openingBalance = -*openingBalance;
  return result;
}

void QifImport_Open() {
  if (IsImportKindRestricted(kQifImportKind, !ImportSettings.quiet)) {
    ProgramFailureFlag = 1;
    return;
  }
  ImportSettings.direction = 1;
  ImportSettings.importKind = kQifImportKind;
  if (!ChooseImportFile()) {
    // Choosing no file is not a failure, so the flag is cleared and the settings go back to idle.
    ProgramFailureFlag = 0;
    ImportSettings.delimiterType = 0;
    ImportSettings.direction = 0;
    return;
  }
  if (BeginExclusiveAccess() == 0) {
    if (!ImportSettings.quiet) AlertFromStringList(kRunTexts, kItemCompanyFileBusy);
    CloseImportFile();
    ImportSettings.delimiterType = 0;
    ImportSettings.direction = 0;
    return;
  }
  QifImport = QifImportState{};
  // Set after the state is reset, as this is what tells QifImport_Finish to give the exclusive
  // access back.
  QifImport.exclusive = true;
  StepProgress_SetRunner(kQifRunnerKind);
  StepProgress_SetHeading(GetIndString(kRunTexts, kItemStatusHeading));
  sys::CString message;
  LoadListStringParams(message, kRunTexts, kItemProgressMessage,
                       GetIndString(kKindNames, IsVariant() ? kItemQifVariantName : kItemQifName).c_str(), "", "", "");
  StepProgress_SetMessage(message);
  // Blocks are rounded up and one is added: a file of two and a half blocks gives 4. The sum is
  // widened to 64 bits first so the rounding cannot overflow.
  StepProgress_SetTotal((static_cast<std::int64_t>(ImportReader.fileLength) + kImportBlockSize - 1) / kImportBlockSize + 1);
  StepProgress_SetDone(0);
  ResetImportReader();
  OpenImportLog(true);
  const std::int32_t result = ReadQifAccountHeader(&QifImport.openingBalance);
  if (result < 0) {
    // The file, log and exclusive access are all held by now, so even this early end must go
    // through the finish.
    QifImport_Finish();
    return;
  }
  PostAppEvent(kOpenKindForValueQueue, kStatusKind, 0);
  PostAppEvent(kOpenKindForValueQueue, kQuickAddKind, result);
}

void QifImport_Continue(std::int32_t parameter) {
  // A step the status window asked for after the import ended (Stop came
  // while the step was queued): only the window is left to close.
  if (ImportSettings.direction != 1) {
    CloseWindowsOfKind(kStatusKind);
    return;
  }
  if (parameter == kQifStop) {
    ProgramFailureFlag = 1;
    QifImport_Finish();
    return;
  }
  std::int32_t transfer = 0;
  // One quick-add answer serves two questions: while no register account is set it is that
  // account, afterwards it is the transfer account, and then only if a question was waiting.
  if (QifImport.account == 0) {
    QifImport.account = QuickAdd_GetChosenAccount();
    if (QifImport.account == 0 || !PostOpeningBalance()) ProgramFailureFlag = 1;
  } else if (QifImport.waiting) {
    transfer = QuickAdd_GetChosenAccount();
  }
  QifImport.waiting = false;
  if (!Failing()) {
    const std::int32_t first = ImportGeneralJournal(QifImport.account, transfer);
    if (first == kJournalImportReadAgain) {
      if (QifImport.furtherAccount) BeginFurtherAccount();
      // Reading again means this step goes no further: the import resumes in a later call. If
      // looking for the next header failed, control falls through to the finish instead.
      if (!Failing()) return;
    }
  }
  if (!AtImportFileEnd() && !Failing()) {
    ShowStatus();
  } else {
    QifImport_Finish();
  }
}

void QifImport_Finish() {
  ShowImportSummary();
  ProgramFailureFlag = 0;
  CloseWindowsOfKind(kStatusKind);
  QuickAdd.decided = true;
  CloseWindowsOfKind(kQuickAddKind);
  // A zero direction marks the import as over; QifImport_Continue tests it to recognise a step
  // that was still queued.
  ImportSettings.direction = 0;
  ImportSettings.delimiterType = 0;
  ImportFieldOrder.clear();
  CloseImportFile();
  CloseImportLog();
  ClearImportRunState();
  ClearLetterCategoryChoices();
  // Saved before the reset wipes it; access is given up last, once the file and log are closed and
  // the state is cleared.
  const bool exclusive = QifImport.exclusive;
  QifImport = QifImportState{};
  if (exclusive) EndExclusiveAccess();
}

void QifImport_AskForAccount(const sys::CString& name, std::int32_t classification) {
  QuickAdd_SetName(name);
  // Makes the next QifImport_Continue read the chosen account as the transfer side and pass it to
  // the journal import.
  QifImport.waiting = true;
  PostAppEvent(kOpenKindForValueQueue, kQuickAddKind, classification);
}

void RegisterQifImport() {
  // Opening the runner without a parameter starts an import; opening it with one carries the
  // import a step further or stops it.
  RegisterKindProc(kOpenTable, kQifRunnerKind, [](std::int32_t) { QifImport_Open(); });
  RegisterKindProc(kOpenWithTable, kQifRunnerKind, QifImport_Continue);
  RegisterQuickAddWindow();
}
