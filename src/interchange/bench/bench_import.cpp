// The import benchmarks, each into a fresh company file opened shared by a
// registered user, each record checked and committed in its own update, the
// disk synced at each hundredth of the file and at the end of the run.
// Each is reported beside a floor: plain SQLite writing what the import
// stored, update by update, synced at the same hundredths.
// - General journal: the seeded books' transactions (10,000 of 2 to 4
//   lines) written as a delimited general journal import file. Every
//   account's balance is then checked against the books' expected
//   balances; a mismatch or a refused entry fails the run. The entries are
//   dated in the company's one open fiscal year (month and day kept, days
//   past the 28th moved to the 28th), since an import refuses dates before
//   it.
// - Cards: 10,000 customer cards with a card ID, an address, a phone, an
//   e-mail address, notes and a credit limit; every card is then counted.
// - Sales: 10,000 service sales of 10 lines each to 100 customers, added
//   as the first sale names them, into a company made as File > New makes
//   one, with the run's log (each sale is logged with warning 252: the file
//   gives no terms, so the card's are taken); no sale may be refused, and
//   the income account's balance must equal the sum of the file's amounts.
//   The reading alone is timed too: the same file read field by field
//   through the reader, as the run reads it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "data/file_spec.h"
#include "interchange/bench/bench_books.h"
#include "interchange/card_import.h"
#include "interchange/general_journal_import.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "interchange/record_importers.h"
#include "interchange/sale_purchase_import.h"
#include "ledger/account_tree.h"
#include "objects/books.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/record_list_setup.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "temp_folder.h"

namespace {

constexpr std::size_t kSyncSteps = 100;  // the run syncs the disk at each hundredth of its file

std::string AccountNumberText(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  const int classification = GetField<std::int16_t>(r, account::kClassification);
  const int number = GetField<std::int32_t>(r, account::kNumber);
  ReleaseRecord(kRecordTypeAccount, id);
  char text[16];
  std::snprintf(text, sizeof text, "%d-%04d", classification + 1, number);
  return text;
}

std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Columns: date, memo, account, debit, credit; a blank line ends an entry.
void WriteImportFile(const books::Books& b, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const books::Transaction& t : b.transactions) {
    DateRec d{};
    DayNumberToDateRec(t.date, &d);
    bool first = true;
    for (const books::Split& s : t.splits) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%lld.%02lld", static_cast<long long>(std::llabs(s.cents) / 100),
                    static_cast<long long>(std::llabs(s.cents) % 100));
      if (first) out << d.month << "/" << std::min<int>(d.day, 28) << "/2025," << Quoted(t.description);
      else out << ",";
      out << "," << AccountNumberText(b.ids.at(s.account)) << "," << (s.cents >= 0 ? amount : "") << ","
          << (s.cents < 0 ? amount : "") << "\n";
      first = false;
    }
    out << "\n";
  }
}

void ImportBooks(benchmark::State& state, int transactions) {
  for (auto _ : state) {
    state.PauseTiming();
    CompanyFileForBench file;
    books::Books b;
    if (!SeedBooksChart(file, transactions, &b)) {
      state.SkipWithError("the books generator did not run");
      return;
    }
    const std::string importPath = file.Folder("journal.csv");
    WriteImportFile(b, importPath);
    const std::string path = file.Folder("company.zrv");
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    RegisterRecordImporters();
    ImportSettings = ImportRunSettings{};
    ImportSettings.importKind = kGeneralJournalImportKind;
    ImportSettings.quiet = true;
    ImportSettings.unattended = true;
    ImportSettings.delimiterType = kImportComma;
    ImportFieldOrder = {0, 1, 2, 3, 4, 5, 0, 0};  // number, date, memo, account, debit, credit, line memo, job
    state.ResumeTiming();
    const double seconds = TimedImport(importPath);
    state.PauseTiming();
    if (seconds < 0) {
      state.SkipWithError("the import file did not open");
      return;
    }
    const std::string summary = ImportSummaryReport().c_str();
    if (summary.find("Records imported: " + std::to_string(transactions)) == std::string::npos) {
      state.SkipWithError(("not every entry was imported: " + summary).c_str());
      return;
    }
    for (const auto& [name, cents] : b.expected) {
      if (books::Cents(books::AccountBalance(b.ids.at(name))) != cents) {
        state.SkipWithError(("balance differs: " + name).c_str());
        return;
      }
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, b.transactions.size());
    for (std::size_t i = 0; i < b.transactions.size(); ++i) {
      for (const books::Split& s : b.transactions[i].splits) updates[i].accounts.insert(b.ids.at(s.account));
    }
    const double floor =
        plain::WriteSeconds(path, file.Folder("plain.db"), kRecordTypeAccount, &updates, true, kSyncSteps);
    state.counters["seconds"] = seconds;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["balances_checked"] = static_cast<double>(b.expected.size());
    state.ResumeTiming();
  }
}

