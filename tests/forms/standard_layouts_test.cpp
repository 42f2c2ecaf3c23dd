// The shipped standard layouts and field lists: every layout, a form
// type's first and second, reads, keeps its elements on its sheet and in
// its cell, names only listed fields and texts; addresses sit in the
// window of a #10 envelope and mailing labels on the 30-up sheet; a
// check's vouchers list the lines of its variant; a tax form's
// printed-form layout holds its plain-paper form's data alone; and a
// 'Cust' block shorter than its count is refused.
#include "forms/standard_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "forms/form_catalogue.h"
#include "forms/form_render.h"
#include "win/headless.h"

namespace {

constexpr std::int32_t kShippedTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                          16, 17, 18, 19, 20, 21, 24, 25, 26, 28, 29, 30, 31, 32, 33};
constexpr std::int32_t kFormGroups = 13;

std::int32_t ListCount(std::int32_t list) {
  std::int32_t n = 0;
  while (!GetIndString(list, n + 1).IsEmpty()) ++n;
  return n;
}

// The form type's shipped standard layouts: its first and its second,
// each where it has one.
std::vector<FormLayout> LayoutsOf(std::int32_t type) {
  std::vector<FormLayout> layouts;
  for (const std::int32_t source : {0, 1}) {
    FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(type, source));
    if (!layout.elements.empty()) layouts.push_back(std::move(layout));
  }
  return layouts;
}

class StandardLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
  }
  void TearDown() override { CloseResourceFiles(); }
};

// Every standard layout the catalogue names, of every group, is a layout
// of its own: none prints the form type's other layout in its place.
TEST_F(StandardLayoutsTest, EveryLayoutTheCatalogueNamesIsShipped) {
  for (std::int32_t group = 0; group < kFormGroups; ++group) {
    FormCatalogue catalogue;
    FormCatalogue_Build(&catalogue, group, false);
    for (std::size_t at = 1; at < catalogue.size(); ++at) {
      const FormLayoutEntry& entry = catalogue[at];
      EXPECT_FALSE(LoadStandardLayout(StandardLayoutResourceId(entry.formType, entry.source)).elements.empty())
          << entry.name << ": form type " << entry.formType << ", source " << entry.source;
    }
  }
}

TEST_F(StandardLayoutsTest, EveryElementOnItsSheetAndInItsCell) {
  for (const std::int32_t type : kShippedTypes) {
    ASSERT_FALSE(LayoutsOf(type).empty()) << type;
    for (const FormLayout& layout : LayoutsOf(type)) {
      const std::int32_t width = layout.form.right - layout.form.left, height = layout.form.bottom - layout.form.top;
      EXPECT_LE(layout.form.left + layout.formsAcross * width, 8500) << type;
      EXPECT_LE(layout.form.top + layout.formsDown * height, 11000) << type;
      for (const FormElement& e : layout.elements) {
        EXPECT_GE(e.rect.left, 0) << type;
        EXPECT_GE(e.rect.top, 0) << type;
        EXPECT_LE(e.rect.right, width) << type << " item " << e.item;
        EXPECT_LE(e.rect.bottom, height) << type << " item " << e.item;
      }
    }
  }
}

TEST_F(StandardLayoutsTest, ElementsNameListedFieldsAndTexts) {
  const std::vector<std::int16_t> ids = LoadFormFieldIds();
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ListCount(4011), static_cast<std::int32_t>(ids.size()));
  EXPECT_EQ(ListCount(4015), static_cast<std::int32_t>(ids.size()));
  const std::int32_t texts = ListCount(4012);
  for (const std::int32_t type : kShippedTypes) {
    for (const FormLayout& layout : LayoutsOf(type)) {
      for (const FormElement& e : layout.elements) {
        if (FormElementKind(e) == kFormElementData) {
          EXPECT_GE(e.item, 1) << type;
          EXPECT_LE(e.item, static_cast<std::int32_t>(ids.size())) << type;
        } else if (FormElementKind(e) == kFormElementText) {
          EXPECT_GE(e.item, 1) << type;
          EXPECT_LE(e.item, texts) << type;
        }
      }
    }
  }
}

