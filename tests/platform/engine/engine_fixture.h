// The fixture of the engine's tests: a fresh company file in a temporary
// folder, opened by one engine handle, with helpers to write test records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_files.h"
#include "temp_folder.h"

namespace enginetest {

struct Fields {
  std::uint16_t u16;
  std::int16_t s16;
  std::uint32_t u32;
  double real;
  const char* text;
  const char* ctext;
};

// The ids of the index's keys in a walk from the first key on (forward) or
// from the last one back.
inline std::vector<std::int32_t> WalkKeyIds(DMHandle db, std::int16_t index, bool forward) {
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  std::vector<std::int32_t> ids;
  auto start = forward ? DMFirstKey : DMLastKey;
  auto step = forward ? DMNextKey : DMPrevKey;
  for (int ok = start(db, kType, index, 0, key, sizeof key, &pos); ok;
       ok = step(db, kType, index, 0, key, sizeof key, &pos)) {
    ids.push_back(pos);
  }
  return ids;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    path_ = dir_.Native("company.dat");
    db_ = StartEngine();
    ASSERT_TRUE(CreateFile(db_, path_)) << DMGetError(db_);
    ASSERT_TRUE(OpenAllFiles(db_));
  }
  void TearDown() override {
    DMExit(db_);
  }

  // Reopens the file shared and opens it in a second engine as well, as
  // another program would; the caller ends that engine with DMExit.
  DMHandle OpenSharedInAnother() {
    EXPECT_TRUE(DMCloseDataFile(db_, 0));
    EXPECT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
    EXPECT_TRUE(OpenAllFiles(db_));
    DMHandle other = StartEngine();
    EXPECT_TRUE(DMOpenDataFile(other, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(other);
    EXPECT_TRUE(OpenAllFiles(other));
    return other;
  }

  // Writes a record in an update of its own and gives its id.
  std::int32_t Add(const Fields& f) {
    EXPECT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    std::int32_t id = 0;
    EXPECT_TRUE(DMNewRecord(db_, kType, 7, &id));
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    Fill(r, f);
    EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
    EXPECT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
    return id;
  }

  // A new record made in the open update filled with f and in use; 0 when none
  // was made.
  std::int32_t UseNew(const Fields& f) {
    std::int32_t id = 0;
    std::uint8_t* r = DMNewRecord(db_, kType, 7, &id) ? DMUseRecord(db_, kType, id, nullptr) : nullptr;
    if (r == nullptr) return 0;
    Fill(r, f);
    return id;
  }

  static void Fill(std::uint8_t* r, const Fields& f) {
    std::memcpy(r + kU16, &f.u16, 2);
    std::memcpy(r + kS16, &f.s16, 2);
    std::memcpy(r + kU32, &f.u32, 4);
    std::memcpy(r + kReal, &f.real, 8);
    std::strncpy(reinterpret_cast<char*>(r + kText), f.text, 8);
    std::strncpy(reinterpret_cast<char*>(r + kCText), f.ctext, 8);
  }

  TempFolder dir_;
  std::string path_;
  DMHandle db_ = 0;
};

}  // namespace enginetest