void BM_Import10000JournalEntriesEachInItsOwnUpdate(benchmark::State& state) { ImportBooks(state, 10000); }

BENCHMARK(BM_Import10000JournalEntriesEachInItsOwnUpdate)->Iterations(1)->Unit(benchmark::kSecond);

// Matches column n of the file to the kind's field fields[n - 1].
void MatchColumns(std::int32_t kind, const std::vector<std::int16_t>& fields) {
  const ImportFieldList list(kind);
  ImportFieldOrder.assign(static_cast<std::size_t>(list.Count()), 0);
  for (std::int32_t p = 1; p <= list.Count(); ++p) {
    for (std::size_t column = 0; column < fields.size(); ++column) {
      if (list.GetField(p) == fields[column]) ImportFieldOrder[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(column + 1);
    }
  }
}

// Columns: name, card ID, street, city, state, ZIP code, phone, e-mail,
// notes, credit limit.
void WriteCardsFile(int cards, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= cards; ++i) {
    out << Quoted("Customer " + std::to_string(i) + ", Inc.") << ",C" << i << "," << i << " Main St"
        << ",Springfield,IL,627" << i % 100 << ",217-555-" << 1000 + i % 9000 << ",ap" << i << "@example.com,"
        << Quoted("Imported card " + std::to_string(i)) << "," << (i % 50) * 100 << "\n";
  }
}

std::int32_t CountCards() {
  std::int32_t count = 0;
  std::int32_t previous = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0 && id != previous; id = NextRecordId(kRecordTypeCard, 2)) {
    ++count;
    previous = id;
  }
  return count;
}

void BM_Import10000CustomerCardsEachInItsOwnUpdate(benchmark::State& state) {
  constexpr int kCards = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    OpenProgramResources();  // the import kinds' field lists and texts
    CompanyFileForBench file;
    const std::string path = file.Folder("company.zrv");
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    const std::string importPath = file.Folder("cards.csv");
    WriteCardsFile(kCards, importPath);
    RegisterRecordImporters();
    ImportSettings = ImportRunSettings{};
    ImportSettings.importKind = kCustomerImportKind;
    ImportSettings.quiet = true;
    ImportSettings.unattended = true;
    ImportSettings.delimiterType = kImportComma;
    ImportSettings.firstRecordIsData = true;
    MatchColumns(kCustomerImportKind, {1, 42, 3, 7, 8, 9, 17, 46, 23, 36});
    state.ResumeTiming();
    const double seconds = TimedImport(importPath);
    state.PauseTiming();
    if (seconds < 0) {
      state.SkipWithError("the import file did not open");
      return;
    }
    const std::string summary = ImportSummaryReport().c_str();
    if (summary.find("Records imported: " + std::to_string(kCards)) == std::string::npos || CountCards() != kCards) {
      state.SkipWithError(("not every card was imported: " + summary).c_str());
      return;
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, kCards);
    const double floor =
        plain::WriteSeconds(path, file.Folder("plain.db"), kRecordTypeAccount, &updates, true, kSyncSteps);
    state.counters["seconds"] = seconds;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["cards"] = kCards;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Import10000CustomerCardsEachInItsOwnUpdate)->Iterations(1)->Unit(benchmark::kSecond);

// Columns: customer, date, account, description, amount, tax code; a
// blank line ends a sale. Amounts in cents are summed into *cents.
void WriteSalesFile(int sales, int lines, const std::string& path, std::int64_t* cents) {
  std::ofstream out(path, std::ios::binary);
  *cents = 0;
  for (int i = 0; i < sales; ++i) {
    for (int l = 0; l < lines; ++l) {
      const std::int64_t amount = 100 + (i * 37 + l * 101) % 90000;
      *cents += amount;
      out << "Customer " << i % 100 << "," << 1 + i % 12 << "/" << 1 + i % 28 << "/2025,4-1900,Service " << l << ","
          << amount / 100 << "." << (amount % 100 < 10 ? "0" : "") << amount % 100 << ",N-T\n";
    }
    out << "\n";
  }
}

