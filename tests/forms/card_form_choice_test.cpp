// A card's printed form, headless: on the card window's selling details a
// customer's form is typed by name from the forms of its layout's form
// type, stored with the card and shown again when the card is opened
// again; a new layout takes the form away. A sale of the card prints on
// the card's form, read back from its PDF file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_type_change.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "core/memory.h"
#include "data/path_text.h"
#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "forms/dropped_layout.h"
#include "forms/forms_window_fixture.h"
#include "forms/transaction_form_printing.h"
#include "objects/display_list_lookups.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_card_forms.h"
#include "objects/record_lists.h"
#include "setup/layout_window_driving.h"
#include "windows/window_accessors.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr std::int16_t kItemLayout = 1;     // prints item invoices, form type 2
constexpr std::int16_t kServiceLayout = 0;  // prints service invoices, form type 1
constexpr std::int32_t kItemInvoice = 2;
constexpr std::int32_t kServiceInvoice = 1;
// The custom layouts' elements stand two inches lower than the standard's.
constexpr std::int32_t kDrop = 2000;

class CardFormChoiceTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormPrinting();
    RegisterCardFileKinds();
    RegisterLookupListProcedures();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    MakeMemoryReserve();
    CreateCompanyAndUser();
    GetFormsFolder(true, false);
  }
  void TearDown() override {
    datatest::ShowLookupListsOnDisplayList(false);
    FormsWindowTest::TearDown();
  }
  // The standard layout of the form type saved under the name with every
  // element two inches lower.
  static void SaveDroppedLayout(std::int32_t formType, const std::string& name) {
    formstest::SaveDroppedLayout(formType, name, kDrop);
  }
  static std::int32_t Customer(const char* name, std::int16_t layout, std::int32_t typeNumber = 1) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    CreateCard(&card, typeNumber, name, "", false, false, false);
    Card_SetLayout246(card, layout);
    EndUpdate();
    return card;
  }
  // A sale of the card with the layout, numbered.
  static std::int32_t SaleOf(std::int32_t card, std::int16_t layout, const char* number) {
    const std::int32_t sale = formstest::NewSale(number, 0);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
    PutField<std::int32_t>(r, sale::kCard, card);
    PutField<std::int16_t>(r, sale::kLayout, layout);
    ReleaseRecord(kRecordTypeDocument, sale);
    EndUpdate();
    return sale;
  }
  // The top of the sale's number on the first page printed for it.
  double NumberTop(std::int32_t sale, const char* number, const char* file) {
    const std::string path = folder_.Native(file);
    AnswerFileDialog(path);
    SalePurchase_PrintStored(sale);
    window_test::KindWindowDriver::Settle();
    for (const PdfWord& word : PdfWords(path)) {
      if (word.text == number && word.page == 0) return word.top;
    }
    ADD_FAILURE() << "no " << number << " in " << file << "\n" << Shown();
    return -1;
  }
  // A key as the program's main loop takes it: through the field keys.
  static void Press(win::UINT key) {
    win::headless::PressKey(key);
    window_test::PumpAsMainLoop();
    window_test::KindWindowDriver::Settle();
  }
  static CardWindow* Window() { return dynamic_cast<CardWindow*>(GetKindController(kCardWindowKind)); }
  static void OpenCard(std::int32_t card) {
    PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, card);
    window_test::KindWindowDriver::Settle();
  }
  // The names list 203 holds.
  static std::vector<std::string> ListedForms() {
    std::vector<std::string> names;
    for (std::int32_t k = 0; k < RecordListCount(kCardFormList); ++k)
      names.emplace_back(CardFormCatalogue_GetName(RecordListBlock(kCardFormList)[k]).c_str());
    return names;
  }
  // The names of the main catalogue's layouts of the form type.
  static std::vector<std::string> LayoutsOfType(std::int32_t formType) {
    std::vector<std::string> names;
    for (const FormLayoutEntry& entry : FormCatalogue_Rebuild(FormGroupOfType(formType))) {
      if (!entry.name.empty() && entry.formType == formType) names.push_back(entry.name);
    }
    return names;
  }
  static LookupListWindow* List() { return dynamic_cast<LookupListWindow*>(GetKindController(kLookupListKind)); }
  static bool ListShown() { return FindWindowNumberOfKind(kLookupListKind) >= 0; }
  const window_test::KindWindowDriver card_{kCardWindowKind};
};

