// Layouts kept inside older company files: the chain reader over records
// in and out of order, missing and damaged, and the export after opening,
// which saves each layout as a file and leaves a broken chain stored.
#include "forms/pending_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "core/dates.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/default_layout_names.h"
#include "forms/designer/form_choices.h"
#include "forms/form_file.h"
#include "forms/form_test_bytes.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

using formstest::Put16;
using formstest::Put32;

void PutElement(std::vector<std::uint8_t>* b, std::uint32_t flags, std::int32_t item, std::int32_t fontWord) {
  for (const std::int32_t v : {100, 200, 1100, 400}) Put16(b, v);
  Put32(b, item);
  Put16(b, 0);
  Put16(b, static_cast<std::int32_t>(flags));
  Put32(b, fontWord);
  Put16(b, 1);
}

// A stored layout of a data field, a picture of 580 bytes (which runs over
// into the second record) and a line.
std::vector<std::uint8_t> StoredLayout() {
  std::vector<std::uint8_t> b;
  for (const std::int32_t v : {0, 0, 8500, 11000, 1, 1, 0}) Put16(&b, v);
  Put32(&b, 3);
  PutElement(&b, kFormElementData | (1u << 12), 12, 10 << 16 | 3);
  std::vector<std::uint8_t> dib;
  Put32(&dib, 40);
  Put32(&dib, 141);
  Put32(&dib, 1);
  Put16(&dib, 1);
  Put16(&dib, 32);
  for (int i = 0; i < 6; ++i) Put32(&dib, 0);
  dib.resize(40 + 141 * 4, 0x7F);
  PutElement(&b, kFormElementPicture, 0, static_cast<std::int32_t>(dib.size()));
  b.insert(b.end(), dib.begin(), dib.end());
  PutElement(&b, kFormElementLine, 0, 2);
  return b;
}

std::map<std::int16_t, std::vector<std::uint8_t>> Chunks(const std::vector<std::uint8_t>& bytes) {
  std::map<std::int16_t, std::vector<std::uint8_t>> chunks;
  for (std::size_t at = 0; at < bytes.size(); at += kPendingChunkSize) {
    std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kPendingChunkSize)));
    chunk.resize(kPendingChunkSize, 0);
    chunks[static_cast<std::int16_t>(at / kPendingChunkSize)] = chunk;
  }
  return chunks;
}

PendingRead ReadChunks(const std::map<std::int16_t, std::vector<std::uint8_t>>& chunks, FormLayout* layout) {
  std::vector<std::int32_t> texts;
  return ReadPendingLayout(
      [&chunks](std::int16_t sequence) -> const std::uint8_t* {
        const auto found = chunks.find(sequence);
        return found == chunks.end() ? nullptr : found->second.data();
      },
      layout, &texts);
}

TEST(PendingLayoutChains, ReadAcrossRecords) {
  const auto chunks = Chunks(StoredLayout());
  ASSERT_EQ(chunks.size(), 2u);
  FormLayout layout;
  ASSERT_EQ(ReadChunks(chunks, &layout), PendingRead::kRead);
  ASSERT_EQ(layout.elements.size(), 3u);
  EXPECT_EQ(layout.form.bottom, 11000);
  EXPECT_EQ(layout.elements[0].item, 12);
  EXPECT_EQ(layout.elements[0].font, 3);
  EXPECT_EQ(layout.elements[0].fontSize, 10);
  EXPECT_EQ(FormElementBand(layout.elements[0]), 1u);
  EXPECT_EQ(layout.elements[0].fillColour, kWhite);
  EXPECT_EQ(layout.elements[1].picture.size(), 40u + 141 * 4);
  EXPECT_EQ(layout.elements[2].font, 2);
}