// The first address of a letter-sized sale or purchase form is read through
// the window of a #10 envelope (4 1/2 x 1 1/8 in, 7/8 in from the left and
// 1/2 in up) with the sheet folded in three and lying up to 1/4 in low. The
// period statement (25) is the company's own, addressed to no card.
TEST_F(StandardLayoutsTest, AddressesFitTheEnvelopeWindow) {
  const AppRect window{875, 2500, 5375, 3375};
  const std::vector<std::int16_t> ids = LoadFormFieldIds();
  for (const std::int32_t type : {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 24, 26, 28, 29, 30, 31, 32}) {
    for (const FormLayout& layout : LayoutsOf(type)) {
      const FormElement* address = nullptr;
      for (const FormElement& e : layout.elements) {
        const std::int16_t id = ids[static_cast<std::size_t>(e.item - 1)];
        const bool isAddress = FormElementKind(e) == kFormElementData && (id == 25377 || id == 7890 || id == 25240 || id == 25388);
        if (isAddress && address == nullptr) address = &e;
      }
      ASSERT_NE(address, nullptr) << type;
      EXPECT_GE(address->rect.left, window.left) << type;
      EXPECT_LE(address->rect.right, window.right) << type;
      EXPECT_GE(address->rect.top, window.top) << type;
      EXPECT_LE(address->rect.bottom, window.bottom) << type;
    }
  }
}

// Mailing labels: thirty 1 x 2 5/8 in labels, three across and ten down.
TEST_F(StandardLayoutsTest, MailingLabelsFitTheThirtyUpSheet) {
  const FormLayout labels = LoadStandardLayout(StandardLayoutResourceId(17, 0));
  EXPECT_EQ(labels.formsAcross, 3);
  EXPECT_EQ(labels.formsDown, 10);
  EXPECT_EQ(labels.form.bottom - labels.form.top, 1000);
  for (const FormElement& e : labels.elements) {
    EXPECT_LE(e.rect.right, 2625);
    EXPECT_LE(e.rect.bottom, 1000);
  }
}

