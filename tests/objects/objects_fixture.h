// The fixture of the business-object tests: the data tests' fresh company
// file, registered with the notification engine, and the resource files
// open for the string lists, and the inventory engine installed for posting
// and reversing item lines; no record may stay used and no update open.
#pragma once

#include "bin_folder.h"
#include "core/resource_files.h"
#include "data/data_fixture.h"
#include "inventory/inventory_engine.h"
#include "objects/tax_codes.h"

namespace datatest {

class ObjectsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    ClearAppEventQueues();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    RegisterTaxCodeReaders();
    InstallInventoryEngineHooks();
  }
  void TearDown() override {
    EXPECT_EQ(CountUsedRecords(), 0) << "a record stays used";
    EXPECT_EQ(GetUpdateNesting(), 0) << "an update stays open";
    CloseResourceFiles();
    DataTest::TearDown();
  }
};

}  // namespace datatest
