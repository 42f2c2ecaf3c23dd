// Transaction, journal-line and job fields on a small company file: a sale's
// document texts from any of its lines, the job's top-level job, reference
// padding, the running transaction number, memo fallbacks and signed amounts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "objects/posting_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/transaction_job_fields.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class TransactionJobFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Record(std::int16_t type, std::int16_t kind, std::int32_t size,
                             const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(type, kind, size, fill);
    EndUpdate();
    return id;
  }
  static std::int32_t Line(const std::function<void(std::uint8_t*)>& fill) { return Record(7, 10, 208, fill); }
  static std::int32_t Job(const char* name, std::int32_t parent) {
    return Record(13, 0, 816, [=](std::uint8_t* r) {
      std::strcpy(reinterpret_cast<char*>(r + 788), name);
      PutField<std::int32_t>(r, 768, parent);
    });
  }
  static void SetLineText(std::int32_t line, std::initializer_list<std::pair<std::int16_t, std::string>> strings) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t text = 0;
    for (const auto& [n, value] : strings) text = SetType3Text(n, 7, line, text, value.c_str());
    std::uint8_t* r = UseRecordAtLeast(7, line, 208);
    PutField<std::int32_t>(r, 64, text);
    MarkRecordChanged(7 * 525, line);
    ReleaseRecord(7, line);
    EndUpdate();
  }
  static std::int32_t Value(std::int32_t row, std::int32_t field) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
    std::int32_t value = 0;
    std::memcpy(&value, out, 4);
    return value;
  }
  static std::int16_t Short(std::int32_t row, std::int32_t field) {
    return static_cast<std::int16_t>(Value(row, field));
  }
  static std::int32_t NamedCard(std::int16_t kind, const char* name) {
    return Card(kind, [=](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 16), name); });
  }
};

TEST_F(TransactionJobFields, EveryLineOfASaleGivesTheSalesTexts) {
  const std::int32_t customer = NamedCard(15, "Harbor Supply");
  const std::int32_t shipTo = NamedCard(15, "Dockside Annex");
  const std::int32_t entry = ListEntry("Walk-in");
  const std::int32_t sale = Record(15, 22, 400, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 88, customer);
    PutField<std::int32_t>(r, 92, shipTo);
    PutField<std::int32_t>(r, 100, entry);
    PutField<std::int32_t>(r, 116, 740000);
    std::strcpy(reinterpret_cast<char*>(r + 140), "00004711");
    std::strcpy(reinterpret_cast<char*>(r + 150), "PO 88-A");
  });
  auto saleLine = [=](std::int32_t number, std::int32_t document) {
    return Line([=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 68, 5100);
      PutField<std::int32_t>(r, 72, number);
      PutField<std::int32_t>(r, 52, document);
      PutField<std::int16_t>(r, 106, 26);
    });
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t shipText = SetType27Text(3, 15, sale, 0, "14 Quay Road");
  std::uint8_t* saleRecord = UseRecordAtLeast(15, sale, 400);
  PutField<std::int32_t>(saleRecord, 96, shipText);
  MarkRecordChanged(15 * 525, sale);
  ReleaseRecord(15, sale);
  EndUpdate();
  const std::int32_t first = saleLine(0, sale);
  const std::int32_t third = saleLine(2, 0);
  const std::int32_t deposit = Line([](std::uint8_t* r) { PutField<std::int16_t>(r, 106, 23); });
  for (const std::int32_t row : {first, third}) {
    EXPECT_EQ(Text(row, 25726), "00004711") << row;
    EXPECT_EQ(Text(row, 26072), "PO 88-A");
    EXPECT_EQ(Text(row, 27110), "PO 88-A");
    EXPECT_EQ(Text(row, 25532), "Dockside Annex");
    EXPECT_EQ(Text(row, 25533), "Walk-in");
    EXPECT_EQ(Text(row, 25531), "14 Quay Road");
    EXPECT_EQ(Text(row, 25367), "Harbor Supply");
    EXPECT_EQ(Value(row, 25530), 740000);
    EXPECT_EQ(Value(row, 25970), first);
    EXPECT_EQ(Short(row, 26773), 15);
  }
  // A line that names no document gives empty document fields.
  struct Case {
    std::int32_t row;
    std::int32_t field;
  } empties[] = {{deposit, 25726}, {deposit, 26072}, {deposit, 25532}, {deposit, 25533},
                 {deposit, 25529}, {0, 25726},      {99999, 25534}};
  for (const Case& c : empties) EXPECT_EQ(Text(c.row, c.field), "") << c.row << " field " << c.field;
  EXPECT_EQ(Value(deposit, 25530), 0);
  EXPECT_EQ(Value(deposit, 25540), 0);
  EXPECT_EQ(Short(deposit, 26773), 7);
  EXPECT_EQ(Value(0, 25970), 0);
}

