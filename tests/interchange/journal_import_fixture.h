// The fixture of the general journal importers' tests: a bank, a sales and
// a rent account, the columns matched in the order of the kind's field
// list, and every posted entry read back line by line.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/record_navigation.h"
#include "data/text_records.h"
#include "interchange/general_journal_import.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "ledger/category_allocation.h"

namespace importertest {

// The file's columns: number, date, memo, account, debit, credit, line
// memo, job.
class GeneralJournalImportTest : public ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    bank_ = Make(0, 1100, false);
    sales_ = Make(3, 1000, false);
    rent_ = Make(5, 1000, false);
    EndUpdate();
    ASSERT_TRUE(bank_ && sales_ && rent_);
    MatchInOrder(kGeneralJournalImportKind);
  }

  static double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }

  struct PostedLine {
    std::int32_t account;
    double signedAmount;  // credits negative
    std::string memo;
    std::int32_t job;
    std::int32_t category;
  };
  struct PostedEntry {
    std::string reference;
    DayNumber date;
    std::vector<PostedLine> lines;
    std::string memo;
    std::string notes;
    std::int32_t firstLine;
  };
  // Every posted entry, its lines in order, by set id.
  static std::vector<PostedEntry> Posted() {
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> order;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      order.push_back({{GetField<std::int32_t>(r, journal::kSetId), GetField<std::int32_t>(r, journal::kLineNumber)}, id});
      ReleaseRecord(kRecordTypeJournal, id);
    }
    std::sort(order.begin(), order.end());
    std::vector<PostedEntry> entries;
    for (const auto& [key, id] : order) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      if (key.second == 0) {
        const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
        entries.push_back({std::string(reinterpret_cast<const char*>(r + journal::kReference),
                                       strnlen(reinterpret_cast<const char*>(r + journal::kReference), journal::kReferenceLength)),
                           GetField<DayNumber>(r, journal::kDate), {}, GetType3Text(1, texts).c_str(),
                           GetType3Text(2, texts).c_str(), id});
      }
      std::int32_t cursor = 0;
      const double amount = GetField<double>(r, journal::kAmount);
      const bool credit = (GetField<std::uint32_t>(r, journal::kFlags) & (1u << 8)) != 0;
      entries.back().lines.push_back({GetField<std::int32_t>(r, journal::kAccount), credit ? -amount : amount, "",
                                    GetField<std::int32_t>(r, journal::kJob),
                                    AllocationObject_FindCategory(id, true, &cursor)});
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return entries;
  }

  std::int32_t bank_ = 0, sales_ = 0, rent_ = 0;
};

}  // namespace importertest
