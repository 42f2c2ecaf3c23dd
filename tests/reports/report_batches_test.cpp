// Report batches: the stream and its 598-byte chunks, read back through the
// company records; the periods a batch prints for; the entries that cannot
// be batched; recording and deleting a batch, which changes the list only
// once its update commits; and printing a month-end batch on the PDF file
// printer, with a batch whose reports all fail reported as failed.
#include "reports/list/report_batches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_dispatch.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/event_queues.h"
#include "windows/window_test_support.h"

namespace {

// The messages shown while a test runs.
std::string gShown;

StoredBatch BatchOf(std::int32_t nameId, std::int32_t entries) {
  StoredBatch batch{nameId, {}};
  for (std::int32_t e = 0; e < entries; ++e) {
    batch.entries.push_back({static_cast<std::int16_t>(e), static_cast<std::int16_t>(e % 3), 1});
  }
  return batch;
}

TEST(BatchStream, AFullLastChunkIsFollowedByAnEmptyOne) {
  struct Case {
    std::vector<StoredBatch> batches;
    std::size_t bytes;
    std::size_t chunks;
    std::size_t lastChunk;
  } cases[] = {
      {{}, 0, 1, 0},
      {{BatchOf(7, 1)}, 12, 1, 12},
      // 3 x 598 bytes: one batch of 298 entries.
      {{BatchOf(7, 298)}, 3 * 598, 4, 0},
      // The second batch's head starts in the last 4 bytes of the first chunk.
      {{BatchOf(7, 98), BatchOf(9, 2)}, 594 + 18, 2, 14},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> stream = EncodeBatchStream(c.batches);
    ASSERT_EQ(stream.size(), c.bytes);
    const auto chunks = ChunkBatchStream(stream);
    EXPECT_EQ(chunks.size(), c.chunks) << c.bytes;
    EXPECT_EQ(chunks.back().size(), c.lastChunk) << c.bytes;
    EXPECT_EQ(DecodeBatchStream(stream, static_cast<std::int32_t>(c.batches.size())), c.batches) << c.bytes;
  }
}

TEST(BatchStream, ReadingStopsAtTheEndOfTheBytes) {
  std::vector<std::uint8_t> stream = EncodeBatchStream({BatchOf(5, 3), BatchOf(6, 2)});
  struct Case {
    std::size_t keep;
    std::int32_t count;
    std::vector<std::size_t> entries;  // per batch read
  } cases[] = {
      {stream.size(), 2, {3, 2}},
      {stream.size(), 9, {3, 2}},   // a count beyond the batches written
      {stream.size(), -1, {}},
      {stream.size() - 1, 2, {3, 1}},  // the last entry cut short
      {6 + 6 * 3 + 3, 2, {3}},  // the second head cut short
      {4, 1, {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(c.keep));
    const std::vector<StoredBatch> read = DecodeBatchStream(cut, c.count);
    ASSERT_EQ(read.size(), c.entries.size()) << c.keep;
    for (std::size_t b = 0; b < read.size(); ++b) EXPECT_EQ(read[b].entries.size(), c.entries[b]) << c.keep;
  }
}

TEST(BatchPeriods, MonthsQuartersAndTheYearOfTheFiscalYear) {
  const std::int32_t y = 2025;
  struct Case {
    std::int32_t k, periods, lastMonth, group;
    BatchPeriod want;
  } cases[] = {
      // A June year end: January is in the current year, fiscal period 7;
      // July in the year before, period 1.
      {0, 12, 6, 1, {DayNumberOf(y, 1, 1), DayNumberOf(y, 1, 31), 0, 0, 7, 7}},
      {6, 12, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y - 1, 7, 31), 0, 0, 1, 1}},
      // Its first quarter: July to September of the year before.
      {12, 12, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y - 1, 9, 30), 0, 0, 1, 3}},
      {16, 12, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y, 6, 30), 0, 0, 1, 12}},
      // The 13th period: the fiscal year's months, both marks, period 13.
      {12, 13, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y, 6, 30), 1, 1, 13, 13}},
      {13, 13, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y - 1, 9, 30), 0, 0, 1, 3}},
      {17, 13, 6, 1, {DayNumberOf(y - 1, 7, 1), DayNumberOf(y, 6, 30), 0, 1, 1, 13}},
      // Payroll reports keep calendar months and quarters.
      {6, 12, 6, 7, {DayNumberOf(y, 7, 1), DayNumberOf(y, 7, 31), 0, 0, 7, 7}},
      {12, 12, 6, 7, {DayNumberOf(y, 1, 1), DayNumberOf(y, 3, 31), 0, 0, 1, 3}},
      {17, 13, 6, 7, {DayNumberOf(y, 1, 1), DayNumberOf(y, 12, 31), 0, 0, 1, 13}},
      // A calendar year: February of a leap year.
      {1, 12, 12, 1, {DayNumberOf(2024, 2, 1), DayNumberOf(2024, 2, 29), 0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    const std::int32_t year = c.want.from == DayNumberOf(2024, 2, 1) ? 2024 : y;
    EXPECT_EQ(BatchPeriodFor(c.k, c.periods, c.lastMonth, c.group, year), c.want)
        << "k " << c.k << " P " << c.periods << " L " << c.lastMonth << " group " << c.group;
  }
}

