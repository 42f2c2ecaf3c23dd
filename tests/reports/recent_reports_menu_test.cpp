// The recent reports menu: the stored count bounded by 25 and by the
// record, only catalogue entries stored (hidden ones kept), no 26th entry
// added, and entries stored before the reports' renumbering read by their
// present ids.
#include "reports/list/recent_reports_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> Record(std::int16_t count, std::int32_t size) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(size), 0);
  std::memcpy(record.data() + 24, &count, 2);
  for (std::int32_t at = 28; at + 6 <= size; at += 6) {
    const std::int16_t words[3] = {static_cast<std::int16_t>(at), 1, 2};
    std::memcpy(record.data() + at, words, 6);
  }
  return record;
}

TEST(RecentReportsMenu, TheStoredCountIsBoundedBy25AndTheRecord) {
  struct Case {
    std::int16_t count;
    std::int32_t size;
    std::size_t read;
  } cases[] = {
      {3, 624, 3}, {25, 624, 25}, {26, 624, 25}, {32767, 624, 25}, {-1, 624, 0}, {10, 28 + 6 * 4, 4}, {10, 27, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> record = Record(c.count, c.size);
    const std::vector<RecentReportEntry> entries = ReadStoredRecentReports(record.data(), c.size);
    EXPECT_EQ(entries.size(), c.read) << c.count << " in " << c.size;
    if (!entries.empty()) {
      EXPECT_EQ(entries[0], (RecentReportEntry{-1, 28, 1, 2}));
    }
  }
}

TEST(RecentReportsMenu, OnlyCatalogueEntriesAreStored) {
  std::vector<RecentReportEntry> entries;
  for (std::int16_t i = 0; i < 30; ++i) entries.push_back({i, static_cast<std::int16_t>(100 + i), 1, 0});
  entries[1].group = 0;                 // a custom entry
  entries[2].report = 1003;             // a custom entry
  entries[3].report = -1;               // hidden: its report left the catalogue, kept
  std::vector<std::uint8_t> record(28 + 6 * 25, 0xEE);
  WriteStoredRecentReports(entries, record.data());
  const std::vector<RecentReportEntry> read = ReadStoredRecentReports(record.data(), static_cast<std::int32_t>(record.size()));
  ASSERT_EQ(read.size(), 25u);
  EXPECT_EQ(read[0].reportId, 100);
  EXPECT_EQ(read[1].reportId, 103);
  EXPECT_EQ(read[24].reportId, 126);
}

TEST(RecentReportsMenu, EntriesStoredBeforeTheRenumberingTakeThePresentIds) {
  // The general ledger (12 before, 128 now) and the balance sheet (5, kept).
  std::vector<std::uint8_t> record(28 + 6 * 25, 0);
  WriteStoredRecentReports({{0, 12, 1, 0}, {1, 5, 1, 0}}, record.data());
  std::vector<RecentReportEntry> read = ReadStoredRecentReports(record.data(), static_cast<std::int32_t>(record.size()));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].reportId, 12) << "written now: the id is the present one";
  const std::int16_t before = 0;
  std::memcpy(record.data() + 22, &before, 2);
  read = ReadStoredRecentReports(record.data(), static_cast<std::int32_t>(record.size()));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (RecentReportEntry{-1, 128, 1, 0}));
  EXPECT_EQ(read[1], (RecentReportEntry{-1, 5, 1, 0}));
}

TEST(RecentReportsMenu, NoTwentySixthEntry) {
  RecentReportsMenu menu;
  for (std::int16_t i = 0; i < 30; ++i) menu.Add(i, i, 1, 0);
  EXPECT_EQ(menu.Entries().size(), 25u);
  EXPECT_FALSE(menu.Contains(29));
  menu.Remove(3, 1, 0);
  EXPECT_EQ(menu.Entries().size(), 24u);
}

}  // namespace