TEST_F(TransactionJobFields, FirstLineGivesWayToItsDocumentWhenMarked) {
  auto transaction = [](std::int32_t set, std::int16_t mark, std::int32_t document) {
    const std::int32_t first = Line([=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 68, set);
      PutField<std::int16_t>(r, 100, mark);
      PutField<std::int32_t>(r, 52, document);
    });
    const std::int32_t second = Line([=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 68, set);
      PutField<std::int32_t>(r, 72, 1);
    });
    return std::pair{first, second};
  };
  const auto [plainFirst, plainSecond] = transaction(6100, 0, 4321);
  const auto [markedFirst, markedSecond] = transaction(6200, 2, 4321);
  EXPECT_EQ(Value(plainSecond, 25502), plainFirst);
  EXPECT_EQ(Value(-plainSecond, 25502), plainFirst);
  EXPECT_EQ(Value(markedSecond, 25502), 4321);
  EXPECT_EQ(Value(markedFirst, 25502), 4321);
  EXPECT_EQ(Value(0, 25502), 0);
}

TEST_F(TransactionJobFields, JobRootFollowsParentsToTheTop) {
  const std::int32_t top = Job("TOP", 0);
  const std::int32_t middle = Job("MID", top);
  const std::int32_t leaf = Job("LEAF", middle);
  const std::int32_t orphan = Job("ORPHAN", 99999);
  const std::int32_t loopA = Job("LOOP-A", 0);
  const std::int32_t loopB = Job("LOOP-B", loopA);
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int32_t>(UseRecordAtLeast(13, loopA, 816), 768, loopB);
  MarkRecordChanged(13 * 525, loopA);
  ReleaseRecord(13, loopA);
  EndUpdate();
  struct Case {
    std::int32_t job;
    std::int32_t root;
  } cases[] = {{top, top}, {middle, top}, {leaf, top}, {orphan, orphan}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Value(c.job, 27053), c.root) << c.job;
  // A damaged parent loop ends; either job of the loop may be where it stops.
  const std::int32_t inLoop = Value(loopA, 27053);
  EXPECT_TRUE(inLoop == loopA || inLoop == loopB);
}

TEST_F(TransactionJobFields, JobNamesFollowTheRowAndTheJobDetailSwitch) {
  const std::int32_t job = Job("J-100", 0);
  const std::int32_t line = Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 60, job); });
  const std::int32_t allocation = Record(9, 12, 80, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 28, job); });
  CurrentReportRequest.fiscalYear = 2;
  EXPECT_EQ(Text(line, 26723), "J-100");
  EXPECT_EQ(Text(line, 25969), "J-100");
  EXPECT_EQ(Text(line, 26875), "J-100");
  EXPECT_EQ(Text(allocation, 25526), "J-100");
  EXPECT_EQ(Text(0, 25969), "");
  CurrentReportRequest.jobDetailOff = 1;
  EXPECT_EQ(Text(line, 25969), "");
  EXPECT_EQ(Text(allocation, 25526), "");
  EXPECT_EQ(Text(line, 25968), "");
  EXPECT_EQ(Text(line, 26723), "J-100");
}

TEST_F(TransactionJobFields, ReferencesOfDigitsArePaddedToEight) {
  auto withReference = [](const char* reference) {
    return Line([=](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 112), reference); });
  };
  CurrentReportRequest.showReferences = 1;
  struct Case {
    const char* reference;
    const char* shown;
  } cases[] = {{"1234", "00001234"}, {"12A4", "12A4"}, {"", "00000000"}, {"12345678", "12345678"}, {"CHK-9", "CHK-9"}};
  for (const Case& c : cases) EXPECT_EQ(Text(withReference(c.reference), 25771), c.shown) << c.reference;
  const std::int32_t allocation =
      Record(9, 12, 80, [](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 56), "77"); });
  CurrentReportRequest.reportId = 175;
  EXPECT_EQ(Text(allocation, 25771), "00000077");
  // Another report at the catalogue place of number 175 shows its lines' references.
  CurrentReportRequest.reportId = 0;
  CurrentReportRequest.catalogueIndex = 175;
  const std::int32_t line = withReference("1234");
  EXPECT_EQ(Text(line, 25771), "00001234");
  EXPECT_EQ(Text(0, 25771), "");
  EXPECT_EQ(Text(-line, 25771), "");
  CurrentReportRequest.showReferences = 0;
  EXPECT_EQ(Text(line, 25771), "");
}