// A month counted from the first month of the fiscal year ending in month
// lastMonth of year: its first day, walked month by month.
DayNumber FiscalMonthStart(std::int32_t year, std::int32_t lastMonth, std::int32_t fiscalMonth) {
  std::int32_t month = lastMonth == 12 ? 1 : lastMonth + 1;
  std::int32_t at = lastMonth == 12 ? year : year - 1;
  for (std::int32_t m = 1; m < fiscalMonth; ++m) {
    if (++month > 12) {
      month = 1;
      ++at;
    }
  }
  return DayNumberOf(at, month, 1);
}

TEST(BatchPeriods, SingleMonthsAndQuartersMatchAWalkThroughTheFiscalYear) {
  std::mt19937 random(57);
  for (int step = 0; step < 200; ++step) {
    const std::int32_t lastMonth = static_cast<std::int32_t>(random() % 12) + 1;
    const std::int32_t k = static_cast<std::int32_t>(random() % 16);
    const std::int32_t year = 2000 + static_cast<std::int32_t>(random() % 40);
    const BatchPeriod got = BatchPeriodFor(k, 12, lastMonth, 1, year);
    std::int32_t first = 0, last = 0;
    if (k < 12) {
      // The fiscal month of calendar month k + 1.
      first = last = (k + 1 - lastMonth + 11) % 12 + 1;
    } else {
      first = 3 * (k - 12) + 1;
      last = first + 2;
    }
    EXPECT_EQ(got.from, FiscalMonthStart(year, lastMonth, first)) << lastMonth << " " << k;
    EXPECT_EQ(got.to, FiscalMonthStart(year, lastMonth, last + 1) - 1)
        << lastMonth << " " << k;
    EXPECT_EQ(got.firstPeriod, first) << lastMonth << " " << k;
    EXPECT_EQ(got.lastPeriod, last) << lastMonth << " " << k;
  }
}

TEST(BatchEntries, ReportsNeedingMoreThanAPeriodCannotBeBatched) {
  struct Case {
    std::int32_t reportId, subKey, group;
    bool batchable;
  } cases[] = {
      {4, 7, 1, false}, {4, 6, 1, true},   {4, 7, 2, true},   {16, 0, 2, false}, {18, 0, 2, false},
      {16, 1, 2, true}, {18, 0, 1, true},  {211, 0, 7, false}, {211, 1, 7, true}, {12, 0, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBatchableEntry(c.reportId, c.subKey, c.group), c.batchable)
        << c.reportId << " " << c.subKey << " " << c.group;
  }
}

constexpr int kTransactions = 60;

