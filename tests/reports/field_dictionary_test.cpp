// The field dictionary as start-up builds it: the registrations per table,
// the entries the reports rely on, links, and every data field of every
// table fetched from stored records against a reader of the same bytes
// written here from the record layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "data/data_fixture.h"
#include "bin_folder.h"
#include "forms/form_field_table.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"

namespace {

class FieldDictionaryTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    RegisterDataFields();
    RegisterFormFields();
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  void TearDown() override {
    FreeFieldTables();
    DataTest::TearDown();
  }

  static std::int32_t NewRecordOf(std::int16_t type, const std::vector<std::uint8_t>& bytes) {
    std::int32_t id = 0;
    NewRecord(type, 1, &id);
    std::vector<std::uint8_t> body = bytes;
    if (body.size() >= 12) std::memcpy(&body[8], &id, 4);
    UseRecord(type, id);
    SetRecordHandle(type, id, body.data(), static_cast<std::int32_t>(body.size()));
    ReleaseRecord(type, id);
    return id;
  }
};

std::int32_t UsedEntries(std::int32_t table) {
  std::int32_t used = 0;
  for (std::int32_t index = 1; index <= FieldTableCount(table); ++index) {
    const ReportFieldEntry* e = LookupReportField(table * kFieldsPerTable + index);
    if (e->format != 0 || e->width != 0 || e->offset != 0 || e->link != 0) ++used;
  }
  return used;
}

TEST_F(FieldDictionaryTest, RegistersEveryTableInItsCounts) {
  std::int32_t data = 0;
  for (std::int32_t table = 1; table <= kLastDataTable; ++table) data += FieldRegistrationCount(table);
  EXPECT_EQ(data, 991);
  struct Computed {
    std::int32_t table, registrations, ids, highest;
  };
  const Computed computed[] = {
      {48, 457, 455, 524}, {49, 399, 398, 524}, {50, 416, 416, 524}, {51, 502, 502, 524}, {52, 187, 187, 517}};
  std::int32_t registrations = 0;
  std::int32_t ids = 0;
  for (const Computed& c : computed) {
    EXPECT_EQ(FieldRegistrationCount(c.table), c.registrations) << c.table;
    EXPECT_EQ(UsedEntries(c.table), c.ids) << c.table;
    const ReportFieldEntry* highest = LookupReportField(c.table * kFieldsPerTable + c.highest);
    EXPECT_TRUE(highest != nullptr && highest->format + highest->width + highest->offset != 0) << c.table;
    registrations += c.registrations;
    ids += c.ids;
  }
  EXPECT_EQ(registrations, 1961);
  EXPECT_EQ(ids, 1958);
  EXPECT_EQ(FieldRegistrationCount(53), 522);
  EXPECT_EQ(FieldRegistrationCount(54), 499);
  EXPECT_EQ(FieldRegistrationCount(55), 446);
  std::int32_t bad = 0;
  EXPECT_TRUE(CheckFieldLinks(&bad)) << bad;
  EXPECT_EQ(FieldRegistrationsWithoutEntry(), 0);
}

// Every computed table has room up to its last index, and a registration
// that finds no entry is counted instead of vanishing.
TEST_F(FieldDictionaryTest, EachComputedTableTakesFieldsUpToItsLastIndex) {
  const ComputedFieldCallback callback = [](std::int32_t, char* out) { out[0] = 7; };
  for (std::int32_t table = kFirstComputedTable; table <= kLastComputedTable; ++table) {
    const std::int32_t id = table * kFieldsPerTable + kFieldsPerTable - 1;
    RegisterComputedField(id, callback, 0, 1, 1, 0);
    EXPECT_EQ(ComputedFieldCallbackOf(id), callback) << table;
  }
  EXPECT_EQ(FieldRegistrationsWithoutEntry(), 0);
  RegisterComputedField(47 * kFieldsPerTable + 3, callback, 0, 1, 1, 0);
  RegisterLabelField(56 * kFieldsPerTable + 3, 1);
  EXPECT_EQ(FieldRegistrationsWithoutEntry(), 2);
}

