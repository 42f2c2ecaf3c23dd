// The fixture of the tests that record paychecks: the posting tests'
// company file (fiscal year 2025 ending in December) and makers of the
// records a paycheck posts to.
#pragma once

#include <cstdint>

#include "data/record_access.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace paytest {

class PayBooksTest : public objectstest::ObjectsTest {
 protected:
  // A record of the type and kind, filled inside the caller's update.
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    return id;
  }
  // A detail account of the classification, inside the caller's update.
  static std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [classification](std::uint8_t* r) {
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kDetail, 1);
    });
  }
};

}  // namespace paytest
