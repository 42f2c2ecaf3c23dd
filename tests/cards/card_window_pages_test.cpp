// The card window's pages worked as a person would, headless: each page's
// fields typed after clicking its tab and read back from the stored card;
// the tabs a card offers; the contact-log page's rows following the log.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_terms.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/cards_list.h"
#include "cards/contact_log.h"
#include "cards/payment_details.h"
#include "cards_fixture.h"
#include "core/dates.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/tax_codes.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class CardWindowPagesTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    CardsList_ResetState();
    RegisterCardFileKinds();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    FreeAllRecordLists();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    CardsTest::TearDown();
  }
  static void Pump() {
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    window_test::PumpAsMainLoop();
  }
  static std::int32_t Own() { return FindWindowNumberOfKind(kCardWindowKind); }
  static CardWindow* Window() { return static_cast<CardWindow*>(GetKindController(kCardWindowKind)); }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  static void ClickButton(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Own()), &r);
    ClickAt(r);
  }
  static void ClickField(std::int32_t id) {
    win::RECT r = GetFieldRectById(id, Own());
    ClientRectToScreen(AppWindows[Own()].hwnd, &r);
    ClickAt(r);
  }
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
  static bool TabEnabled(std::int32_t page) {
    return win::IsWindowEnabled(FindChildWindowById(kFirstPageTab + page, Own())) != 0;
  }
  static std::int32_t StoredCard(std::int32_t typeIndex) {
    CardCopy copy;
    copy.typeIndex = typeIndex;
    copy.texts = {{kCardNameField, "Acme Tools"}};
    std::int32_t card = 0;
    EXPECT_TRUE(RecordCardCopy(&card, copy));
    return card;
  }
  static std::int32_t Visa() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t visa = 0;
    NewRecord(20, 202, &visa);
    std::uint8_t* entry = UseRecordAtLeast(20, visa, 292);
    PutField<std::int16_t>(entry, 32, 2);
    PutFieldText(entry, 34, "Visa", 32);
    ReleaseRecord(20, visa);
    EndUpdate();
    return visa;
  }
};

TEST_F(CardWindowPagesTest, EachPagesFieldsAreTypedAndStoredWithOk) {
  const std::int32_t visa = Visa();
  const std::int32_t card = StoredCard(0);
  const auto terms = [card] {
    TermsValues values;
    ReadTermsValues(Card_GetLong(card, card::kTerms), &values);
    return values;
  };
  struct Case {
    std::int32_t page;
    std::int32_t field;
    const char* typed;
    std::function<std::string()> stored;
  };
  const Case cases[] = {
      {kProfilePage, kCardIdField, "C-7", [card] { return std::string(Card_GetCardId(card).c_str()); }},
      {kProfilePage, kCityField, "Dayton", [card] { return std::string(Card_GetAddressText(card, 1, 2).c_str()); }},
      {kProfilePage, kPhoneField, "555-0100", [card] { return std::string(Card_GetAddressText(card, 1, 7).c_str()); }},
      {kCardDetailsPage, kNotesField, "Pays on the tenth", [card] { return std::string(Card_GetTextItem(card, 1).c_str()); }},
      {kSellingPage, kTermsDaysField, "30", [&terms] { return std::to_string(terms().days2); }},
      {kSellingPage, kDiscountField, "2", [&terms] { return std::to_string(static_cast<int>(terms().discount)); }},
      {kSellingPage, kCreditLimitField, "5000",
       [card] { return std::to_string(static_cast<int>(Card_GetDouble(card, card::kCreditLimit))); }},
      {kPaymentPage, kPaymentMethodField, "Visa",
       [card, visa] { return Card_GetLong(card, card::kPaymentMethod) == visa ? std::string("Visa") : std::string(); }},
      {kPaymentPage, kCardNumberField, "4111222233334444",
       [card] {
         return std::string(GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber).c_str());
       }},
      {kPaymentPage, kCardExpiryField, "09/29",
       [card] { return std::string(Card_GetTextItem(card, card::kItemCardExpiry).c_str()); }},
      {kPaymentPage, kNameOnCardField, "J Smith",
       [card] { return std::string(Card_GetTextItem(card, card::kItemNameOnCard).c_str()); }},
      {kPaymentPage, kBillingPostcodeField, "45402",
       [card] { return std::string(Card_GetTextItem(card, card::kItemBillingPostcode).c_str()); }},
  };
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ASSERT_NE(Own(), -1);
  for (const Case& c : cases) {
    ClickButton(kFirstPageTab + c.page);
    ASSERT_EQ(Window()->Page(), c.page) << c.typed;
    EXPECT_FALSE(IsFieldHidden(FindFieldIndexById(c.field, Own()), Own())) << c.typed;
    ClickField(c.field);
    ASSERT_EQ(AppWindows[Own()].editFieldId, c.field) << c.typed;
    Type(c.typed);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_pages.png").c_str()));
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1) << "OK records and closes";
  for (const Case& c : cases) EXPECT_EQ(c.stored(), c.typed) << "page " << c.page << " field " << c.field;
  const std::string shown = Card_CardNumberForDisplay(card).c_str();
  EXPECT_EQ(shown.find("41112222"), std::string::npos) << "the number is shown masked: " << shown;
  EXPECT_NE(shown.find("4444"), std::string::npos) << shown;
  EXPECT_EQ(std::string(Card_GetTextItem(card, card::kItemCardNumber).c_str()).find("4111"), std::string::npos)
      << "the stored item is scrambled";
}

