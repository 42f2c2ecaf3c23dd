// The form layout model: form groups, the layout-number mapping of sales
// and purchases, the standard layout resource ids and the optional fields.
#include "forms/form_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(FormLayoutModel, FormGroupsOfEveryFormType) {
  const std::int32_t expected[kFormTypeCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  1, 2, 2, 2, 3, 3,
                                                 4, 6, 6, 7, 7, 0, 0, 8, 0, 0,  0, 10, 11, 11, 11, 12, 7};
  for (std::int32_t type = 0; type < kFormTypeCount; ++type) EXPECT_EQ(FormGroupOfType(type), expected[type]) << type;
  EXPECT_EQ(FormGroupOfType(-1), 0);
  EXPECT_EQ(FormGroupOfType(34), 0);
  EXPECT_TRUE(IsSalesFormType(4));
  EXPECT_FALSE(IsSalesFormType(12));
  EXPECT_TRUE(IsPurchaseFormType(14));
  EXPECT_TRUE(IsSalesOrPurchaseFormType(11));
  EXPECT_FALSE(IsSalesOrPurchaseFormType(26));
}

TEST(FormLayoutModel, LayoutFileGroupsDifferFromTheTypeGroups) {
  struct Case {
    std::int32_t group, formType;
    bool accepted;
  };
  const Case cases[] = {{0, 0, true},    {0, 26, false}, {1, 11, true},  {1, 12, false}, {6, 20, true},
                        {7, 20, true},   {7, 33, false}, {5, 0, false},  {9, 24, false}, {12, 32, true},
                        {11, 28, false}, {13, 0, false}, {-1, 0, false}, {3, 16, true}};
  for (const Case& c : cases) EXPECT_EQ(FormGroupAcceptsType(c.group, c.formType), c.accepted) << c.group << "/" << c.formType;
}

TEST(FormLayoutModel, FormTypeOfASaleOrPurchaseLayout) {
  struct Case {
    bool purchase;
    std::int32_t layout, formType;
  };
  const Case cases[] = {{false, 0, 1},  {false, 3, 4},   {false, 4, -1}, {false, -1, -1},
                        {true, 0, 12},  {true, 2, 14},   {true, 3, -1},  {true, 4, -1}};
  for (const Case& c : cases) EXPECT_EQ(FormTypeForLayout(c.purchase, c.layout), c.formType) << c.layout;
}

TEST(FormLayoutModel, StandardLayoutResourceIds) {
  struct Case {
    std::int32_t formType, source, id;
  };
  const Case cases[] = {{30, 1, 5100}, {29, 0, 4029}, {0, 1, 4030}, {6, 3, 4096}, {31, 0, 5001}, {33, 3, 5303}};
  for (const Case& c : cases) EXPECT_EQ(StandardLayoutResourceId(c.formType, c.source), c.id) << c.formType;
}

TEST(FormLayoutModel, OptionalElements) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t extraFlags;
    std::int32_t item;
    bool optional;
  };
  const Case cases[] = {{kFormElementData, 0, 719, true},
                        {kFormElementData, 0, 720, true},
                        {kFormElementData, 0, 492, false},
                        {kFormElementText, 0, 493, true},
                        {kFormElementText, kFormFlagOwnText, 492, false},
                        {kFormElementBarcode, 0, 719, false}};
  for (const Case& c : cases) {
    FormElement element;
    element.flags = c.extraFlags;
    SetFormElementKind(&element, c.kind);
    element.item = c.item;
    EXPECT_EQ(IsOptionalFormElement(element), c.optional) << c.kind << "/" << c.item;
  }
}

TEST(FormLayoutModel, FlagFieldsStayApart) {
  FormElement element;
  element.flags = 0xFFFFFFFFu;
  SetFormElementKind(&element, kFormElementLine);
  SetFormElementBand(&element, kFormBandVoucherLines);
  EXPECT_EQ(FormElementKind(element), kFormElementLine);
  EXPECT_EQ(FormElementBand(element), kFormBandVoucherLines);
  EXPECT_EQ(FormElementJustification(element), kFormJustifyDecimal);
  EXPECT_EQ(element.flags | 0x0000F00Fu, 0xFFFFFFFFu);
}

}  // namespace
