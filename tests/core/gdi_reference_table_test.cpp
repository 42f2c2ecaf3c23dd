#include "core/gdi_reference_table.h"

#include <gtest/gtest.h>

namespace {

win::HGDIOBJ Object(std::uintptr_t value) { return reinterpret_cast<win::HGDIOBJ>(value); }

class GdiReferenceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { DisposeGdiReferenceTable(); }
  void TearDown() override { DisposeGdiReferenceTable(); }
};

TEST_F(GdiReferenceTableTest, CountsUsesAndRemovesAtTheLast) {
  win::HGDIOBJ pen = Object(0x40000010);
  win::HGDIOBJ font = Object(0x40000020);
  EXPECT_EQ(FindGdiObjectRef(pen), -1);  // no table yet
  RetainGdiObject(pen);
  RetainGdiObject(font);
  RetainGdiObject(pen);
  EXPECT_EQ(FindGdiObjectRef(pen), 0);
  EXPECT_EQ(FindGdiObjectRef(font), 1);
  EXPECT_EQ(ReleaseGdiObjectRef(pen), 1);
  EXPECT_EQ(FindGdiObjectRef(pen), 0);
  EXPECT_EQ(ReleaseGdiObjectRef(pen), 0);
  EXPECT_EQ(FindGdiObjectRef(pen), -1);
  EXPECT_EQ(FindGdiObjectRef(font), 0);  // the later entry moved down
  EXPECT_EQ(GdiReferenceCount(), 1);
  EXPECT_EQ(ReleaseGdiObjectRef(pen), -1);
  EXPECT_EQ(ReleaseGdiObjectRef(font), 0);
  EXPECT_EQ(GdiReferenceCount(), 0);
}

TEST_F(GdiReferenceTableTest, IgnoresNullAndUnknownObjects) {
  RetainGdiObject(nullptr);
  EXPECT_EQ(GdiReferenceCount(), 0);
  EXPECT_EQ(FindGdiObjectRef(nullptr), -1);
  RetainGdiObject(Object(0x40000030));
  EXPECT_EQ(ReleaseGdiObjectRef(Object(0x40000040)), -1);
  EXPECT_EQ(ReleaseGdiObjectRef(nullptr), -1);
  EXPECT_EQ(GdiReferenceCount(), 1);
}

}  // namespace