TEST_F(CardFormChoiceTest, AFormChosenOnTheCardIsStoredShownAgainAndPrintedWith) {
  SaveDroppedLayout(kItemInvoice, "Card Invoice");
  SaveDroppedLayout(kServiceInvoice, "Service Sheet");
  const std::int32_t card = Customer("Hill Farm", kItemLayout);
  OpenCard(card);
  ASSERT_GE(card_.Slot(), 0) << Shown();
  card_.ClickButton(kFirstPageTab + kSellingPage);
  ASSERT_EQ(Window()->Page(), kSellingPage);
  EXPECT_STREQ(Window()->FieldText(kLayoutField).c_str(), "Item");
  EXPECT_EQ(ListedForms(), LayoutsOfType(kItemInvoice)) << "only the item invoice's layouts, in catalogue order";
  EXPECT_NE(std::find(ListedForms().begin(), ListedForms().end(), "Card Invoice"), ListedForms().end());

  card_.Type(kPrintedFormField, "card inv");
  Press(win::VK_TAB);
  EXPECT_STREQ(Card_GetTextItem(card, 2).c_str(), "Card Invoice") << Shown();
  EXPECT_STREQ(Window()->FieldText(kPrintedFormField).c_str(), "Card Invoice");
  card_.Picture("card_printed_form.png");
  Press(win::VK_ESCAPE);
  ASSERT_LT(card_.Slot(), 0) << "Escape closes the window";
  EXPECT_EQ(RecordListCount(kCardFormList), 0) << "closing frees the list of forms";

  OpenCard(card);
  ASSERT_GE(card_.Slot(), 0);
  EXPECT_GT(Window()->FormIndex(), 0);
  EXPECT_STREQ(Window()->FieldText(kPrintedFormField).c_str(), "Card Invoice");
  Press(win::VK_ESCAPE);

  const std::int32_t other = Customer("Bolt Supply", kItemLayout);
  const double standard = NumberTop(SaleOf(other, kItemLayout, "00000041"), "00000041", "standard.pdf");
  const double chosen = NumberTop(SaleOf(card, kItemLayout, "00000042"), "00000042", "card form.pdf");
  EXPECT_NEAR(chosen - standard, kDrop, 20) << "the card's sale prints on the card's form";

  // A new layout takes the form away; the list follows the new form type.
  OpenCard(card);
  card_.ClickButton(kFirstPageTab + kSellingPage);
  datatest::AnswerNextPopupWith(1);  // Service
  card_.ClickField(kLayoutField);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(Card_GetShort(card, card::kLayout), kServiceLayout);
  EXPECT_STREQ(Card_GetTextItem(card, 2).c_str(), "");
  EXPECT_EQ(ListedForms(), LayoutsOfType(kServiceInvoice));
  EXPECT_NE(std::find(ListedForms().begin(), ListedForms().end(), "Service Sheet"), ListedForms().end());
}

// A vendor's forms are the purchase forms its layout prints; its layouts
// offer no time billing.
TEST_F(CardFormChoiceTest, AVendorIsOfferedThePurchaseFormsOfItsLayout) {
  constexpr std::int32_t kItemPurchase = 13;
  SaveDroppedLayout(kItemPurchase, "Our Order");
  const std::int32_t vendor = Customer("Bolt Supply", kItemLayout, 2);
  OpenCard(vendor);
  card_.ClickButton(kFirstPageTab + kSellingPage);
  EXPECT_STREQ(Window()->FieldText(kLayoutField).c_str(), "Item");
  EXPECT_EQ(ListedForms(), LayoutsOfType(kItemPurchase));
  EXPECT_NE(std::find(ListedForms().begin(), ListedForms().end(), "Our Order"), ListedForms().end());
  datatest::AnswerNextPopupWith(4);  // the fourth layout offered: Miscellaneous
  card_.ClickField(kLayoutField);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(Card_GetShort(vendor, card::kLayout), 4);
  EXPECT_STREQ(Window()->FieldText(kLayoutField).c_str(), "Miscellaneous");
  EXPECT_FALSE(IsFieldUsableById(kPrintedFormField, card_.Slot())) << "a miscellaneous purchase prints no form";
  EXPECT_EQ(RecordListCount(kCardFormList), 0);
}