TEST_F(CardWindowPagesTest, ThePaymentCardFieldsOpenOnlyForAPaymentCardMethod) {
  Visa();
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kPaymentPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kPaymentMethodField);
  EXPECT_FALSE(IsFieldUsableById(kCardNumberField, Own())) << "no payment method yet";
  EXPECT_FALSE(IsFieldUsableById(kPaymentNotesField, Own()));
  Type("Visa");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_TRUE(IsFieldUsableById(kCardNumberField, Own()));
  EXPECT_TRUE(IsFieldUsableById(kBillingLineField, Own())) << "a customer's billing address";
  EXPECT_TRUE(IsFieldUsableById(kPaymentNotesField, Own()));
  EXPECT_EQ(AppWindows[Own()].editFieldId, kCardNumberField);
  Type("4111222233334444");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  ClickField(kCardNumberField);
  EXPECT_EQ(std::string(EditString.c_str()), "") << "an edit of the number starts empty";
  win::headless::PressKey(win::VK_TAB);
  Pump();
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(std::string(GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber).c_str()),
            "4111222233334444") << "an empty edit keeps the number typed before";
  EXPECT_EQ(Card_GetTextItem(card, card::kItemNameOnCard), sys::CString("Acme Tools")) << "the method's default";
}

TEST_F(CardWindowPagesTest, TheTabsFollowTheCardAndOtherPagesFieldsAreHidden) {
  struct Case {
    std::int32_t typeIndex;  // -1: a new card
    bool offered[kCardPageCount];
  };
  const Case cases[] = {
      {-1, {true, false, false, false, false, false, false}},
      {0, {true, true, true, true, true, true, true}},
      {1, {true, true, true, true, true, false, true}},
      {2, {true, true, false, false, true, false, true}},
      {3, {true, true, false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    ProcTable_Dispatch(kCardWindowKind, c.typeIndex < 0 ? 0 : StoredCard(c.typeIndex));
    Pump();
    ASSERT_NE(Own(), -1);
    for (std::int32_t page = 0; page < kCardPageCount; ++page) {
      EXPECT_EQ(TabEnabled(page), c.offered[page]) << "type " << c.typeIndex << " page " << page;
    }
    EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(kNotesField, Own()), Own())) << "notes belong to card details";
    EXPECT_EQ(Window()->SwitchPage(kHistoryPage), c.offered[kHistoryPage]);
    EXPECT_EQ(Window()->Page(), c.offered[kHistoryPage] ? kHistoryPage : kProfilePage);
    ClickButton(kCloseButtonId);
    ASSERT_EQ(Own(), -1);
  }
  ProcTable_Dispatch(kCardWindowKind, StoredCard(1));
  Pump();
  char label[40] = {};
  win::GetWindowText(FindChildWindowById(kFirstPageTab + kSellingPage, Own()), label, sizeof label);
  EXPECT_STREQ(label, "Buying Details");
}