TEST_F(FieldDictionaryTest, ReportErrorsShowInAlert140WithTheirNumber) {
  struct Shown {
    std::int16_t id;
    std::string text;
  };
  static std::vector<Shown> shown;
  shown.clear();
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    shown.push_back({id, std::string(GetParamText(0))});
    return 1;
  });
  sys::CString withNumber;
  LoadListStringParams(withNumber, kReportErrorList, 3, "42", "", "", "");
  sys::CString withoutNumber;
  LoadListStringParams(withoutNumber, kReportErrorList, 1, "", "", "", "");
  ShowReportError(3, 42);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  ShowReportError(1, 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  SetAlertResponder(nullptr);
  CloseResourceFiles();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, kReportErrorAlert);
  EXPECT_EQ(shown[0].text, withNumber.c_str());
  EXPECT_NE(shown[0].text.find("42"), std::string::npos);
  EXPECT_EQ(shown[1].id, kReportErrorAlert);
  EXPECT_EQ(shown[1].text, withoutNumber.c_str());
  EXPECT_FALSE(shown[1].text.empty());
}

TEST_F(FieldDictionaryTest, EntriesHoldTheirRegistrations) {
  struct Case {
    std::int32_t id;
    std::int32_t offset, link, format, width, decimals, extra, currency;
  };
  const Case cases[] = {
      {2150, 484, 0, 6, 6, 0, 0, 0},           // an account's number
      {2154, 496, 0, 0, 1, 0, 0, 0},           // bit 0 of the account's flags
      {2102, 500, 0, 4, 1, 0, 0, 0},           // the level
      {2173, 16, 3679, 14, 14, 0, 0, 2175},    // an explicit currency source
      {2105, 32, 0, 14, 13, 0, 0, -1},         // plain money: its own record's currency
      {2153, 502, 0, 21, 13, 0, 527, 0},       // a list text
      {2213, 560, 3743, 23, 255, 0, 2, 0},     // a text-record string through a link
      {20015, 28, 0, 23, 9, 0, 1, 0},          // registered twice: the second stands
      {2187, 544, 11559, 5, 5, 0, 0, 0},       // a link into a table never allocated
  };
  for (const Case& c : cases) {
    const ReportFieldEntry* e = LookupReportField(c.id);
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_EQ(static_cast<std::int16_t>(e->offset), c.offset) << c.id;
    EXPECT_EQ(e->link, c.link) << c.id;
    EXPECT_EQ(e->format, c.format) << c.id;
    EXPECT_EQ(e->width, c.width) << c.id;
    EXPECT_EQ(e->decimals, c.decimals) << c.id;
    EXPECT_EQ(e->extra, c.extra) << c.id;
    EXPECT_EQ(e->currencySource, c.currency) << c.id;
  }
  EXPECT_EQ(LookupReportField(25252)->format, 10);
  EXPECT_EQ(LookupReportField(25258)->currencySource, 5775);
  EXPECT_EQ(LookupReportField(25405)->format, 17);
  EXPECT_EQ(LookupReportField(25405)->decimals, 2);
  EXPECT_NE(ComputedFieldCallbackOf(25258), nullptr);
  // No entry: a table never allocated, an index past the count, index 0.
  for (const std::int32_t id : {11559, 18 * 525 + 4, 53 * 525 + 523, 4 * 525, -5, 29400}) {
    EXPECT_EQ(LookupReportField(id), nullptr) << id;
  }
}

TEST_F(FieldDictionaryTest, FetchesAccountFieldsAndFollowsLinks) {
  std::vector<std::uint8_t> account(account::kSize, 0);
  PutField<std::int32_t>(account.data(), 484, 4100);
  account[497] = 0x02;  // bit 9 of the flag word
  PutFieldText(account.data(), account::kName, "Sales", account::kNameLength);
  ASSERT_TRUE(BeginUpdate());
  for (int i = 1; i < 17; ++i) NewRecordOf(kRecordTypeAccount, std::vector<std::uint8_t>(account::kSize, 0));
  const std::int32_t id = NewRecordOf(kRecordTypeAccount, account);
  std::vector<std::uint8_t> line(600, 0);
  PutField<std::int32_t>(line.data(), journal::kAccount, id);
  const std::int32_t lineId = NewRecordOf(kRecordTypeJournal, line);
  EndUpdate();
  ASSERT_EQ(id, 17);

  std::uint8_t value[kReportValueSize];
  GetReportFieldValue(-17, 2150, value);  // a negative id reads the record with its absolute value
  EXPECT_EQ(GetField<std::int32_t>(value, 0), 4100);
  GetReportFieldValue(lineId, 2169, value);  // the number of the line's account, through link 3679
  EXPECT_EQ(GetField<std::int32_t>(value, 0), 4100);
  GetReportFieldValue(lineId, 2170, value);
  EXPECT_STREQ(reinterpret_cast<char*>(value), "Sales");
  EXPECT_EQ(ResolveFieldRecord(lineId, 2170), id);
  EXPECT_EQ(ResolveFieldRecord(lineId, 2187), 0);  // link 11559 has no entry

  // A bit field with bit number 9 reads bit 1 of the second byte.
  ASSERT_TRUE(AllocFieldTable(37, 56));
  RegisterDataField(37 * 525 + 40, 496, 0, kFormatBit, 1, 9);
  RegisterDataField(37 * 525 + 41, 496, 0, kFormatBit, 1, 8);
  std::vector<std::uint8_t> walk = account;
  walk.resize(520);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t walkId = NewRecordOf(37, walk);
  EndUpdate();
  GetReportFieldValue(walkId, 37 * 525 + 40, value);
  EXPECT_EQ(value[0], 1);
  GetReportFieldValue(walkId, 37 * 525 + 41, value);
  EXPECT_EQ(value[0], 0);
}

