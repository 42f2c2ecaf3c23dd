// A company file as File > New makes it (the service business chart with
// every linked account set), opened and signed on as its administrator, for
// the tests of the set-up windows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/linked_accounts.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"

namespace datatest {

class NewCompanyTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CloseCompanyFile();
    TodayDayNumber = 2460700;
    ResetNewCompanySettings(2024, 1);  // the books start with the fiscal year
    InstallRecordListServices();
    NewCompany.companyName = "Harbor Lane Supply";
    const std::string path = folder_.Native("harbor.zrv");
    ASSERT_TRUE(CreateCompanyFile(path));
    CompanyFileSpec.SetPath(path.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    CompanyFile.userId = FindUserRecordByName("Administrator");
    ReloadCompanySettings();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    FreeAllRecordLists();
    ObjectsTest::TearDown();
  }

  // The detail account of the classification with the lowest number.
  static std::int32_t FirstDetail(std::int16_t classification) {
    std::int32_t found = 0;
    std::int32_t lowest = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
      const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
      const bool match = GetField<std::int16_t>(r, account::kClassification) == classification &&
                         GetField<std::int16_t>(r, account::kDetail) != 0;
      const std::int32_t number = GetField<std::int32_t>(r, account::kNumber);
      ReleaseRecord(kRecordTypeAccount, id);
      if (match && (found == 0 || number < lowest)) found = id, lowest = number;
    }
    return found;
  }
  // The new company links no payroll accounts: the bank account for 19
  // and 20, expenses for 21 and 22, a liability for 23.
  static void LinkPayrollAccounts() {
    const std::int32_t bank = GetCompanyRecordRef(3);
    ASSERT_NE(bank, 0);
    const std::int32_t accounts[][2] = {
        {19, bank}, {20, bank}, {21, FirstDetail(5)}, {22, FirstDetail(5)}, {23, FirstDetail(1)}};
    ASSERT_TRUE(BeginUpdate());
    for (const auto& link : accounts) {
      ASSERT_NE(link[1], 0);
      SetCompanyLinkedAccount(link[0], link[1]);
    }
    EndUpdate();
  }
};

}  // namespace datatest