TEST(PendingLayoutChains, DamageIsFound) {
  struct Case {
    const char* what;
    std::size_t at;
    std::int64_t value;
    PendingRead read;
  };
  const Case cases[] = {{"count past any chain", 14, 0x7FFFFFFF, PendingRead::kBroken},
                        {"negative count", 14, -1, PendingRead::kBroken},
                        {"count past this chain", 14, 40, PendingRead::kMissingRecord},
                        {"negative picture length", 18 + 22 + 16, -3, PendingRead::kBroken},
                        {"picture past any chain", 18 + 22 + 16, 0x7FFFFFF0, PendingRead::kBroken}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = StoredLayout();
    for (int i = 0; i < 4; ++i) bytes[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
    FormLayout layout;
    EXPECT_EQ(ReadChunks(Chunks(bytes), &layout), c.read) << c.what;
    EXPECT_TRUE(layout.elements.empty()) << c.what;
  }
  auto missingFirst = Chunks(StoredLayout());
  missingFirst.erase(0);
  FormLayout layout;
  EXPECT_EQ(ReadChunks(missingFirst, &layout), PendingRead::kMissingRecord);
  auto missingSecond = Chunks(StoredLayout());
  missingSecond.erase(1);
  EXPECT_EQ(ReadChunks(missingSecond, &layout), PendingRead::kMissingRecord);
}

class PendingLayoutExport : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    OpenApplicationResourceFiles();
  }
  void TearDown() override {
    CloseResourceFiles();
    DataTest::TearDown();
  }
  std::vector<std::int32_t> StoreChain(std::int32_t formType, const std::vector<std::uint8_t>& bytes,
                                       std::int16_t skipped = -1) {
    std::vector<std::int32_t> ids;
    EXPECT_TRUE(BeginUpdate());
    for (const auto& [sequence, chunk] : Chunks(bytes)) {
      if (sequence == skipped) continue;
      std::vector<std::uint8_t> body(24 + kPendingChunkSize, 0);
      std::int32_t id = 0;
      NewRecord(kRecordTypeSystem, static_cast<std::int16_t>(kPendingLayoutKind + formType), &id);
      std::memcpy(&body[8], &id, 4);
      const std::int16_t kind = static_cast<std::int16_t>(kPendingLayoutKind + formType), marker = 1;
      std::memcpy(&body[12], &kind, 2);
      std::memcpy(&body[kSystemItemOffset], &sequence, 2);
      std::memcpy(&body[kSystemMarkerOffset], &marker, 2);
      std::memcpy(&body[24], chunk.data(), chunk.size());
      UseRecord(kRecordTypeSystem, id);
      SetRecordHandle(kRecordTypeSystem, id, body.data(), static_cast<std::int32_t>(body.size()));
      ids.push_back(id);
    }
    EndUpdate();
    return ids;
  }
  bool Stored(std::int32_t id) {
    const std::uint8_t* r = UseRecord(kRecordTypeSystem, id);
    if (r != nullptr) ReleaseRecord(kRecordTypeSystem, id);
    return r != nullptr;
  }
};

TEST_F(PendingLayoutExport, LayoutsBecomeFilesAndABrokenChainStays) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  TodayDayNumber = DayNumberOf(2026, 3, 5);
  const std::vector<std::int32_t> saved = StoreChain(2, StoredLayout());
  const std::vector<std::int32_t> broken = StoreChain(13, StoredLayout(), 1);
  const std::vector<std::int32_t> alsoSaved = StoreChain(17, StoredLayout());
  ProcessPendingLayouts();
  const std::string folder = data.Path() + "/zorv/Forms/";
  const std::string name = PendingLayoutFileName(2, 3, 5);
  EXPECT_EQ(name, std::string(GetIndString(4018, 37).c_str()) + "0305");
  ASSERT_TRUE(std::filesystem::exists(folder + name + ".frm"));
  EXPECT_TRUE(std::filesystem::exists(folder + PendingLayoutFileName(17, 3, 5) + ".frm"));
  EXPECT_FALSE(std::filesystem::exists(folder + PendingLayoutFileName(13, 3, 5) + ".frm"));
  for (const std::int32_t id : saved) EXPECT_FALSE(Stored(id));
  for (const std::int32_t id : alsoSaved) EXPECT_FALSE(Stored(id));
  for (const std::int32_t id : broken) EXPECT_TRUE(Stored(id));
  ASSERT_EQ(datatest::alertsShown.size(), 1u);

  FormLayout read;
  ASSERT_TRUE(FormFile_Load(2, &read, name));
  EXPECT_EQ(read.elements.size(), 3u);

  // A second export of the same day takes the next free name.
  StoreChain(2, StoredLayout());
  ProcessPendingLayouts();
  std::string lettered = name;
  lettered.back() = 'A';
  EXPECT_TRUE(std::filesystem::exists(folder + lettered + ".frm"));
}

// An exported layout of a form type whose user source is custom becomes
// the layout remembered for it; a form type printed from a standard
// layout remembers nothing.
TEST_F(PendingLayoutExport, AnExportedLayoutIsRememberedWhereTheUserPrintsCustomLayouts) {
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  CreateCompanyAndUser();
  TodayDayNumber = DayNumberOf(2026, 3, 5);
  FormChoices choices = LoadFormChoices();
  choices.sources[2] = kLayoutSourceCustom;
  ASSERT_TRUE(SaveFormChoices(choices));
  StoreChain(2, StoredLayout());
  StoreChain(17, StoredLayout());
  ProcessPendingLayouts();
  EXPECT_EQ(GetCustomLayoutName(2), PendingLayoutFileName(2, 3, 5));
  EXPECT_EQ(GetCustomLayoutName(17), "");
}

}  // namespace