std::int32_t receivedId = -1;
void RememberId(std::int32_t recordId, char* out) {
  receivedId = recordId;
  std::memset(out, 0, 8);
}

TEST_F(FieldDictionaryTest, ComputedFieldsReceiveTheLinkedRecord) {
  std::vector<std::uint8_t> allocation(80, 0);
  PutField<std::int32_t>(allocation.data(), 24, 4242);  // field 4728: the allocation's journal line
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t id = NewRecordOf(kRecordTypeAllocation, allocation);
  EndUpdate();
  RegisterComputedField(26723, RememberId, 4728, kFormatText, 15, 0);
  std::uint8_t value[kReportValueSize];
  GetReportFieldValue(id, 26723, value);
  EXPECT_EQ(receivedId, 4242);
  RegisterComputedField(26723, RememberId, 0, kFormatText, 15, 0);
  GetReportFieldValue(id, 26723, value);
  EXPECT_EQ(receivedId, id);
}

TEST_F(FieldDictionaryTest, LinkChainsThatLoopOrLeaveTheTablesAreFound) {
  ASSERT_TRUE(AllocFieldTable(37, 56));
  const std::int32_t a = 37 * 525 + 50, b = 37 * 525 + 51;
  RegisterDataField(a, 16, b, kFormatLong, 5, 0);
  RegisterDataField(b, 16, a, kFormatLong, 5, 0);
  std::int32_t bad = 0;
  EXPECT_FALSE(CheckFieldLinks(&bad));
  EXPECT_TRUE(bad == a || bad == b);
  EXPECT_EQ(ResolveFieldRecord(5, a), 0);  // ends at the depth limit instead of recursing
  RegisterDataField(b, 16, 0, kFormatLong, 5, 0);
  EXPECT_TRUE(CheckFieldLinks(&bad));
  RegisterDataField(b, 16, 30000, kFormatLong, 5, 0);  // table 57 lies past the table array
  EXPECT_FALSE(CheckFieldLinks(&bad));
  EXPECT_TRUE(bad == a || bad == b);
  EXPECT_EQ(ResolveFieldRecord(5, b), 0);
}

// --- Every data field against a reader of the record bytes --------------------

// The text-record type a text-record format reads its string from.
std::int16_t TextRecordTypeOf(std::int32_t format) {
  static constexpr std::int16_t kTypes[] = {3, 2, 18, 27};
  return kTypes[(format - 22) % 5];
}

// Each CR LF, then each lone CR, as one blank.
std::string Flattened(const std::string& s) {
  std::string flat;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r') {
      flat += s[i];
      continue;
    }
    flat += ' ';
    if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
  }
  return flat;
}

