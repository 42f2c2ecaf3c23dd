/*
 * Breaks a company file on purpose, one kind of damage at a time, and checks that the data layer
 * finds it, repairs it and then reports nothing more. A table pairs each damage with the state
 * expected after the repair. One loop takes the entries through check, search, repair and recheck
 * in the same open file, so later entries run on top of the records that earlier ones leave.
 * Records are handled as raw bytes at literal offsets. Two further tests cover history years that
 * are repeated or too old, and runs where the repair is not wanted.
 */
#include "data/repairs.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bin_folder.h"
#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data_fixture.h"

namespace datatest {
namespace {

class RepairsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CreateCompanyAndUser();  // fiscal year 2005
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    // The hooks outlive a single test, so they are emptied here and again in TearDown; lambdas
    // installed by one test cannot reach the next.
    RepairHooks = {};
    alertAnswer = 2;  // repair
  }
  void TearDown() override {
    RepairHooks = {};
    CloseResourceFiles();
    DataTest::TearDown();
  }

  // A record of the type and kind, at least `length` bytes long, its fields
  // set by the callback while it is used; inside an update of its own.
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::function<void(std::uint8_t*)> fill,
                    std::int32_t length = 600) {
    // EXPECT and not ASSERT, because the fatal form only compiles in a function that returns void.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* record = UseRecord(type, id);
    // The resize takes the address of the pointer, so fill must work on the value it holds
    // afterwards. Offsets written by a callback have to lie below length.
    if (GetRecordSize(record) != length) ResizeRecordBody(type, id, &record, length);
    fill(record);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }

  // A record that does not exist reads as zero, exactly like a cleared field. Checks for a
  // deletion therefore ask GetKey instead.
  template <typename T>
  T Field(std::int16_t type, std::int32_t id, int offset) {
    std::uint8_t* record = UseRecord(type, id);
    T value{};
    if (record != nullptr) {
      std::memcpy(&value, record + offset, sizeof value);
      ReleaseRecord(type, id);
    }
    return value;
  }

  // Runs over all problem numbers, including those without a table entry such as 7 and 9, so a
  // repair that causes some other problem is noticed too.
  void ExpectNoProblem() {
    for (std::int32_t p = 0; p < kProblemCount; ++p) EXPECT_FALSE(CheckProblem(p)) << "problem " << p;
  }

  // Closes the file and asks SQLite itself whether it is sound.
  std::string IntegrityCheck() {
    // Closed first so that the separate sqlite3 process does not meet a connection of this
    // program. No record can be read after this call, so it belongs at the end of a test.
    CloseCompanyFile();
    std::string command = "sqlite3 '" + path_ + "' 'PRAGMA integrity_check'";
    FILE* pipe = popen(command.c_str(), "r");
    char line[256] = {};
    // Only the first line is kept, with its newline; SQLite prints "ok" there for a sound file. If
    // the tool gives no output the result is empty, which fails the comparison too.
    std::string result = pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr ? line : "";
    if (pipe != nullptr) pclose(pipe);
    return result;
  }
};