TEST_F(TransactionJobFields, TransactionCounterCountsFirstLinesAndRestartsWithTheRun) {
  auto numbered = [](std::int32_t number) {
    return Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 72, number); });
  };
  const std::int32_t firstA = numbered(0), secondA = numbered(1), firstB = numbered(0);
  EXPECT_EQ(Short(firstA, 25226), 1);
  EXPECT_EQ(Short(secondA, 25226), 1);
  EXPECT_EQ(Short(-firstB, 25226), 2);
  EXPECT_EQ(Short(99999, 25226), 2);
  ClearReportRunValues();
  EXPECT_EQ(Short(firstB, 25226), 1);
  // Loading the next report's layout starts the count again.
  ASSERT_TRUE(HasReportCatalog());
  LoadReportFormat(FindReportCatalogEntry(5, 1, 0));
  FreeReportFormat();
  EXPECT_EQ(Short(firstB, 25226), 1);
}

TEST_F(TransactionJobFields, MemosFallBackAndStopAtTheFirstLineBreak) {
  const std::int32_t secondEmpty = Line([](std::uint8_t*) {});
  SetLineText(secondEmpty, {{1, "Office chairs\r\nfor the front"}});
  const std::int32_t both = Line([](std::uint8_t*) {});
  SetLineText(both, {{1, "First memo"}, {2, "Second memo\r\nmore"}});
  const std::int32_t payroll = Line([](std::uint8_t* r) { PutField<std::int16_t>(r, 106, 19); });
  SetLineText(payroll, {{1, "Pay run 12"}, {2, "Other"}});
  EXPECT_EQ(Text(secondEmpty, 26044), "Office chairs");
  EXPECT_EQ(Text(-both, 26044), "Second memo");
  EXPECT_EQ(Text(0, 26044), "");
  EXPECT_EQ(Text(payroll, 25367), "Pay run 12");
  SetPreferenceFlag(746, 0);
  EXPECT_EQ(Text(both, 25367), "First memo");
  EXPECT_EQ(Text(secondEmpty, 25367), "Office chairs");
  SetPreferenceFlag(746, 1);
  EXPECT_EQ(Text(both, 25367), "Second memo");
  EXPECT_EQ(Text(secondEmpty, 25367), "Office chairs");
}

TEST_F(TransactionJobFields, SignedAmountsFollowTheSideAndTheSourceKind) {
  struct Case {
    std::int16_t kind;
    bool credit;
    double saleSide;
  } cases[] = {{22, false, -40}, {22, true, 40}, {23, false, 40}, {23, true, -40}, {0, false, 40}};
  for (const Case& c : cases) {
    const std::int32_t line = Line([=](std::uint8_t* r) {
      PutField<double>(r, 16, 40);
      PutField<std::int16_t>(r, 106, c.kind);
      PutField<std::uint32_t>(r, 96, c.credit ? 1u << 8 : 0);
    });
    EXPECT_EQ(Money(line, 25898), c.saleSide) << c.kind << " " << c.credit;
    EXPECT_EQ(Money(line, 26472), c.saleSide);
    EXPECT_EQ(Money(line, 26449), c.credit ? 40 : -40);
    EXPECT_EQ(Value(line, 25418) & 0xff, c.kind == 22 ? 1 : 0);
  }
  for (const bool credit : {false, true}) {
    const std::int32_t allocation = Record(9, 12, 80, [=](std::uint8_t* r) {
      PutField<double>(r, 16, 12.5);
      PutField<std::uint32_t>(r, 36, credit ? 1u : 0u);
    });
    EXPECT_EQ(Money(allocation, 27114), credit ? 12.5 : -12.5);
  }
  const std::int32_t quantity = Line([](std::uint8_t* r) { PutField<double>(r, 24, 2.125); });
  EXPECT_EQ(Money(quantity, 25960), 2.125);
  EXPECT_EQ(Money(0, 25960), 0);
}