TEST_F(CardWindowPagesTest, TheAddressPopUpShowsEachOfTheFiveAddressesInTheSameFields) {
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  const auto chooseAddress = [](int downs) {
    win::RECT r = GetFieldRectById(kAddressChoiceField, Own());
    ClientRectToScreen(AppWindows[Own()].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    for (int i = 0; i < downs; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    Pump();
  };
  ClickField(kStreetField);
  Type("1 Main Street");
  chooseAddress(2);
  EXPECT_EQ(Window()->Copy().shownAddress, 1);
  EXPECT_EQ(std::string(Window()->FieldText(kStreetField).c_str()), "") << "address 2 is empty";
  ASSERT_EQ(AppWindows[Own()].editFieldId, kStreetField);
  Type("PO Box 9");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  chooseAddress(1);
  EXPECT_EQ(Window()->Copy().shownAddress, 0);
  EXPECT_EQ(std::string(Window()->FieldText(kStreetField).c_str()), "1 Main Street");
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(Card_GetAddressText(card, 1, 1), sys::CString("1 Main Street"));
  EXPECT_EQ(Card_GetAddressText(card, 2, 1), sys::CString("PO Box 9"));
  EXPECT_EQ(Card_GetAddressText(card, 3, 1), sys::CString(""));
}

TEST_F(CardWindowPagesTest, AnEmailAddressWithoutAnAtSignIsRefusedInTheField) {
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickField(kEmailField);
  Type("sales.acme.com");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(AppWindows[Own()].editFieldId, kEmailField) << "the edit stays on the refused address";
  EXPECT_EQ(Window()->Copy().texts.count(kEmailField) ? Window()->Copy().texts.at(kEmailField) : "", "");
}

TEST_F(CardWindowPagesTest, TheTaxCodeFieldTakesACodeByItsStartAndOffersTheListOtherwise) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = 0;
  NewRecord(kRecordTypeTaxCode, 0, &gst);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, gst, tax_code::kSize);
  PutField<std::int16_t>(record, tax_code::kType, 2);
  PutFieldText(record, tax_code::kCode, "GST", tax_code::kCodeLength);
  ReleaseRecord(kRecordTypeTaxCode, gst);
  EndUpdate();
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kSellingPage);
  ClickField(kTaxCodeField);
  Type("ZZ");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(AppWindows[Own()].editFieldId, kTaxCodeField) << "no such code: the edit stays for the list";
  ProgramFailureFlag = 0;
  ClickField(kTaxCodeField);
  win::headless::PressKey(win::VK_BACK);
  win::headless::PressKey(win::VK_BACK);
  Type("gs");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(Window()->Copy().texts.at(kTaxCodeField), "GST");
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(Card_GetLong(card, card::kTaxCode), gst);
}

TEST_F(CardWindowPagesTest, TheContactLogPageListsTheCardsEntriesUntilOneIsDeleted) {
  const std::int32_t card = StoredCard(0);
  const std::int32_t other = StoredCard(1);
  const auto add = [](std::int32_t owner, std::int32_t date, const char* notes) {
    ContactLogEntry entry;
    entry.card = owner;
    entry.date = date;
    entry.minutes = 15;
    entry.notes = notes;
    EXPECT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
    return entry.id;
  };
  const std::int32_t later = add(card, DayNumberOf(2026, 3, 9), "Called about the order\nsecond line");
  add(card, DayNumberOf(2026, 2, 1), "First visit");
  add(other, DayNumberOf(2026, 2, 20), "Someone else");
  std::vector<CardPageRow> rows = CardContactLogRows(card);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells[3], "First visit") << "oldest first";
  EXPECT_EQ(rows[1].cells[3], "Called about the order") << "the first line of the notes";
  EXPECT_EQ(rows[1].cells[1], "0:15") << "time spent as hours:minutes";
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kContactLogPage);
  EXPECT_EQ(Window()->Page(), kContactLogPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, 0) << "the page has no field to edit";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_log.png").c_str()));
  ASSERT_TRUE(BeginUpdate());
  DeleteContactLogEntry(later);
  EndUpdate();
  rows = CardContactLogRows(card);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells[3], "First visit");
}

}  // namespace
}  // namespace datatest
