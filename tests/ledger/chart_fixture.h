// The fixture of the chart-of-accounts tests: the posting tests' company
// file (fiscal year 2025 ending in December) with the top header of every
// classification, and helpers that create accounts and read their fields.
#pragma once

#include <gtest/gtest.h>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace ledgertest {

// Builds one level-1 header account for each classification from 0 to 8 except 6, all inside a
// single update, and gives derived tests static helpers that create further accounts and read
// single fields back by offset. The header ids land in top_, indexed by classification, once the
// base SetUp has run; top_[6] stays 0.
class ChartTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t c = 0; c < 9; ++c) {
      if (c != 6) top_[c] = MakeTopHeader(c);
    }
    EndUpdate();
    ClearCompanySettingsCache();
    ProgramFailureFlag = 0;
  }

  // Needs an open update, which SetUp holds around the loop. The fields are written straight into
  // the record instead of going through Account_CreateRecord, and r must not be used after
  // ReleaseRecord.
  static std::int32_t MakeTopHeader(std::int16_t classification) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kHeader, 1);
    PutField<std::int16_t>(r, account::kType, 0);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }

  static std::int32_t Make(std::int16_t classification, std::int32_t number, bool header) {
    NewAccount f;
    f.classification = classification;
    f.number = number;
    f.header = header;
    return Account_CreateRecord(f);
  }

  // Copies the value out before the record is released, so the result stays valid afterwards. An
  // account that cannot be read gives T{}, which a caller cannot tell from a stored zero.
  template <typename T>
  static T Field(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (r == nullptr) return T{};
    T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeAccount, id);
    return value;
  }
  static std::int16_t Level(std::int32_t id) { return Field<std::int16_t>(id, account::kLevel); }
  static std::int32_t Parent(std::int32_t id) { return Field<std::int32_t>(id, account::kParent); }

  std::int32_t top_[9] = {};
};

}  // namespace ledgertest