// A new company file as File > New makes it, open and signed on, with an
// income account for the sales.
bool MakeNewCompany(const std::string& path) {
  InitDataEngine(nullptr, 0, 0, 0);
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  ResetNewCompanySettings(2025, 1);
  InstallRecordListServices();
  NewCompany.companyName = "Benchmark Services";
  if (!CreateCompanyFile(path)) return false;
  CompanyFileSpec.SetPath(path.c_str());
  if (OpenCompanyFile() != kOpenDone || RegisterMultiUserSession(1) != 0) return false;
  CompanyFile.userId = FindUserRecordByName("Administrator");
  ReloadCompanySettings();
  ProgramFailureFlag = 0;
  return true;
}

// Seconds the reader takes to read the file field by field, record by
// record, as the run reads it.
double ReadingSeconds(const std::string& path) {
  if (OpenImportFile(path.c_str(), kImportComma) != kImportFileOpened) return 0;
  ResetImportReader();
  const auto start = std::chrono::steady_clock::now();
  while (!AtImportFileEnd()) {
    do {
      benchmark::DoNotOptimize(ReadImportField());
    } while (!AtImportRecordEnd());
    BeginImportRecord();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  CloseImportFile();
  return seconds;
}

void BM_Import10000SalesOf10LinesEachInItsOwnUpdate(benchmark::State& state) {
  constexpr int kSales = 10000;
  constexpr int kLines = 10;
  for (auto _ : state) {
    state.PauseTiming();
    OpenProgramResources();  // the import kinds' field lists and texts, the new company's templates
    TempFolder folder;
    const std::string path = folder.Native("company.zrv");
    if (!MakeNewCompany(path)) {
      state.SkipWithError("the company file was not made");
      return;
    }
    RegisterRecordImporters();
    ImportSettings = ImportRunSettings{};
    ImportSettings.quiet = true;
    ImportSettings.unattended = true;
    ImportSettings.delimiterType = kImportComma;
    ImportSettings.firstRecordIsData = true;
    ImportSettings.importKind = 1;
    MatchColumns(1, {1, 2, 5});  // number, name, type
    const std::string accountsPath = folder.Native("accounts.csv");
    std::ofstream(accountsPath, std::ios::binary) << "4-1900,Service Fees,,,Income\n";
    if (TimedImport(accountsPath) < 0) {
      state.SkipWithError("the accounts file did not open");
      return;
    }
    const std::int32_t income = FindAccountByNumber(3, 1900);  // 4-1900
    std::int64_t cents = 0;
    const std::string importPath = folder.Native("sales.csv");
    WriteSalesFile(kSales, kLines, importPath, &cents);
    const double reading = ReadingSeconds(importPath);
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    ImportSettings.importKind = kFirstSaleImportKind;
    ImportSettings.addMissingCards = true;
    MatchColumns(kFirstSaleImportKind, {1, 9, 17, 15, 27, 36});
    if (income == 0) {
      state.SkipWithError("the income account is missing");
      return;
    }
    OpenImportLog(true);
    state.ResumeTiming();
    const double seconds = TimedImport(importPath);
    state.PauseTiming();
    if (seconds < 0) {
      state.SkipWithError("the sales file did not open");
      return;
    }
    const std::string summary = ImportSummaryReport().c_str();
    if (summary.find("Records rejected: 0") == std::string::npos) {
      state.SkipWithError(("a sale was refused: " + summary).c_str());
      return;
    }
    if (std::llabs(books::Cents(books::AccountBalance(income))) != cents) {
      state.SkipWithError("the income account's balance differs from the file's amounts");
      return;
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, kSales);
    const double floor = plain::WriteSeconds(path, folder.Native("plain.db"), kRecordTypeAccount, &updates, true, kSyncSteps);
    CloseCompanyFile();
    ExitDataEngine();
    state.counters["seconds"] = seconds;
    state.counters["reading_s"] = reading;
    state.counters["sqlite_floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["lines"] = kSales * kLines;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Import10000SalesOf10LinesEachInItsOwnUpdate)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
