// Benchmark of the verification pass, headless, on a company file opened
// for this program alone as the Verify command opens it, with
// 1,000,000 journal lines (500,000 balanced transactions of two lines on a
// small chart of accounts) in a temporary folder. It reports the whole
// pass (`verify_s`), the walk of the journal file by its check with the bar
// moved after every line (`journal_walk_s`), the engine's own verification
// of the journal file (`engine_file_s`: each record read and each index
// walked once, the bar moving throughout) beside its floor, plain SQLite
// reading the same records and index rows in the same run
// (`sqlite_floor_s`; `ratio` is the engine's check over it), and the cross-check of posting balances
// (`balances_s`).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "core/toolbox_windows.h"
#include "windows/dialog_manager.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kLines = 1000000;
constexpr int kLinesPerUpdate = 20000;
constexpr double kAmount = 125.5;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                        nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

win::LRESULT DialogProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

std::int32_t AddAccount(std::int32_t parent, std::int16_t level, std::int16_t classification, bool header,
                        std::int32_t number, double balance) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int32_t>(r, account::kParent, parent);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, level);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
  PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
  PutField<std::int16_t>(r, account::kType, 1);
  PutField<std::uint32_t>(r, account::kFlags, classification == 3 ? 1u : 0u);
  PutField<double>(r, account::kBalance, balance);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

void AddLine(std::int32_t account, std::int32_t set, std::int32_t lineNumber, bool credit, DayNumber day) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
  PutField<double>(r, journal::kAmount, kAmount);
  PutField<std::int32_t>(r, journal::kAccount, account);
  PutField<std::int32_t>(r, journal::kSetId, set);
  PutField<std::int32_t>(r, journal::kLineNumber, lineNumber);
  PutField<std::uint32_t>(r, journal::kDate, day);
  PutField<std::uint32_t>(r, journal::kFlags, credit ? journal::kCredit : 0u);
  PutField<std::int16_t>(r, journal::kSourceKind, 19);
  PutField<std::int16_t>(r, journal::kSecondKind, 19);
  SetJournalFiscalPeriod(r);
  ReleaseRecord(kRecordTypeJournal, id);
}

// The frame, the resources and the company file, made once.
void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  setenv("ZORV_HEADLESS", "1", 1);
  win::headless::Reset();
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS dialog{0, DialogProc, 0, kToolboxWindowExtraBytes, nullptr, nullptr, nullptr, nullptr, nullptr,
                       kDialogWindowClass};
  win::RegisterClass(&frame);
  win::RegisterClass(&dialog);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 900,
                                  640, nullptr, nullptr, nullptr, nullptr);
  ResetWindowTable();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  // A new file stays marked unfinished until its set-up ends; the reopen
  // after the pass would refuse it.
  SetVersionBlockField(0);
  RegisterMultiUserSession(1);
  BeginUpdate();
  CreateCompanyRecord(6, 2005);
  CompanyFile.userId = CreateUserSettingsRecord("Bench");
  // The assets tree holds the lines' total in every account; the income
  // tree is left at nothing so that header totals match their children.
  const double total = kAmount * (kLines / 2);
  const std::int32_t assets = AddAccount(0, 0, 0, true, 0, total);
  const std::int32_t current = AddAccount(assets, 1, 0, true, 0, total);
  const std::int32_t checking = AddAccount(current, 2, 0, false, 1110, total);
  const std::int32_t income = AddAccount(AddAccount(0, 0, 3, true, 0, 0), 1, 3, true, 0, 0);
  const std::int32_t sales = AddAccount(income, 2, 3, false, 4110, 0);
  std::int32_t location = 0;
  NewRecord(41, 49, &location);
  EndUpdate();
  const DayNumber first = DayNumberOf(2004, 7, 1);
  for (int line = 0; line < kLines; line += 2) {
    if (line % kLinesPerUpdate == 0) BeginUpdate();
    const std::int32_t set = GetNextSetID(kRecordTypeJournal);
    const DayNumber day = first + static_cast<DayNumber>((line / 2) % 360);
    AddLine(checking, set, 0, false, day);
    AddLine(sales, set, 1, true, day);
    if ((line + 2) % kLinesPerUpdate == 0) EndUpdate();
  }
  CloseCompanyFile();
  OpenCompanyFileMode(false, 1);
}

// Seconds plain SQLite takes to read every journal record and every one of
// the journal's index rows (the index table's and the index log's), each in
// key order, touching every byte's length.
double PlainReadSeconds(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::int64_t bytes = 0;
  for (const char* sql : {"SELECT id, body FROM rec WHERE type=7 ORDER BY id",
                          "SELECT id, key FROM idx WHERE type=7 ORDER BY type, ix, key",
                          "SELECT id, key FROM idxlog WHERE type=7"}) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
      bytes += sqlite3_column_int(q, 0) & 1;
      sqlite3_column_blob(q, 1);
      bytes += sqlite3_column_bytes(q, 1);
    }
    sqlite3_finalize(q);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_close_v2(db);
  return bytes > 0 ? seconds : 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void VerifyAMillionJournalLines(benchmark::State& state) {
  SetUpOnce();
  std::int32_t rows = 0;
  const RecordFileCheck* checks = RecordFileChecks(&rows);
  const RecordFileCheck* journalCheck = nullptr;
  for (std::int32_t i = 0; i < rows; ++i) {
    if (checks[i].recordType == kRecordTypeJournal) journalCheck = &checks[i];
  }
  for (auto _ : state) {
    // As the Verify command runs it: on the file opened for this program alone.
    if (BeginExclusiveAccess() == 0) {
      state.SkipWithError("the file could not be opened for this program alone");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    const std::int32_t result = VerifyCompanyFile();
    state.counters["verify_s"] = Seconds(start);
    if (result != 1 || Verification.problemsReported != 0) state.SkipWithError("the pass did not run clean");
    start = std::chrono::steady_clock::now();
    VerifyRecordFile(kRecordTypeJournal, true);
    state.counters["engine_file_s"] = Seconds(start);
    state.counters["sqlite_floor_s"] = PlainReadSeconds(CompanyFileSpec.GetPath().c_str());
    state.counters["ratio"] = state.counters["engine_file_s"] / state.counters["sqlite_floor_s"];
    OpenVerifyProgress();
    start = std::chrono::steady_clock::now();
    CheckRecordFile(*journalCheck);
    state.counters["journal_walk_s"] = Seconds(start);
    start = std::chrono::steady_clock::now();
    CheckPostingBalances();
    state.counters["balances_s"] = Seconds(start);
    CloseVerifyProgress();
    EndExclusiveAccess();
  }
  state.counters["lines"] = GetRecordCount(kRecordTypeJournal);
}

BENCHMARK(VerifyAMillionJournalLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