class ReportBatchesBooks : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InstallRecordListServices();
    RegisterDataFields();
    RegisterReportAccountLists();
    window_test::MakeFrame();
    gShown.clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      gShown += GetParamText(0).c_str();
      return 1;
    });
    ResetPreviousRequest();
    ProgramFailureFlag = 0;
    DisposeReportBatches();
    ASSERT_TRUE(HasReportCatalog());
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    DisposeReportBatches();
    sys::GlobalFree(PrintDialogRecord().hDevNames);
    PrintDialogRecord() = win::PRINTDLG{};
    GetCurrentPrinterInfo() = PrinterInfo{};
    FreeReportCatalog();
    FreeFieldTables();
    ClearAppEventQueues();
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void PostBooks() {
    TempFolder folder;
    ASSERT_TRUE(books::Generate(kTransactions, folder.Path()));
    books::Books b = books::Read(folder.Path());
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&b);
    for (const books::Transaction& t : b.transactions) {
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(b, t, &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
    }
    EndUpdate();
  }
  static std::int32_t Entry(std::int32_t reportId) { return FindReportCatalogEntry(reportId, 1, 0); }
  // A draft of the reports, ticked as a user would.
  static BatchDraft DraftOf(const char* name, std::initializer_list<std::int32_t> reportIds) {
    BatchDraft draft;
    draft.name = name;
    for (std::int32_t id : reportIds) EXPECT_TRUE(TickBatchReport(&draft, Entry(id), true)) << id;
    return draft;
  }
  static std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
  }
  // The PDF file printer chosen in the Print dialog, then Return in the
  // Print dialog and the file's path in the Save dialog of the next print.
  static void PrintToPdfFile(const std::string& path) {
    const std::string driver = "PDF", device = "Save as PDF file";
    const std::size_t deviceAt = sizeof(win::DEVNAMES) + driver.size() + 1;
    const std::size_t portAt = deviceAt + device.size() + 1;
    win::HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + device.size() + 1);
    auto* bytes = static_cast<char*>(sys::GlobalLock(block));
    *reinterpret_cast<win::DEVNAMES*>(bytes) = win::DEVNAMES{static_cast<win::WORD>(sizeof(win::DEVNAMES)),
                                                             static_cast<win::WORD>(deviceAt),
                                                             static_cast<win::WORD>(portAt), win::DN_DEFAULTPRN};
    std::memcpy(bytes + sizeof(win::DEVNAMES), driver.c_str(), driver.size() + 1);
    std::memcpy(bytes + deviceAt, device.c_str(), device.size() + 1);
    std::memcpy(bytes + portAt, device.c_str(), device.size() + 1);
    sys::GlobalUnlock(block);
    sys::GlobalFree(PrintDialogRecord().hDevNames);
    PrintDialogRecord().hDevNames = block;
    win::headless::PressKey(win::VK_RETURN);
    ASSERT_TRUE(AskPrintOptions());
    win::headless::PressKey(win::VK_RETURN);
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(path);
    win::headless::PressKey(win::VK_RETURN);
  }
};

TEST_F(ReportBatchesBooks, BatchesReadBackFromTheirRecordsWhateverTheChunkBoundaries) {
  // Enough batches that the stream runs over several records, one ending
  // exactly on a chunk's end.
  ASSERT_TRUE(LoadReportBatches());
  const std::int32_t listed = CountListedReports();
  std::vector<std::int32_t> reports;
  for (std::int32_t i = 0; i < listed; ++i) {
    if (GetReportDescriptionFlag(i) == 1 && IsBatchableReport(i)) reports.push_back(i);
  }
  ASSERT_GE(reports.size(), 4u);
  ReportBatchList list;
  std::mt19937 random(125);
  for (int b = 0; b < 60; ++b) {
    ReportBatch batch;
    batch.nameTextId = 1000 + b;
    batch.reportSet = NewReportSet();
    for (std::int32_t i : reports) {
      if (random() % 2 == 0) continue;
      SetInReportSet(&batch.reportSet, i, true);
      ++batch.reportCount;
    }
    list.push_back(batch);
  }
  ASSERT_TRUE(BeginUpdate());
  SaveReportBatches(list);
  EndUpdate();
  EXPECT_EQ(ReadReportBatches(), list);
  ASSERT_TRUE(BeginUpdate());
  SaveReportBatches({});
  EndUpdate();
  EXPECT_TRUE(ReadReportBatches().empty());
}

