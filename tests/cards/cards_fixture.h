// The fixture of the card-file tests: the business-object fixture with a
// company record and a signed-on user, and small helpers that make cards
// and the records that refer to them.
#pragma once

#include <cstring>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"

namespace datatest {

class CardsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    ReloadCompanySettings();
    ClearAppEventQueues();
    alertsShown.clear();
  }

  // A card of type number 1 (customer) to 4 (personal), in its own update.
  std::int32_t MakeCard(std::int32_t typeNumber, const char* name, const char* cardId = "") {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    CreateCard(&id, typeNumber, name, cardId, false, false, false);
    EndUpdate();
    return id;
  }

  // A bare record of the type and kind whose 32-bit field at offset holds value.
  std::int32_t MakeReferrer(std::int16_t recordType, std::int16_t kind, int offset, std::int32_t value,
                            int size = 256) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(recordType, kind, &id);
    std::uint8_t* record = UseRecordAtLeast(recordType, id, size);
    std::memcpy(record + offset, &value, 4);
    ReleaseRecord(recordType, id);
    EndUpdate();
    return id;
  }

  template <typename T>
  T Field(std::int32_t cardId, int offset) {
    const std::uint8_t* card = UseRecord(kRecordTypeCard, cardId);
    if (card == nullptr) return T{};
    T value = GetRecordSize(card) >= offset + static_cast<int>(sizeof(T)) ? GetField<T>(card, offset) : T{};
    ReleaseRecord(kRecordTypeCard, cardId);
    return value;
  }

  // The company's payroll year is set up: new employees take the payroll
  // defaults.
  void SetPayrollYearSetUp() {
    EXPECT_TRUE(BeginUpdate());
    SetCompanyFlagBit(kPrefPayrollYearSetUp, 1);
    EndUpdate();
  }

  bool Exists(std::int16_t recordType, std::int32_t id) {
    const std::uint8_t* record = id > 0 ? UseRecord(recordType, id) : nullptr;
    if (record == nullptr) return false;
    ReleaseRecord(recordType, id);
    return true;
  }
};

}  // namespace datatest