// The stored value of a field at offset in the bytes, as the record layouts
// describe each kind of value.
std::vector<std::uint8_t> ReadFromBytes(const std::vector<std::uint8_t>& bytes, const ReportFieldEntry& e) {
  std::vector<std::uint8_t> value(kReportValueSize, 0);
  const std::size_t at = static_cast<std::uint16_t>(e.offset);
  const auto fits = [&](std::size_t n) { return at + n <= bytes.size(); };
  const auto text = [&](const std::string& s) { std::memcpy(value.data(), s.data(), s.size()); };
  switch (e.format) {
    case 0:
      if (fits(e.decimals / 8 + 1)) value[0] = (bytes[at + e.decimals / 8] >> (e.decimals % 8)) & 1;
      break;
    case 17: case 18: case 26: {
      std::string s;
      for (std::size_t i = at; i < bytes.size() && s.size() < e.width && s.size() < 255 && bytes[i] != 0; ++i) {
        s += static_cast<char>(bytes[i]);
      }
      if (e.format != 26) s = Flattened(s);
      text(s);
      break;
    }
    case 19:
      if (fits(4)) {
        std::uint32_t mask = 0;
        std::memcpy(&mask, &bytes[at], 4);
        std::string s;
        for (int bit = 0; bit < 26; ++bit) {
          if ((mask >> bit) & 1) s += static_cast<char>('A' + bit);
        }
        text(s);
      }
      break;
    case 21:
      if (fits(2)) {
        std::int16_t v = 0;
        std::memcpy(&v, &bytes[at], 2);
        text(GetIndString(e.extra, v + 1).c_str());
      }
      break;
    default:
      if (e.format >= 22 && e.format <= 30) {
        if (fits(4)) {
          std::int32_t textId = 0;
          std::memcpy(&textId, &bytes[at], 4);
          std::string s = GetPackedText(TextRecordTypeOf(e.format), e.extra, textId).c_str();
          if (e.format <= 25) s = Flattened(s);
          text(s.substr(0, 255));
        }
      } else {
        static constexpr int kSizes[] = {1, 1, 1, 1, 2, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 1};
        const int size = e.format < 17 ? kSizes[e.format] : 0;
        if (fits(static_cast<std::size_t>(size))) std::memcpy(value.data(), &bytes[at], static_cast<std::size_t>(size));
      }
  }
  return value;
}

// Bytes with runs of text, line breaks and zeros, so that texts end at their
// width, at a zero byte or at the record's end.
std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::uint8_t& b : bytes) {
    const std::uint32_t r = random() % 100;
    b = r < 15 ? 0 : r < 20 ? '\r' : r < 23 ? '\n' : static_cast<std::uint8_t>(' ' + random() % 95);
  }
  return bytes;
}

TEST_F(FieldDictionaryTest, EveryDataFieldReadsItsRecordBytes) {
  std::mt19937 random(54);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t textRecord = SetType2Text(2, 4, 1, 0, "First line\r\nsecond\rthird");
  EndUpdate();
  for (std::int16_t table = 1; table <= kLastDataTable; ++table) {
    std::vector<std::int32_t> ids;
    std::size_t end = 14;
    for (std::int32_t index = 1; index <= FieldTableCount(table); ++index) {
      const std::int32_t id = table * kFieldsPerTable + index;
      const ReportFieldEntry* e = LookupReportField(id);
      if (e->format == 0 && e->width == 0 && e->offset == 0) continue;
      ids.push_back(id);
      end = std::max<std::size_t>(end, static_cast<std::uint16_t>(e->offset) + 8u + e->width);
    }
    if (ids.empty()) continue;
    // A whole record, and records cut short at random places.
    for (int round = 0; round < 4; ++round) {
      std::vector<std::uint8_t> bytes =
          RandomBytes(random, round == 0 ? end + 16 : 14 + random() % (end - 13));
      for (const std::int32_t id : ids) {
        const ReportFieldEntry* e = LookupReportField(id);
        const std::size_t at = static_cast<std::uint16_t>(e->offset);
        if (e->format >= 22 && e->format <= 30 && at + 4 <= bytes.size()) {
          const std::int32_t textId = round % 2 == 0 ? textRecord : 0;
          if (TextRecordTypeOf(e->format) == 2) std::memcpy(&bytes[at], &textId, 4);
        }
      }
      ASSERT_TRUE(BeginUpdate());
      const std::int32_t record = NewRecordOf(table, bytes);
      EndUpdate();
      std::memcpy(&bytes[8], &record, std::min<std::size_t>(4, bytes.size() - 8));
      for (const std::int32_t id : ids) {
        std::uint8_t fetched[kReportValueSize];
        std::memset(fetched, 0, sizeof fetched);
        FetchReportFieldValue(record, id, fetched);
        const std::vector<std::uint8_t> expected = ReadFromBytes(bytes, *LookupReportField(id));
        ASSERT_EQ(std::memcmp(fetched, expected.data(), kReportValueSize), 0)
            << "field " << id << " round " << round << " length " << bytes.size() << ": "
            << reinterpret_cast<const char*>(fetched) << " | " << reinterpret_cast<const char*>(expected.data());
        if (LookupReportField(id)->link < 1) {
          GetReportFieldValue(record, id, fetched);
          ASSERT_EQ(std::memcmp(fetched, expected.data(), kReportValueSize), 0) << "field " << id;
        }
      }
    }
  }
}

}  // namespace
