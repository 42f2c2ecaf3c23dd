// The fixture of the posting tests: the business-object tests' company
// file with its company record (fiscal year 2025 ending in December) and a
// signed-on user.
#pragma once

#include "data/preferences.h"
#include "objects/objects_fixture.h"

namespace objectstest {

class ObjectsTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    datatest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    company_ = CreateCompanyRecord(12, 2025);
    CompanyFile.userId = CreateUserSettingsRecord("Ada");
    EndUpdate();
    ReloadCompanySettings();
    ClearAppEventQueues();
  }

  // Sets a company preference in an update of its own.
  static void SetFlag(std::int16_t number, std::int32_t value) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(number, value);
    EndUpdate();
  }
};

}  // namespace objectstest