TEST_F(ReportBatchesBooks, ABatchIsRecordedAndDeletedOnlyWhenItsUpdateCommits) {
  ASSERT_TRUE(LoadReportBatches());
  BatchDraft empty;
  empty.name = "Nothing";
  EXPECT_FALSE(RecordBatchDraft(&empty));
  EXPECT_NE(gShown.find("Tick at least one report"), std::string::npos) << gShown;
  EXPECT_TRUE(ReportBatches->empty());

  BatchDraft monthEnd = DraftOf("Month End", {1, 5, 8});
  ProgramFailureFlag = 0;
  ASSERT_TRUE(RecordBatchDraft(&monthEnd));
  ASSERT_EQ(ReportBatches->size(), 1u);
  EXPECT_EQ(monthEnd.batchIndex, 0);
  EXPECT_EQ(BatchName((*ReportBatches)[0].nameTextId), "Month End");
  EXPECT_EQ((*ReportBatches)[0].reportCount, 3);
  EXPECT_EQ(ReadReportBatches(), *ReportBatches);

  // A draft of a batch another window deleted meanwhile: nothing is
  // written, and the list and its name records stay as they were.
  const ReportBatchList before = *ReportBatches;
  BatchDraft stale = DraftOf("Stale", {128});
  stale.batchIndex = 4;
  EXPECT_FALSE(RecordBatchDraft(&stale));
  EXPECT_EQ(*ReportBatches, before);
  EXPECT_EQ(ReadReportBatches(), before);
  EXPECT_EQ(BatchName(before[0].nameTextId), "Month End");

  // Renaming replaces the name record.
  monthEnd.name = "Monthly";
  monthEnd.changed = true;
  ProgramFailureFlag = 0;
  ASSERT_TRUE(RecordBatchDraft(&monthEnd));
  EXPECT_EQ(BatchName((*ReportBatches)[0].nameTextId), "Monthly");
  EXPECT_EQ(GetType2Text(1, before[0].nameTextId), sys::CString()) << "the old name record is deleted";

  ASSERT_TRUE(DeleteReportBatch(0));
  EXPECT_TRUE(ReportBatches->empty());
  EXPECT_TRUE(ReadReportBatches().empty());
  EXPECT_FALSE(DeleteReportBatch(0));
}

// Batches stored before the reports moved to their present ids name them by
// the old ids (the general ledger 12, the tax code list 70): they read as
// the same reports, and once saved again they carry the mark and keep them.
TEST_F(ReportBatchesBooks, ABatchStoredBeforeTheRenumberingKeepsItsReports) {
  const std::vector<std::uint8_t> stream =
      EncodeBatchStream({StoredBatch{0, {BatchReportEntry{12, 0, 1}, BatchReportEntry{70, 0, 1}}}});
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeSystem, kBatchRecordKind, &id);
  std::uint8_t* record = UseRecordOrFail(kRecordTypeSystem, id);
  ASSERT_NE(record, nullptr);
  ResizeRecordBody(kRecordTypeSystem, id, &record, 26 + kBatchChunkSize);
  const std::int16_t count = 1;
  std::memcpy(record + 24, &count, 2);
  std::memcpy(record + 26, stream.data(), stream.size());
  ReleaseRecord(kRecordTypeSystem, id);
  EndUpdate();

  const auto names = [](const ReportBatch& batch) {
    std::vector<std::string> found;
    for (std::int32_t i = 0; i < CountListedReports(); ++i) {
      if (IsInReportSet(batch.reportSet, i)) found.push_back(GetReportCatalogName(i).c_str());
    }
    return found;
  };
  const std::vector<std::string> expected{"General Ledger [Detail]", "Tax Code List"};
  const ReportBatchList old = ReadReportBatches();
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(names(old[0]), expected);
  ASSERT_TRUE(BeginUpdate());
  SaveReportBatches(old);
  EndUpdate();
  const ReportBatchList saved = ReadReportBatches();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(names(saved[0]), expected) << "read again with the mark";
}