// A stored customer made a vendor on the profile page is a vendor at once:
// its buying details show the company's purchases layout and list its
// purchase forms, not the invoices it had, before OK.
TEST_F(CardFormChoiceTest, AStoredCardGivenAnotherTypeOffersTheNewTypesFormsAtOnce) {
  constexpr std::int32_t kServicePurchase = 12;
  const std::int32_t card = Customer("Hill Farm", kItemLayout);
  OpenCard(card);
  ASSERT_GE(card_.Slot(), 0) << Shown();
  datatest::AnswerNextPopupWith(2);  // Vendor
  card_.ClickField(kCardTypeField);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(Card_GetType(card), card::kVendor) << Shown();
  card_.ClickButton(kFirstPageTab + kSellingPage);
  ASSERT_EQ(Window()->Page(), kSellingPage);
  EXPECT_EQ(Card_GetShort(card, card::kLayout), kServiceLayout) << "the company's purchases layout";
  EXPECT_STREQ(Window()->FieldText(kLayoutField).c_str(), "Service");
  EXPECT_EQ(ListedForms(), LayoutsOfType(kServicePurchase));
  card_.Picture("card_type_changed_forms.png");
}

// The card's form prints only while the forms hold a layout of its name and
// of the sale's form type; otherwise the sale prints on its usual layout.
TEST_F(CardFormChoiceTest, ASaleFallsBackToItsUsualLayoutWhenTheCardsFormIsNotThere) {
  SaveDroppedLayout(kItemInvoice, "Card Invoice");
  SaveDroppedLayout(kServiceInvoice, "Service Sheet");
  const double standard =
      NumberTop(SaleOf(Customer("Plain", kItemLayout), kItemLayout, "00000040"), "00000040", "standard.pdf");
  const struct {
    const char* form;
    double drop;
  } cases[] = {{"Card Invoice", kDrop}, {"card invoice", kDrop}, {"", 0}, {"Gone Away", 0}, {"Service Sheet", 0}};
  int n = 50;
  for (const auto& c : cases) {
    const std::int32_t card = Customer("Hill Farm", kItemLayout);
    ASSERT_TRUE(BeginUpdate());
    Card_SetFormName(card, c.form);
    EndUpdate();
    const std::string number = "000000" + std::to_string(n++);
    const double top = NumberTop(SaleOf(card, kItemLayout, number.c_str()), number.c_str(), (number + ".pdf").c_str());
    EXPECT_NEAR(top - standard, c.drop, 20) << c.form;
  }
}

// A name no form of the list has opens the list of forms and stores
// nothing; the form chosen there, or from the list the arrow opens, becomes
// the card's; an emptied field leaves the card without a form.
TEST_F(CardFormChoiceTest, TheListOfFormsIsOfferedForANameNoFormHas) {
  datatest::ShowLookupListsOnDisplayList(true);
  SaveDroppedLayout(kItemInvoice, "Card Invoice");
  SaveDroppedLayout(kItemInvoice, "Counter Invoice");
  const std::int32_t card = Customer("Hill Farm", kItemLayout);
  OpenCard(card);
  card_.ClickButton(kFirstPageTab + kSellingPage);
  const auto choose = [](const char* name) {
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), kCardFormList);
    CurrentWindow = FindWindowNumberOfKind(kLookupListKind);
    ASSERT_TRUE(List()->SelectRecord(CardFormList_Find(name)));
    List()->OnItemHit(win::GetDlgItem(AppWindows[CurrentWindow].hwnd, kLookupUseButton));
    window_test::KindWindowDriver::Settle();
    EXPECT_FALSE(ListShown());
  };
  const struct {
    const char* typed;  // nullptr: the arrow
    const char* chosen;
  } cases[] = {{"Nothing Like It", "Counter Invoice"}, {"c", "Card Invoice"}, {nullptr, "Counter Invoice"}};
  const char* before = "";
  for (const auto& c : cases) {
    if (c.typed != nullptr) {
      card_.Type(kPrintedFormField, c.typed);
      Press(win::VK_TAB);
    } else {
      card_.ClickField(kPrintedFormArrow);
    }
    EXPECT_STREQ(Card_GetTextItem(card, 2).c_str(), before) << "nothing stored before the choice";
    choose(c.chosen);
    EXPECT_STREQ(Card_GetTextItem(card, 2).c_str(), c.chosen) << Shown();
    EXPECT_STREQ(Window()->FieldText(kPrintedFormField).c_str(), c.chosen);
    before = c.chosen;
  }
  card_.Type(kPrintedFormField, "");
  Press(win::VK_TAB);
  EXPECT_STREQ(Card_GetTextItem(card, 2).c_str(), "");
  EXPECT_EQ(Window()->FormIndex(), -1);
}

}  // namespace