TEST_F(TransactionJobFields, DatesCarryTheYearEndMark) {
  const std::int32_t plain = Line([](std::uint8_t* r) { PutField<std::int32_t>(r, 84, 740000); });
  const std::int32_t yearEnd = Line([](std::uint8_t* r) {
    PutField<std::int32_t>(r, 84, 740000);
    PutField<std::uint32_t>(r, 96, 1u << 9);
  });
  const std::int32_t undated = Line([](std::uint8_t*) {});
  EXPECT_EQ(Text(plain, 25207), FormatDate(740000, 0).c_str());
  EXPECT_EQ(Text(-yearEnd, 25207), FormatDate(740000, 1).c_str());
  EXPECT_NE(Text(plain, 25207), Text(yearEnd, 25207));
  EXPECT_EQ(Text(undated, 25207), "");
  const std::int32_t allocation = Record(9, 12, 80, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, 44, 740000);
    PutField<std::uint32_t>(r, 36, 2u);
  });
  EXPECT_EQ(Text(allocation, 26454), FormatDate(740000, 1).c_str());
}

TEST_F(TransactionJobFields, TaxRecordOwnersGiveTheirSideDateNumberCardAndJob) {
  const std::int32_t vendor = NamedCard(16, "Pine Lumber");
  SetCardField(vendor, 160, Texts(11, vendor, {{20, "Tax ID 12-3456789"}, {21, "Net 30"}}));
  const std::int32_t job = Job("J-7", 0);
  auto line = [=](std::int16_t kind) {
    return Line([=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 106, kind);
      PutField<std::int32_t>(r, 84, 740100);
      PutField<std::int32_t>(r, 44, vendor);
      std::strcpy(reinterpret_cast<char*>(r + 112), "CHK-88");
    });
  };
  const std::int32_t checkLine = line(22), depositLine = line(30), journalLine = line(0);
  Record(9, 130, 80, [=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 24, checkLine);
    PutField<std::int32_t>(r, 28, job);
  });
  auto document = [=](std::int16_t kind) {
    return Record(15, kind, 400, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 88, vendor);
      PutField<std::int32_t>(r, 120, 740200);
      std::strcpy(reinterpret_cast<char*>(r + 140), "B-1001");
    });
  };
  const std::int32_t purchase = document(23), sale = document(22);
  auto taxRecord = [](std::int16_t ownerType, std::int32_t owner) {
    return Record(19, ownerType, 120, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 56, owner); });
  };
  struct Case {
    std::int32_t taxRecord;
    bool purchaseSide;
    bool saleSide;
    std::int32_t date;
    std::string number;
    std::string job;
  } cases[] = {
      {taxRecord(7, checkLine), true, false, 740100, "CHK-88", "J-7"},
      {taxRecord(7, depositLine), false, true, 740100, "CHK-88", ""},
      {taxRecord(7, journalLine), false, false, 740100, "CHK-88", ""},
      {taxRecord(15, purchase), true, false, 740200, "B-1001", ""},
      {taxRecord(15, sale), false, true, 740200, "B-1001", ""},
      {taxRecord(11, vendor), false, false, 0, "", ""},
      {taxRecord(7, 99999), false, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPurchaseSide(c.taxRecord), c.purchaseSide) << c.taxRecord;
    EXPECT_EQ(IsSaleSide(c.taxRecord), c.saleSide) << c.taxRecord;
    EXPECT_EQ(Value(c.taxRecord, 25753) & 0xff, c.purchaseSide ? 1 : 0);
    EXPECT_EQ(NegateForPurchaseSide(c.taxRecord, 5), c.purchaseSide ? -5 : 5);
    EXPECT_EQ(Value(c.taxRecord, 25754), c.date);
    EXPECT_EQ(Text(c.taxRecord, 25755), c.number);
    EXPECT_EQ(Text(c.taxRecord, 26738), c.job);
    const bool hasCard = c.date != 0;
    EXPECT_EQ(Text(c.taxRecord, 26893), hasCard ? "Tax ID 12-3456789" : "");
    EXPECT_EQ(Text(c.taxRecord, 26894), hasCard ? "Net 30" : "");
  }
  EXPECT_EQ(Text(taxRecord(15, purchase), 25751), "Pine Lumber");
  EXPECT_EQ(JobOfJournalLine(checkLine), job);
  EXPECT_EQ(JobOfJournalLine(depositLine), 0);
}