// Both check layouts keep the clear band at the check's foot (5/8 in, the
// MICR line's) free, print a heading for each of the four variants and
// their lines on both vouchers.
TEST_F(StandardLayoutsTest, ChecksKeepTheMicrBandClear) {
  constexpr std::int32_t kCheckBottom = 3500, kClearBand = 625;
  ASSERT_EQ(LayoutsOf(0).size(), 2u);
  for (const FormLayout& check : LayoutsOf(0)) {
    std::set<std::int16_t> variants;
    std::set<std::uint32_t> bands;
    for (const FormElement& e : check.elements) {
      if (e.rect.top < kCheckBottom) EXPECT_LE(e.rect.bottom, kCheckBottom - kClearBand) << "item " << e.item;
      if (e.rect.top < kCheckBottom) EXPECT_EQ(FormElementBand(e), kFormBandBody);
      variants.insert(e.variant);
      bands.insert(FormElementBand(e));
    }
    EXPECT_EQ(variants, (std::set<std::int16_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(bands.count(kFormBandLines) && bands.count(kFormBandVoucherLines));
  }
}

// Both vouchers of a check list its lines by the check's variant: a
// payment's memo and amount, a bill payment's bill number and the
// vendor's reference for it too, and a
// paycheck's payroll category, pay amount and year to date.
TEST_F(StandardLayoutsTest, EachChecksVouchersListTheLinesOfItsVariant) {
  const std::vector<std::int16_t> ids = LoadFormFieldIds();
  const FormLayout layout = LoadStandardLayout(StandardLayoutResourceId(0, 0));
  const std::pair<std::int16_t, std::multiset<std::int16_t>> cases[] = {
      {1, {3685, 25218}}, {2, {27406, 27405, 3685, 25218}}, {3, {3685, 25218}}, {4, {12641, 25561, 25405}}};
  for (const auto& [variant, fields] : cases) {
    for (const std::uint32_t band : {kFormBandLines, kFormBandVoucherLines}) {
      std::multiset<std::int16_t> shown;
      for (const FormElement& e : layout.elements) {
        if (FormElementKind(e) != kFormElementData || FormElementBand(e) != band) continue;
        if ((e.variant == 0 || e.variant == variant) && e.item >= 1 && e.item <= std::int32_t(ids.size()))
          shown.insert(ids[std::size_t(e.item - 1)]);
      }
      EXPECT_EQ(shown, fields) << "variant " << variant << ", band " << band;
    }
  }
}

// The forms that walk lines (the period statement, 25, has none).
TEST_F(StandardLayoutsTest, LineAreaIsTheFirstLineElement) {
  for (const std::int32_t type : {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 24, 28, 29, 30, 31}) {
    for (const FormLayout& layout : LayoutsOf(type)) {
      std::int32_t tallest = 0;
      const FormElement* first = nullptr;
      for (const FormElement& e : layout.elements) {
        if (FormElementBand(e) != kFormBandLines) continue;
        if (first == nullptr) first = &e;
        tallest = std::max(tallest, e.rect.bottom - e.rect.top);
      }
      ASSERT_NE(first, nullptr) << type;
      EXPECT_EQ(first->rect.bottom - first->rect.top, tallest) << type;
    }
  }
}

// A tax form's first layout fills the government's printed form: the
// plain-paper form's data in the same places, without its boxes, rules
// and captions, which the plain-paper form draws itself.
TEST_F(StandardLayoutsTest, ATaxFormsPrintedFormTakesThePlainPaperFormsDataAlone) {
  for (const std::int32_t type : {18, 19, 20, 21, 33}) {
    const FormLayout printed = LoadStandardLayout(StandardLayoutResourceId(type, 0));
    const FormLayout plain = LoadStandardLayout(StandardLayoutResourceId(type, 1));
    std::vector<FormElement> plainData;
    std::set<std::uint32_t> plainKinds;
    for (const FormElement& e : plain.elements) {
      plainKinds.insert(FormElementKind(e));
      if (FormElementKind(e) == kFormElementData) plainData.push_back(e);
    }
    EXPECT_TRUE(plainKinds.count(kFormElementText) && plainKinds.count(kFormElementLine)) << type;
    ASSERT_EQ(printed.elements.size(), plainData.size()) << type;
    for (std::size_t n = 0; n < plainData.size(); ++n) {
      const FormElement &a = printed.elements[n], &b = plainData[n];
      EXPECT_TRUE(a.item == b.item && a.flags == b.flags && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
                  a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom)
          << type << " element " << n;
    }
    EXPECT_EQ(printed.form.top, plain.form.top) << type;
    EXPECT_EQ(printed.form.left, plain.form.left) << type;
  }
}

TEST_F(StandardLayoutsTest, FieldListHoldsEachFieldOnce) {
  const std::vector<FormElement> list = BuildDesignerFieldList(2);
  ASSERT_FALSE(list.empty());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(FormElementKind(list[i]), kFormElementData);
    for (std::size_t j = i + 1; j < list.size(); ++j)
      EXPECT_FALSE(list[i].item == list[j].item && FormElementBand(list[i]) == FormElementBand(list[j]) &&
                   list[i].variant == list[j].variant);
  }
  EXPECT_TRUE(FieldListHasField(list, list[0].item, list[0].flags));
  EXPECT_FALSE(FieldListHasField(list, list[0].item, list[0].flags ^ (1u << 12)));
  EXPECT_TRUE(BuildDesignerFieldList(27).empty());
}

TEST(StandardLayoutBlocks, CountsBoundedByTheBlock) {
  std::vector<std::uint8_t> block(24 + 28, 0);
  const std::int16_t one = 1, two = 2, nine = 9;
  std::memcpy(&block[22], &one, 2);
  std::memcpy(&block[24 + 20], &nine, 2);  // an unknown kind
  FormLayout layout;
  std::int32_t bad = 0;
  EXPECT_TRUE(ParseStandardLayout(block.data(), block.size(), 3, 11, &layout, &bad));
  EXPECT_TRUE(layout.elements.empty());
  EXPECT_EQ(bad, 1);
  block[24 + 20] = 0;
  EXPECT_TRUE(ParseStandardLayout(block.data(), block.size(), 3, 11, &layout, &bad));
  ASSERT_EQ(layout.elements.size(), 1u);
  EXPECT_EQ(layout.elements[0].font, 3);
  EXPECT_EQ(layout.elements[0].fontSize, 11);
  EXPECT_EQ(layout.elements[0].fillColour, kWhite);
  std::memcpy(&block[22], &two, 2);
  EXPECT_FALSE(ParseStandardLayout(block.data(), block.size(), 3, 11, &layout, &bad));
  EXPECT_FALSE(ParseStandardLayout(block.data(), 23, 3, 11, &layout, &bad));
  const std::int16_t negative = -1;
  std::memcpy(&block[22], &negative, 2);
  EXPECT_FALSE(ParseStandardLayout(block.data(), block.size(), 3, 11, &layout, &bad));
}

}  // namespace