// T decides how many bytes are written, so callers name it. Year 1999 at offset 20 needs int16_t;
// a plain int would also overwrite bytes 22 and 23.
template <typename T>
void Set(std::uint8_t* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

// Both callbacks return void, which lets them use ASSERT. A fatal failure inside one leaves only
// that callback, not the loop that called it.
struct Damage {
  std::int32_t problem;
  std::function<void()> damage;
  std::function<void()> repaired;
};

// The callbacks capture ids by reference and several entries reuse a slot. That works because the
// repaired callback of an entry runs before the next damage callback overwrites the slot.
TEST_F(RepairsTest, EachProblemIsFoundRepairedAndThenClean) {
  std::int32_t ids[16] = {};
  std::int32_t wage0 = 0;
  std::int32_t wage1 = 0;
  // Both hooks stay installed for the whole table, since every pass ends by running all the checks
  // and not just its own.
  RepairHooks.findDefaultWageCategory = [](std::int32_t n) -> std::int32_t { return n == 0 ? 1 : n == 1 ? 2 : 0; };
  RepairHooks.isPaymentTermsReferenced = [](std::int32_t) { return false; };
  const Damage damages[] = {
      {0,
       [&] {
         wage0 = Make(24, 38, [](std::uint8_t*) {});
         wage1 = Make(24, 38, [](std::uint8_t*) {});
         ids[0] = Make(24, 41, [](std::uint8_t* r) { Set<std::uint32_t>(r, 16, 0); });
       },
       [&] {
         // The repaired record links to both others: the one made last at offset 100, the one made
         // first at 104.
         EXPECT_EQ(Field<std::int32_t>(24, ids[0], 100), wage1);
         EXPECT_EQ(Field<std::int32_t>(24, ids[0], 104), wage0);
         EXPECT_EQ(Field<std::int32_t>(24, wage0, 28), 1);
       }},
      {1,
       [&] {
         ids[1] = Make(11, 16, [](std::uint8_t*) {});
         Make(12, 19, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 16, ids[1]);
           Set<std::int16_t>(r, 20, 1999);
         });
         // Two rows of the same card and year, with amounts at offset 48 (24 + 8 * 3). They are
         // merged by adding, 10.25 + 5.5 = 15.75, while the 1999 row is dropped. Which row
         // survives is left open, so the check looks it up.
         for (double amount : {10.25, 5.5}) {
           Make(12, 19, [&](std::uint8_t* r) {
             Set<std::int32_t>(r, 16, ids[1]);
             Set<std::int16_t>(r, 20, 2000);
             Set<double>(r, 24 + 8 * 3, amount);
           });
         }
       },
       [&] {
         EXPECT_EQ(GetRecordCount(12), 1);
         std::int32_t kept = FirstRecordId(12, 1);
         EXPECT_EQ(Field<std::int16_t>(12, kept, 20), 2000);
         EXPECT_DOUBLE_EQ(Field<double>(12, kept, 24 + 8 * 3), 15.75);
       }},
      {2,
       [&] {
         // Equal values at 328 and 332 make these two rows duplicates, and their amounts are
         // added: 1.125 + 2.25 = 3.375. Both numbers are exact in binary.
         for (double amount : {1.125, 2.25}) {
           Make(6, 58, [&](std::uint8_t* r) {
             Set<std::int32_t>(r, 328, 77);
             Set<std::int16_t>(r, 332, 2005);
             Set<double>(r, 16, amount);
           });
         }
       },
       [&] {
         EXPECT_EQ(GetRecordCount(6), 1);
         EXPECT_DOUBLE_EQ(Field<double>(6, FirstRecordId(6, 1), 16), 3.375);
       }},
      {3,
       [&] {
         ASSERT_TRUE(BeginUpdate());
         for (int offset : {60, 428, 432}) SetCompanyLong(offset, 525, 0);
         EndUpdate();
       },
       [&] {
         // Strings 8 and 13 are the two ends of the run from Level A to Level F in one text
         // record.
         EXPECT_EQ(std::string(GetType2Text(8, GetCompanyLong(60))), "Level A");
         EXPECT_EQ(std::string(GetType2Text(13, GetCompanyLong(60))), "Level F");
         EXPECT_EQ(std::string(GetType2Text(13, GetCompanyLong(428))), "Custom Field 1");
         EXPECT_EQ(std::string(GetType2Text(1, GetCompanyLong(432))), "Custom List 1");
       }},
      {4,
       [&] {
         ASSERT_TRUE(BeginUpdate());
         // The text names record 999 of type 32 as its owner, which this test never makes, so the
         // whole text record has to go.
         ids[4] = SetType2Text(1, 32, 999, 0, "slip text");
         EndUpdate();
       },
       [&] { EXPECT_EQ(GetKey(2, ids[4]), 0); }},
      {5,
       [&] {
         std::int32_t card = Make(11, 17, [](std::uint8_t*) {});
         // Year 2005 is the current one, so age is not why this row goes. It sets no amount,
         // unlike the rows that survive in the next test.
         ids[5] = Make(12, 19, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 16, card);
           Set<std::int16_t>(r, 20, 2005);
         });
       },
       [&] { EXPECT_EQ(GetKey(12, ids[5]), 0); }},
      {6,
       [&] {
         ASSERT_TRUE(BeginUpdate());
         // Made before the record, because the fill callback needs the text's id to store at
         // offset 496.
         std::int32_t text = SetType2Text(1, 5, 1, 0, "stray");
         EndUpdate();
         ids[6] = Make(5, 8, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 92, 7);
           Set<std::int32_t>(r, 496, text);
         });
       },
       [&] {
         EXPECT_EQ(Field<std::int32_t>(5, ids[6], 92), 0);
         EXPECT_EQ(Field<std::int32_t>(5, ids[6], 496), 0);
       }},
      {8, [&] { ids[8] = Make(5, 1, [](std::uint8_t* r) { Set<std::int32_t>(r, 208, 12345); }); },
       [&] { EXPECT_EQ(Field<std::int32_t>(5, ids[8], 208), 0); }},
      {14,
       [&] {
         // With a length of 66, byte 65 is the last one of the record.
         ids[9] = Make(20, 29, [](std::uint8_t* r) { r[65] = 1; }, 66);
       },
       [&] { EXPECT_EQ(Field<std::uint8_t>(20, ids[9], 65), 0); }},
      {17, [&] { ids[10] = Make(29, 1, [](std::uint8_t*) {}); }, [&] { EXPECT_EQ(GetKey(29, ids[10]), 0); }},
      {18,
       [&] {
         std::int32_t card = Make(11, 16, [](std::uint8_t* r) { Set<std::int32_t>(r, 328, 4444); });
         ids[11] = Make(12, 47, [&](std::uint8_t* r) { Set<std::int32_t>(r, 16, card); });
       },
       [&] { EXPECT_EQ(GetKey(12, ids[11]), 0); }},
      {19,
       [&] {
         // One problem number covers records of two types here, both holding 19 in a 16-bit field.
         // Bit 7 is the only flag set, so the whole word must be 0 after the repair.
         ids[12] = Make(7, 10, [](std::uint8_t* r) {
           Set<std::int16_t>(r, 108, 19);
           Set<double>(r, 16, 10.0);
           Set<double>(r, 32, 5.0);
         });
         ids[13] = Make(8, 11, [](std::uint8_t* r) {
           Set<std::int16_t>(r, 82, 19);
           Set<std::uint32_t>(r, 76, 1u << 7);
         });
       },
       [&] {
         EXPECT_EQ(Field<double>(7, ids[12], 32), 0.0);
         EXPECT_EQ(Field<std::uint32_t>(8, ids[13], 76), 0u);
       }},
      {20,
       [&] {
         ASSERT_TRUE(BeginUpdate());
         std::int32_t header = SetType3Text(1, 8, 1, 0, "header");
         EndUpdate();
         Make(8, 11, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 52, 3);
           Set<std::int32_t>(r, 40, header);
         });
         // Shares the 3 at offset 52 with the row before it but points to text 9999, which does
         // not exist. The repair gives it the text id of that earlier row.
         ids[14] = Make(8, 11, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 52, 3);
           Set<std::int32_t>(r, 56, 1);
           Set<std::int16_t>(r, 82, 40);
           Set<std::int32_t>(r, 40, 9999);
         });
         // Saved in ids because the local is gone by the time the repaired callback runs.
         ids[15] = header;
       },
       [&] { EXPECT_EQ(Field<std::int32_t>(8, ids[14], 40), ids[15]); }},
      {21,
       [&] {
         std::int32_t parent = Make(21, 1, [](std::uint8_t*) {});
         ids[2] = Make(22, 1, [&](std::uint8_t* r) {
           // The parent really exists, which leaves the value at 112 as the stray one.
           Set<std::int32_t>(r, 48, parent);
           Set<std::int32_t>(r, 112, 5);
         });
       },
       [&] { EXPECT_EQ(Field<std::int32_t>(22, ids[2], 112), 0); }},
      {22, [&] { ids[3] = Make(7, 10, [](std::uint8_t* r) { Set<std::int32_t>(r, 180, 7); }); },
       [&] { EXPECT_EQ(Field<std::int32_t>(7, ids[3], 180), 0); }},
      {23, [&] { ids[7] = Make(5, 1, [](std::uint8_t* r) { Set<double>(r, 64, 5.0); }); },
       [&] {
         // This repair adds a record: the 5.0 held by the item reappears in a new type 42 record
         // that names the item at offset 16.
         std::int32_t location = FirstRecordId(42, 1);
         ASSERT_NE(location, 0);
         EXPECT_EQ(Field<std::int32_t>(42, location, 16), ids[7]);
         EXPECT_DOUBLE_EQ(Field<double>(42, location, 24), 5.0);
       }},
      {24, [&] { ids[5] = Make(11, 17, [](std::uint8_t* r) { Set<std::uint32_t>(r, 176, 1u << 21); }); },
       [&] { EXPECT_EQ(Field<std::uint32_t>(11, ids[5], 176), 0u); }},
      {25,
       [&] {
         std::int32_t parent = Make(15, 1, [](std::uint8_t*) {});
         ids[4] = Make(16, 1, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 56, parent);
           Set<std::int32_t>(r, 136, 3);
         });
       },
       [&] { EXPECT_EQ(Field<std::int32_t>(16, ids[4], 136), 0); }},
      {26,
       [&] {
         // The 256 bytes reach past the link at offset 196. That link is left unset although the
         // first type 45 record points to this line, and the repair must fill it in.
         std::int32_t line = Make(7, 10, [](std::uint8_t*) {}, 256);
         ids[6] = Make(45, 1, [&](std::uint8_t* r) { Set<std::int32_t>(r, 16, line); });
         ids[8] = line;
         ASSERT_TRUE(BeginUpdate());
         std::int32_t text = SetType2Text(1, 45, 1, 0, "detail");
         EndUpdate();
         // Points to a line that does not exist, so this record is deleted, and the text it refers
         // to goes with it.
         ids[9] = Make(45, 1, [&](std::uint8_t* r) {
           Set<std::int32_t>(r, 16, 99999);
           Set<std::int32_t>(r, 28, text);
         });
         ids[10] = text;
       },
       [&] {
         EXPECT_EQ(Field<std::int32_t>(7, ids[8], 196), ids[6]);
         EXPECT_EQ(GetKey(45, ids[9]), 0);
         EXPECT_EQ(GetKey(2, ids[10]), 0);
       }},
      {27,
       [&] {
         ids[11] = Make(16, 24, [](std::uint8_t* r) { Set<double>(r, 120, 4.5); });
         ids[12] = Make(15, 22, [](std::uint8_t* r) {
           Set<std::int16_t>(r, 136, 2);
           Set<std::int16_t>(r, 194, 1);
         });
       },
       [&] {
         EXPECT_EQ(Field<double>(16, ids[11], 120), 0.0);
         EXPECT_EQ(Field<std::int16_t>(15, ids[12], 194), 0);
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.problem);
    d.damage();
    // Fatal, because an undetected damage would stay in the file and spoil the passes that follow.
    ASSERT_TRUE(CheckProblem(d.problem));
    VerifyContext context;
    ASSERT_TRUE(FindProblems(&context));
    EXPECT_TRUE(context.problems[d.problem]);
    // Emptied so that an alert found below can only come from this repair.
    alertsShown.clear();
    RepairProblems(&context);
    EXPECT_FALSE(alertsShown.empty());
    d.repaired();
    ExpectNoProblem();
    // No update may be left open and no record left in use, or the next pass would start from a
    // disturbed state.
    EXPECT_EQ(GetUpdateNesting(), 0);
    EXPECT_EQ(CountUsedRecords(), 0);
  }
  EXPECT_EQ(IntegrityCheck(), "ok\n");
}