TEST_F(TransactionJobFields, ItemUnitPrefersTheSellingUnitThatCountsOne) {
  struct Case {
    std::int16_t sellingSet, sellingCount, buyingSet, buyingCount;
    const char* unit;
  } cases[] = {{1, 1, 1, 1, "box"}, {1, 12, 1, 1, "each"}, {0, 1, 1, 1, "each"}, {0, 1, 1, 6, ""}, {0, 0, 0, 0, ""}};
  for (const Case& c : cases) {
    const std::int32_t item = Record(5, 0, 400, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 118, c.sellingSet);
      PutField<std::int16_t>(r, 124, c.sellingCount);
      PutField<std::int16_t>(r, 116, c.buyingSet);
      PutField<std::int16_t>(r, 122, c.buyingCount);
      std::strcpy(reinterpret_cast<char*>(r + 132), "box");
      std::strcpy(reinterpret_cast<char*>(r + 126), "each");
    });
    EXPECT_EQ(Text(item, 25770), c.unit) << c.sellingSet << c.sellingCount << c.buyingSet << c.buyingCount;
  }
}

TEST_F(TransactionJobFields, HeaderMarksShowOnlyForJobsWithCaptions) {
  auto job = [](std::uint32_t word, std::int16_t hidden) {
    return Record(13, 0, 816, [=](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 780, word);
      PutField<std::int16_t>(r, 786, hidden);
    });
  };
  EXPECT_EQ(Text(job(1, 0), 27032), GetIndString(20056, 94).c_str());
  EXPECT_EQ(Text(job(0, 0), 27034), GetIndString(20056, 95).c_str());
  EXPECT_EQ(Text(job(1, 1), 27040), "");
  EXPECT_EQ(Text(0, 27045), "");
}

TEST_F(TransactionJobFields, ScheduledAndAuditDatesCarryTheirYearEndBits) {
  const std::int32_t schedule = Record(8, 0, 120, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, 64, 740000);
    PutField<std::int32_t>(r, 68, 740300);
    r[76] = 1u << 3;
  });
  const std::int32_t plainSchedule = Record(8, 0, 120, [](std::uint8_t* r) { PutField<std::int32_t>(r, 68, 740300); });
  EXPECT_EQ(Text(schedule, 25208), FormatDate(740000, 1).c_str());
  EXPECT_EQ(Text(schedule, 25278), FormatDate(740300, 1).c_str());
  EXPECT_EQ(Text(plainSchedule, 25278), FormatDate(740300, 0).c_str());
  EXPECT_EQ(Text(plainSchedule, 25208), "");
  const std::int32_t marked = Record(40, 0, 80, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, 20, 740000);
    r[32] = 3;
  });
  const std::int32_t undated = Record(40, 0, 80, [](std::uint8_t*) {});
  EXPECT_EQ(Text(marked, 27080), FormatDate(740000, 1).c_str());
  EXPECT_EQ(Text(marked, 27081), GetIndString(20056, 129).c_str());
  EXPECT_EQ(Text(undated, 27080), "");
  EXPECT_EQ(Text(undated, 27081), "");
}

TEST_F(TransactionJobFields, LineMemosFollowTheMemoPreference) {
  const std::int32_t line = Line([](std::uint8_t*) {});
  SetLineText(line, {{1, "Check memo"}, {2, "Deposit slip note\r\nline two"}});
  const std::int32_t firstOnly = Line([](std::uint8_t*) {});
  SetLineText(firstOnly, {{1, "Only memo"}});
  const std::int32_t allocation = Record(9, 12, 80, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 24, line); });
  SetPreferenceFlag(746, 0);
  EXPECT_EQ(Text(line, 25368), "Check memo");
  EXPECT_EQ(Text(allocation, 26873), "Check memo");
  SetPreferenceFlag(746, 1);
  EXPECT_EQ(Text(line, 25368), "Deposit slip note");
  EXPECT_EQ(Text(allocation, 26873), "Deposit slip note");
  EXPECT_EQ(Text(firstOnly, 25368), "Only memo");
  EXPECT_EQ(Text(0, 25368), "");
}

}  // namespace