TEST_F(ReportBatchesBooks, TickingSkipsHeadingsAndRefusesEntriesThatCannotBeBatched) {
  BatchDraft draft;
  std::int32_t heading = -1, unbatchable = -1;
  for (std::int32_t i = 0; i < CountListedReports(); ++i) {
    if (heading < 0 && GetReportDescriptionFlag(i) == 0) heading = i;
    if (unbatchable < 0 && GetReportDescriptionFlag(i) == 1 && !IsBatchableReport(i)) unbatchable = i;
  }
  if (heading >= 0) EXPECT_FALSE(TickBatchReport(&draft, heading, true));
  if (unbatchable >= 0) {
    EXPECT_FALSE(TickBatchReport(&draft, unbatchable, true));
    EXPECT_NE(gShown.find("cannot be part of a batch"), std::string::npos) << gShown;
  }
  EXPECT_TRUE(TickBatchReport(&draft, Entry(128), true));
  EXPECT_FALSE(TickBatchReport(&draft, Entry(128), true)) << "ticked already";
  EXPECT_TRUE(TickBatchReport(&draft, Entry(128), false));
  EXPECT_EQ(draft.chosenCount, 0);
  EXPECT_FALSE(draft.reportSet.empty());
}

TEST_F(ReportBatchesBooks, AMonthEndBatchPrintsItsReportsInOnePdfFile) {
  if (CommandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
  PostBooks();
  ASSERT_TRUE(LoadReportBatches());
  BatchDraft monthEnd = DraftOf("Month End", {1, 5, 8, 128});
  ASSERT_TRUE(RecordBatchDraft(&monthEnd));
  CurrentReportRequest.reportId = 99;
  CurrentReportRequest.filterSlots[2] = {7, 8};
  const ReportRequest kept = CurrentReportRequest;
  TempFolder folder;
  const std::string path = folder.Native("month-end.pdf");
  PrintToPdfFile(path);
  const BatchPrintResult result = PrintReportBatch(0, 2);
  EXPECT_EQ(result.printed, 4);
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(CurrentReportRequest, kept) << "the request in use comes back";
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>&1");
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_GE(std::stoi(info.substr(at + 6)), 4) << info;
}

TEST_F(ReportBatchesBooks, EachReportTakesThePeriodsDatesAndAReportOfOneDateItsLastDay) {
  struct Case {
    std::int32_t reportId;
    std::int32_t k;
    DayNumber from, to;
  } cases[] = {
      {128, 2, DayNumberOf(2025, 3, 1), DayNumberOf(2025, 3, 31)},
      {8, 13, DayNumberOf(2025, 4, 1), DayNumberOf(2025, 6, 30)},
      {5, 2, DayNumberOf(2025, 3, 31), DayNumberOf(2025, 3, 31)},
      {1, 16, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PrepareReportRun(Entry(c.reportId), 0)) << c.reportId;
    SetUpBatchRequest(Entry(c.reportId), c.k);
    const ReportRequest& r = CurrentReportRequest;
    EXPECT_EQ(r.destination, kDestinationPrinter);
    if (r.asOfFlag != 0) {
      EXPECT_EQ(r.asOfDate, c.to) << c.reportId;
    } else {
      EXPECT_EQ(r.fromDate, c.from) << c.reportId;
      EXPECT_EQ(r.toDate, c.to) << c.reportId;
    }
  }
}

TEST_F(ReportBatchesBooks, ABatchWhoseReportsAllFailSaysSoAndIsNoSuccess) {
  // No transactions: every report of the batch has nothing to show.
  ASSERT_TRUE(LoadReportBatches());
  BatchDraft batch = DraftOf("Ledgers", {128, 14});
  ASSERT_TRUE(RecordBatchDraft(&batch));
  TempFolder folder;
  PrintToPdfFile(folder.Native("none.pdf"));
  gShown.clear();
  const BatchPrintResult result = PrintReportBatch(0, 0);
  const std::string shown = gShown;
  EXPECT_EQ(result.printed, 0);
  EXPECT_EQ(result.failed, 2);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_NE(shown.find("None of the 2 reports"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("nothing to show"), std::string::npos) << "the reports say nothing of their own: " << shown;
  win::headless::Reset();
}

}  // namespace