TEST_F(RepairsTest, HistoryYearsOutsideTheWindowGoAndDuplicatesFollowTheirRule) {
  std::int32_t card = Make(11, 17, [](std::uint8_t*) {});
  std::int32_t old = 0;
  std::int32_t kept2000 = 0;
  // With fiscal year 2005, 2000 is the oldest year that is kept and 1999 the first that goes.
  for (std::int16_t year : {1999, 2000}) {
    std::int32_t id = Make(12, 19, [&](std::uint8_t* r) {
      Set<std::int32_t>(r, 16, card);
      Set<std::int16_t>(r, 20, year);
      Set<double>(r, 24, 1.0);
    });
    (year == 1999 ? old : kept2000) = id;
  }
  std::int32_t first = 0;
  std::int32_t second = 0;
  for (int i = 0; i < 2; ++i) {
    std::int32_t id = Make(12, 19, [&](std::uint8_t* r) {
      Set<std::int32_t>(r, 16, card);
      Set<std::int16_t>(r, 20, 2005);
      Set<double>(r, 24, 2.0);
    });
    (i == 0 ? first : second) = id;
  }
  // The context is left at its defaults, which allow the repair to ask; the answer 2 from SetUp
  // then accepts it.
  VerifyContext context;
  ASSERT_TRUE(FindProblems(&context));
  RepairProblems(&context);
  EXPECT_EQ(GetKey(12, old), 0);
  EXPECT_NE(GetKey(12, kept2000), 0);
  EXPECT_NE(GetKey(12, first), 0);
  EXPECT_EQ(GetKey(12, second), 0);
  // Adding the duplicates would have given 4.0.
  EXPECT_DOUBLE_EQ(Field<double>(12, first, 24), 2.0);  // the card is not of type 16: nothing added
  ExpectNoProblem();
}

// The findings of one search are offered twice, first without interaction and then with a refusal.
// The value -3 must survive both, and problem 8 must still be reported at the end.
TEST_F(RepairsTest, NonInteractiveOrDeclinedVerificationRepairsNothing) {
  std::int32_t item = Make(5, 1, [](std::uint8_t* r) { Set<std::int32_t>(r, 204, -3); });
  VerifyContext context;
  context.interactive = false;
  ASSERT_TRUE(FindProblems(&context));
  RepairProblems(&context);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(Field<std::int32_t>(5, item, 204), -3);
  context.interactive = true;
  alertAnswer = 1;  // skip
  RepairProblems(&context);
  EXPECT_EQ(Field<std::int32_t>(5, item, 204), -3);
  EXPECT_TRUE(CheckProblem(8));
}

}  // namespace
}  // namespace datatest
