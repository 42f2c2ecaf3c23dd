// The card window's pages worked as a person would, headless: each page's
// fields typed after clicking its tab and read back from the stored card;
// the tabs a card offers; the contact-log page's rows following the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_terms.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/cards_list.h"
#include "cards/contact_log.h"
#include "cards/employee_details.h"
#include "cards/employee_payroll.h"
#include "cards/employee_standard_pay.h"
#include "cards/employee_tax_links.h"
#include "cards/card_services.h"
#include "cards/payment_details.h"
#include "cards_fixture.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "data/company_record.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_run.h"
#include "payroll/payroll_tax_links.h"
#include "objects/audit_log.h"
#include "objects/bank_details.h"
#include "data/preferences.h"
#include "ledger/category_object.h"
#include "objects/record_list_payroll.h"
#include "objects/display_list_lookups.h"
#include "objects/display_names.h"
#include "objects/employment_classifications.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/tax_codes.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/scrollbars.h"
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
  // The order matters. The base fixture comes first, then window, link and list state kept in
  // globals is emptied, then the window kinds and list cases are registered, and the frame is made
  // before the fonts and colours. ProcTable_Dispatch in the tests can open a card window once this
  // has run.
  void SetUp() override {
    CardsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    CardsList_ResetState();
    RegisterCardFileKinds();
    InstallRecordListCases();  // the card pages' lists
    RegisterCardsListCases();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  // Undoes SetUp starting with the windows. They are disposed while their controllers and
  // procedures are still registered, the highest slot first, until WindowCount is 0. The frame
  // pointers are dropped before the headless windows are reset, and the failure flag is cleared so
  // that a value refused in one test does not carry into the next.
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
  // Application events are handled between two runs of the main loop: the first run lets input
  // raise them, the second delivers the window messages that handling them may have caused.
  static void Pump() {
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    window_test::PumpAsMainLoop();
  }
  // Looks the slot up anew at each call, because opening and closing windows changes the slots. It
  // gives -1 once the card window has closed, which is how the tests see that OK went through.
  static std::int32_t Own() { return FindWindowNumberOfKind(kCardWindowKind); }
  static CardWindow* Window() { return static_cast<CardWindow*>(GetKindController(kCardWindowKind)); }
  // Takes a rectangle in screen coordinates and clicks its centre, then pumps, so the result of
  // the click can be checked as soon as this returns.
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  static void ClickButton(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, Own()), &r);
    ClickAt(r);
  }
  // Field rectangles are relative to the window's client area and have to be converted first,
  // unlike a button's, which GetWindowRect already gives in screen coordinates.
  static void ClickField(std::int32_t id) {
    win::RECT r = GetFieldRectById(id, Own());
    ClientRectToScreen(AppWindows[Own()].hwnd, &r);
    ClickAt(r);
  }
  // The text goes to whatever holds the focus, so a field must be in edit before this is called.
  static void Type(const std::string& text) {
    win::headless::TypeText(text);
    Pump();
  }
  // A click on a pop-up field, then its item (from 0) by the keyboard.
  static void ChoosePopupItem(std::int32_t field, int downs) {
    win::RECT r = GetFieldRectById(field, Own());
    ClientRectToScreen(AppWindows[Own()].hwnd, &r);
    // The click and the keys are all injected before a single Pump, so the keys are already
    // waiting when the list opens. ClickAt would pump straight after the click. Home first makes
    // the count of downs independent of the item shown.
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::headless::PressKey(win::VK_HOME);
    for (int i = 0; i < downs; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    Pump();
  }
  static bool TabEnabled(std::int32_t page) {
    return win::IsWindowEnabled(FindChildWindowById(kFirstPageTab + page, Own())) != 0;
  }
  // An id of 0 has RecordCardCopy make a new card and write its id back. The check is an EXPECT
  // because a gtest ASSERT cannot be used in a function that returns a value. Every card made here
  // has the same name, Acme Tools, which a later test expects as the default name on the payment
  // card.
  static std::int32_t StoredCard(std::int32_t typeIndex) {
    CardCopy copy;
    copy.typeIndex = typeIndex;
    copy.texts = {{kCardNameField, "Acme Tools"}};
    std::int32_t card = 0;
    EXPECT_TRUE(RecordCardCopy(&card, copy));
    return card;
  }
  // Makes the payment method that the tests pick by typing Visa. The id returned is what the
  // card's kPaymentMethod field must hold afterwards, so typed text is checked against a record
  // and not against a stored name.
  static std::int32_t Visa() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t visa = 0;
    NewRecord(20, 146, &visa);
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
  // Reads the terms through the card's link at the moment of the call. Terms records are shared
  // between cards, so typing a new value can move the card to another record, and an id fetched
  // earlier could be out of date.
  const auto terms = [card] {
    TermsValues values;
    ReadTermsValues(Card_GetLong(card, card::kTerms), &values);
    return values;
  };
  // Each case pairs the typed text with a function that reads the stored card back as text, so one
  // comparison serves names, whole numbers and links alike. The functions are called after the
  // window has closed.
  struct Case {
    std::int32_t page;
    std::int32_t field;
    const char* typed;
    std::function<std::string()> stored;
  };
  // The order counts on the payment page: Visa must be typed before the card number, expiry, name
  // and postcode, because those fields open only once a payment card method is chosen.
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
         // Gives the number back in plain form; the same item read with Card_GetTextItem is
         // checked further down to be scrambled.
         return std::string(GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber).c_str());
       }},
      {kPaymentPage, kCardExpiryField, "09/29",
       [card] { return std::string(Card_GetTextItem(card, card::kItemCardExpiry).c_str()); }},
      {kPaymentPage, kNameOnCardField, "J Smith",
       [card] { return std::string(Card_GetTextItem(card, card::kItemNameOnCard).c_str()); }},
      {kPaymentPage, kBillingPostcodeField, "45402",
       [card] { return std::string(Card_GetTextItem(card, card::kItemBillingPostcode).c_str()); }},
  };
  // A positive id opens the window on that stored card. Other tests pass 0 for a new card and a
  // negative number for a new card of a given type.
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ASSERT_NE(Own(), -1);
  for (const Case& c : cases) {
    // The tab is clicked for each case, even when its page is already shown, so no case depends on
    // the page the one before it left open.
    ClickButton(kFirstPageTab + c.page);
    ASSERT_EQ(Window()->Page(), c.page) << c.typed;
    EXPECT_FALSE(IsFieldHidden(FindFieldIndexById(c.field, Own()), Own())) << c.typed;
    ClickField(c.field);
    ASSERT_EQ(AppWindows[Own()].editFieldId, c.field) << c.typed;
    Type(c.typed);
    // Leaving the field takes the typed text into the window's copy; without it the next tab click
    // would have to do so.
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_pages.png").c_str()));
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1) << "OK records and closes";
  for (const Case& c : cases) EXPECT_EQ(c.stored(), c.typed) << "page " << c.page << " field " << c.field;
  // Of 4111222233334444 the display text must lack the first eight digits and still contain the
  // last four.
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
  // The page opens with the edit on the method, so Visa can be typed without a click. Tab then
  // goes to the card number, which has become usable by that time.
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
  // The number is shown masked, so the edit begins empty rather than with a masked text that could
  // be stored by mistake. For that reason an empty text on leaving means no change, not removal.
  ClickField(kCardNumberField);
  EXPECT_EQ(std::string(EditString.c_str()), "") << "an edit of the number starts empty";
  win::headless::PressKey(win::VK_TAB);
  Pump();
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(std::string(GetStoredScrambledText(2, Card_GetLong(card, card::kMainText), card::kItemCardNumber).c_str()),
            "4111222233334444") << "an empty edit keeps the number typed before";
  // Nobody typed this name: it is the card's own name, filled in when the method was chosen.
  EXPECT_EQ(Card_GetTextItem(card, card::kItemNameOnCard), sys::CString("Acme Tools")) << "the method's default";
}

TEST_F(CardWindowPagesTest, TheTabsFollowTheCardAndOtherPagesFieldsAreHidden) {
  // The columns are the pages in tab order. A new card has the first page alone until it is
  // recorded. Payroll is not installed in this fixture, so an employee (type 2) lacks the third
  // page.
  struct Case {
    std::int32_t typeIndex;  // -1: a new card
    bool offered[kCardPageCount];
  };
  const Case cases[] = {
      {-1, {true, false, false, false, false, false, false}},
      {0, {true, true, true, true, true, true, true}},
      {1, {true, true, true, true, true, false, true}},
      {2, {true, true, false, true, true, false, true}},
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
    // SwitchPage answers false for a page whose tab is not offered and leaves the window where it
    // was, here on the profile page it opened with.
    EXPECT_EQ(Window()->SwitchPage(kHistoryPage), c.offered[kHistoryPage]);
    EXPECT_EQ(Window()->Page(), c.offered[kHistoryPage] ? kHistoryPage : kProfilePage);
    ClickButton(kCloseButtonId);
    ASSERT_EQ(Own(), -1);
  }
  // The same tab carries another label by card type: for type 1 it reads Buying Details, and the
  // payroll tests find Payroll Details there for an employee.
  ProcTable_Dispatch(kCardWindowKind, StoredCard(1));
  Pump();
  char label[40] = {};
  win::GetWindowText(FindChildWindowById(kFirstPageTab + kSellingPage, Own()), label, sizeof label);
  EXPECT_STREQ(label, "Buying Details");
}

// A new user's employees and personal contacts are people, customers and
// vendors companies; a card not yet named takes its new type's designation,
// and one recorded from the window leaves its designation to the next new
// card of its type.
TEST_F(CardWindowPagesTest, ANewCardStartsWithItsTypesDesignation) {
  const auto shown = [] { return std::string(Window()->FieldText(kDesignationField).c_str()); };
  const auto openNew = [](std::int32_t typeIndex) {
    // The type is passed as -(type + 1), so type 0 becomes -1 and type 3 becomes -4. The added one
    // keeps type 0 apart from a plain 0.
    ProcTable_Dispatch(kCardWindowKind, -(typeIndex + 1));
    Pump();
    ASSERT_NE(Own(), -1);
  };
  const bool person[] = {false, false, true, true};
  for (std::int32_t type = 0; type < 4; ++type) {
    openNew(type);
    EXPECT_EQ(Window()->Copy().individual, person[type]) << "type " << type;
    EXPECT_EQ(shown(), person[type] ? "Individual" : "Company") << "type " << type;
    // Closing without OK records nothing, so these four cards leave no designation behind for the
    // ones opened later.
    ClickButton(kCloseButtonId);
  }
  openNew(0);
  // The card has no name at this point, which is why changing its type also changes the
  // designation.
  ChoosePopupItem(kCardTypeField, 2);
  ASSERT_EQ(Window()->Copy().typeIndex, 2);
  EXPECT_EQ(shown(), "Individual") << "an unnamed card made an employee";
  ChoosePopupItem(kCardTypeField, 0);
  EXPECT_EQ(shown(), "Company") << "and made a customer again";
  // Item 1 is Individual, against the customer's usual Company. Recording the card makes it the
  // starting choice for the next customer, which the last check reads from a newly opened window.
  ChoosePopupItem(kDesignationField, 1);
  ClickField(kCardNameField);
  Type("Lin");
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  openNew(0);
  EXPECT_EQ(shown(), "Individual") << "the customer recorded as a person";
}

TEST_F(CardWindowPagesTest, TheAddressPopUpShowsEachOfTheFiveAddressesInTheSameFields) {
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  // The list opens on the address shown; Home goes to the first.
  const auto chooseAddress = [](int downs) { ChoosePopupItem(kAddressChoiceField, downs); };
  // There is no Tab after this text. The street is still being edited when the address pop-up is
  // clicked, so the switch itself has to put it into address 1 before the fields show address 2.
  ClickField(kStreetField);
  Type("1 Main Street");
  chooseAddress(1);
  // shownAddress counts from 0 while Card_GetAddressText below counts from 1, so 1 here is the
  // address read back with number 2.
  EXPECT_EQ(Window()->Copy().shownAddress, 1);
  EXPECT_EQ(std::string(Window()->FieldText(kStreetField).c_str()), "") << "address 2 is empty";
  ASSERT_EQ(AppWindows[Own()].editFieldId, kStreetField);
  Type("PO Box 9");
  win::headless::PressKey(win::VK_TAB);
  Pump();
  chooseAddress(0);
  EXPECT_EQ(Window()->Copy().shownAddress, 0);
  EXPECT_EQ(std::string(Window()->FieldText(kStreetField).c_str()), "1 Main Street");
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(Card_GetAddressText(card, 1, 1), sys::CString("1 Main Street"));
  EXPECT_EQ(Card_GetAddressText(card, 2, 1), sys::CString("PO Box 9"));
  // Address 3 was not visited and must stay empty, which shows that the two streets went to their
  // own addresses alone.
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
  // The field may have no entry at all in the copy, and at() would throw for a missing key, so
  // count is asked first. Absent and empty both mean that the refused text was not taken.
  EXPECT_EQ(Window()->Copy().texts.count(kEmailField) ? Window()->Copy().texts.at(kEmailField) : "", "");
}

TEST_F(CardWindowPagesTest, TheTaxCodeFieldTakesACodeByItsStartAndOffersTheListOtherwise) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t gst = 0;
  NewRecord(kRecordTypeTaxCode, 0, &gst);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, gst, tax_code::kSize);
  // The link is checked at the end through this record's id, so the code typed in the field has to
  // lead back to it.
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
  // Two backspaces remove the ZZ that the refusal left in the field. The new text gs then matches
  // the start of GST without regard to case, and the copy holds the code as the record spells it.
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
  // The empty second entry stands for the state before the edit, since nothing was stored yet.
  // ContactLog_Record fills in the new entry's id, which the lambda returns so that the entry can
  // be deleted later.
  const auto add = [](std::int32_t owner, std::int32_t date, const char* notes) {
    ContactLogEntry entry;
    entry.card = owner;
    entry.date = date;
    entry.minutes = 15;
    entry.notes = notes;
    EXPECT_TRUE(ContactLog_Record(&entry, ContactLogEntry{}));
    return entry.id;
  };
  // The newer entry is recorded first. If the rows came in the order of recording, reversed, it
  // would be last, so finding it in row 0 shows that the dates decide.
  const std::int32_t later = add(card, DayNumberOf(2026, 3, 9), "Called about the order\nsecond line");
  add(card, DayNumberOf(2026, 2, 1), "First visit");
  // Belongs to the other card and has a date between the two, so it would show up as a third row
  // if the owner were ignored.
  add(other, DayNumberOf(2026, 2, 20), "Someone else");
  std::vector<CardPageRow> rows = CardContactLogRows(card);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells[3], "Called about the order") << "newest first; the first line of the notes";
  EXPECT_EQ(rows[1].cells[3], "First visit");
  EXPECT_EQ(rows[0].cells[1], "0:15") << "time spent as hours:minutes";
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kContactLogPage);
  EXPECT_EQ(Window()->Page(), kContactLogPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, 0) << "the page has no field to edit";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_log.png").c_str()));
  ASSERT_TRUE(BeginUpdate());
  // The rows are built from the log at each call, so the list is asked for again after the
  // deletion; the vector from before would still hold two rows.
  DeleteContactLogEntry(later);
  EndUpdate();
  rows = CardContactLogRows(card);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells[3], "First visit");
}

// With payroll installed, a recorded employee's page 2 shows the payroll
// sub-pages; each value typed or chosen there is stored as it is left, and
// a refused value keeps the edit with the stored value back in it.
class CardWindowPayrollTest : public CardWindowPagesTest {
 protected:
  // PayrollAvailable is raised before a card window opens, since it decides whether an employee is
  // offered the payroll page. SetPayrollYearSetUp goes with it for the tests that store pay
  // values.
  void SetUp() override {
    CardWindowPagesTest::SetUp();
    PayrollAvailable = true;
    InstallPayrollListCases();
    SetPayrollYearSetUp();
  }
  // These are globals that outlive a test. Today's date and the pay run check are set by some of
  // the tests and are put back here, before the base class takes the windows down.
  void TearDown() override {
    PayrollAvailable = false;
    TodayDayNumber = 0;
    SetProcessPayrollWindow(nullptr);
    CardWindowPagesTest::TearDown();
  }
  // Pumps after the key, so a Tab has left its field and stored or refused the value before the
  // next line looks.
  static void Press(win::WORD key) {
    win::headless::PressKey(key);
    Pump();
  }
  static std::string Shown(std::int32_t field) { return Window()->FieldText(field).c_str(); }
  // The type code becomes the record's kind and decides which sub-page lists the category: wages,
  // deductions and so on. The returned id is compared with the employee's links.
  static std::int32_t Category(std::int16_t typeCode, const char* name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypePayrollCategory, typeCode, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kSize);
    PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    EndUpdate();
    return id;
  }
  // Opens a stored employee on the tab that holds the payroll sub-pages and leaves the window on
  // the personal one. The card id is returned so that tests can check the record while the window
  // stays open.
  std::int32_t OpenEmployee() {
    const std::int32_t card = StoredCard(2);
    ProcTable_Dispatch(kCardWindowKind, card);
    Pump();
    ClickButton(kFirstPageTab + kSellingPage);
    return card;
  }
};

// On every page of every card type (each payroll sub-page of a salaried
// and of an hourly employee paid every two weeks, the longest pay period's
// name), each label's text, measured in the label font as it is drawn,
// fits its rectangle, and no rectangle reaches into a field shown.
TEST_F(CardWindowPayrollTest, NoCardLabelReachesPastItsRectangle) {
  // An employee is tried twice, since an hourly one paid every two weeks shows other and longer
  // labels than a salaried one. Pay basis and frequency are stored before the window opens.
  struct Case {
    std::int32_t typeIndex;
    bool hourly;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    const std::int32_t card = StoredCard(c.typeIndex);
    if (c.hourly) {
      ASSERT_TRUE(Employee_SetPayBasis(card, true));
      ASSERT_TRUE(Employee_SetPayFrequency(card, 2));
    }
    ProcTable_Dispatch(kCardWindowKind, card);
    Pump();
    ASSERT_NE(Own(), -1);
    // The pages are collected first and visited afterwards. A sub-page of 0 marks a page without
    // sub-pages; on an employee's payroll page there is one entry for each offered sub-page
    // instead.
    std::vector<std::pair<std::int32_t, std::int32_t>> shown;  // page, sub-page
    for (std::int32_t page = 0; page < kCardPageCount; ++page) {
      if (!TabEnabled(page)) continue;
      if (page == kSellingPage && c.typeIndex == 2) {
        for (const std::int32_t sub : kOfferedSubPages) shown.emplace_back(page, sub);
      } else {
        shown.emplace_back(page, 0);
      }
    }
    for (const auto& [page, sub] : shown) {
      SCOPED_TRACE(testing::Message() << "type " << c.typeIndex << (c.hourly ? " hourly" : "") << " page " << page
                                      << " sub-page " << sub);
      ASSERT_TRUE(Window()->SwitchPage(page));
      if (sub != 0) ASSERT_TRUE(Window()->SwitchSubPage(sub));
      Pump();
      const AppWindowSlot& slot = AppWindows[Own()];
      // Text is measured in the port and style currently set. Without these two calls the width
      // would come from whatever was drawn last, not from the label font.
      SetPort(slot.hwnd);
      SetTextStyle(LabelFont.fontNumber, 0, LabelFont.pointSize);
      for (const CardLabel& label : Window()->ShownLabels()) {
        const std::string text = label.text.c_str();
        EXPECT_LE(TextWidth(text.c_str(), false), label.rect.right - label.rect.left) << '"' << text << '"';
        for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
          win::RECT overlap{};
          // Hidden fields share the window with those of other pages, and fields without a frame
          // may lie beside or under a label, so neither counts. Rectangles that merely touch do
          // not intersect.
          if (IsFieldHidden(i, Own()) || (slot.fields[i].flags & kFieldFramed) == 0) continue;
          EXPECT_FALSE(win::IntersectRect(&overlap, &label.rect, &slot.fields[i].rect))
              << '"' << text << "\" reaches into field " << slot.fields[i].id;
        }
      }
    }
    ClickButton(kCloseButtonId);
    ASSERT_EQ(Own(), -1);
  }
}

// The pop-up choices of the sub-pages (pay basis, frequency, filing
// status) are tried through their services and on the display.
TEST_F(CardWindowPayrollTest, TheWagesSubPageStoresThePayAsEachFieldIsLeft) {
  const std::int32_t card = OpenEmployee();
  ASSERT_EQ(Window()->Page(), kSellingPage);
  char label[40] = {};
  win::GetWindowText(FindChildWindowById(kFirstPageTab + kSellingPage, Own()), label, sizeof label);
  EXPECT_STREQ(label, "Payroll Details");
  EXPECT_EQ(Window()->SubPage(), kPersonalSubPage);
  EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(kTermsRuleField, Own()), Own())) << "a customer's terms";
  // Weekly pay gives the figures below: a week has 7 x 24 = 168 hours, so 169 is one too many.
  Employee_SetPayFrequency(card, 1);
  ClickButton(kFirstSubPageTab + 1);
  ASSERT_EQ(Window()->SubPage(), kWagesSubPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kSalaryField) << "a salaried employee's first field";
  EXPECT_FALSE(IsFieldUsableById(kHourlyRateField, Own()));
  Type("52000");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, card::kSalary), 52000.0);
  // Kept as text before the edit, so that the check after the refusal does not depend on what the
  // default hours are.
  const std::string storedHours = Shown(kPeriodHoursField);
  ClickField(kPeriodHoursField);
  Type("169");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kPeriodHoursField) << "a week has 168 hours";
  EXPECT_EQ(std::string(EditString.c_str()), storedHours) << "the stored hours come back";
  ProgramFailureFlag = 0;
  ClickField(kPeriodHoursField);
  Type("50");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, card::kPeriodHours), 50.0);
  // A salary of 52,000 over 52 weeks is 1000 a week, and over 50 hours that is 20 an hour.
  EXPECT_EQ(Shown(kHourlyRateField), "20.0000");
  // Stored through the service while the window is open, and the fields follow at once. The hours
  // are converted along with the frequency: 50 x 52 / 12 = 216.667.
  ASSERT_TRUE(Employee_SetPayFrequency(card, 4));
  EXPECT_EQ(Shown(kPeriodHoursField), "216.667");
  EXPECT_EQ(Shown(kPayFrequencyField), "Monthly");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_wages.png").c_str()));
}

TEST_F(CardWindowPayrollTest, ACategoryRowsTickLinksTheCategoryToTheEmployee) {
  const std::int32_t overtime = Category(payroll_category::kWages, "Overtime");
  const std::int32_t union_dues = Category(payroll_category::kDeductions, "Union Dues");
  const std::int32_t card = OpenEmployee();
  ClickButton(kFirstSubPageTab + 1);
  // A click on a row turns its link on or off and stores it right away; the employee is read here
  // without OK having been pressed.
  ClickField(kFirstPayrollRowField);
  EXPECT_EQ(Employee_GetCategories(card), std::vector<std::int32_t>{overtime});
  ClickButton(kFirstSubPageTab + 3);
  ASSERT_EQ(Window()->SubPage(), kDeductionsSubPage);
  EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(kSalaryField, Own()), Own()));
  ClickField(kFirstPayrollRowField);
  EXPECT_EQ(Employee_GetCategories(card), (std::vector<std::int32_t>{overtime, union_dues}));
  ClickField(kFirstPayrollRowField + 1);
  EXPECT_EQ(Employee_GetCategories(card).size(), 2u) << "an empty row links nothing";
  // The second click on the same row takes the link off again. The wage linked on the other
  // sub-page stays.
  ClickField(kFirstPayrollRowField);
  EXPECT_EQ(Employee_GetCategories(card), std::vector<std::int32_t>{overtime});
  // Reads the button anew each time, since its text follows the rows: it offers Deselect All once
  // the rows on this sub-page are linked.
  const auto buttonText = [] {
    char text[40] = {};
    win::GetWindowText(FindChildWindowById(kSelectAllButton, Own()), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(buttonText(), "Select All");
  ClickButton(kSelectAllButton);
  EXPECT_EQ(Employee_GetCategories(card), (std::vector<std::int32_t>{overtime, union_dues}));
  EXPECT_EQ(buttonText(), "Deselect All");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_deductions.png").c_str()));
  // Works on the categories of the sub-page shown. The deduction is unlinked, and Overtime, linked
  // on the wages sub-page, remains.
  ClickButton(kSelectAllButton);
  EXPECT_EQ(Employee_GetCategories(card), std::vector<std::int32_t>{overtime});
}

// A deduction has no kind: its long name runs on over the empty kind
// column instead of being cut at its edge.
TEST_F(CardWindowPayrollTest, ACategoryOfNoKindShowsItsWholeName) {
  Category(payroll_category::kDeductions, "Retirement Plan (pre-tax)");
  OpenEmployee();
  ClickButton(kFirstSubPageTab + 3);
  ASSERT_EQ(Window()->SubPage(), kDeductionsSubPage);
  Pump();
  const win::HWND hwnd = AppWindows[Own()].hwnd;
  // Marks the window for painting and paints it now, so the pixels read below belong to the
  // sub-page just shown.
  win::InvalidateRect(hwnd, nullptr, 0);
  win::UpdateWindow(hwnd);
  const win::RECT row = GetFieldRectById(kFirstPayrollRowField, Own());
  // The kind column begins at 9/20 of the row's width. The scan starts 3 pixels to the right of
  // that and stays 2 away from the row's top and bottom, so that lines at the edges are not taken
  // for text.
  const std::int32_t kindLeft = row.left + (row.right - row.left) * 9 / 20;
  std::int32_t inked = 0;
  for (std::int32_t x = kindLeft + 3; x < kindLeft + 40; ++x) {
    for (std::int32_t y = row.top + 2; y < row.bottom - 2; ++y) {
      // The mask keeps the 24 colour bits. Black text is 0 and counts, a white ground is 0xFFFFFF
      // and does not.
      if ((win::headless::GetWindowPixel(hwnd, win::POINT{x, y}) & 0xFFFFFF) < 0x808080) ++inked;
    }
  }
  EXPECT_GT(inked, 0) << "the name's end is drawn over the empty kind column";
  EXPECT_TRUE(win::headless::SaveWindowPNG(hwnd, window_test::PicturePath("card_deduction_long_name.png").c_str()));
}

TEST_F(CardWindowPayrollTest, TheTaxesSubPageEditsTheChosenLevel) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t federal = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &federal);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, federal, payroll_tax::kSize);
  PutFieldText(r, payroll_tax::kName, "Federal Income Tax", payroll_tax::kNameLength);
  // The code is four characters padded with a space and is copied without a terminating zero.
  std::memcpy(r + payroll_tax::kCode, "FED ", 4);
  ReleaseRecord(payroll_tax::kRecordType, federal);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ClickButton(kFirstSubPageTab + 5);
  ASSERT_EQ(Window()->SubPage(), kTaxesSubPage);
  // The test does not set the tax on the employee, yet the first level opens ready for editing at
  // its allowances.
  EXPECT_EQ(AppWindows[Own()].editFieldId, kAllowancesField);
  Type("2");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kExtraWithholdingField);
  Type("15");
  Press(win::VK_TAB);
  // Offsets 256 and 280 are where the first level's allowances and extra withholding are stored on
  // the card, both as doubles.
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, 256), 2.0);
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, 280), 15.0);
  // The second radio button chooses the state level. The employee has no tax there, so the
  // allowances close and the filing status shows a text in place of a choice.
  ClickButton(kFirstLevelRadio + 1);
  EXPECT_FALSE(IsFieldUsableById(kAllowancesField, Own())) << "no state tax chosen";
  EXPECT_EQ(Shown(kFilingStatusField), "(No tax for this level)");
}

TEST_F(CardWindowPayrollTest, APayrollTaxIsTakenByItsCodeAndAnUnknownOneRefused) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t tax = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  PutField<std::int16_t>(r, 20, 1);  // a tax the payroll tax field lists
  PutFieldText(r, payroll_tax::kCode, "FED ", payroll_tax::kCodeLength);
  PutFieldText(r, payroll_tax::kName, "Federal Income Tax", payroll_tax::kNameLength);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ClickField(kResidentTaxField);
  // Typed in lower case, found by its code, and then shown as the stored four characters, with the
  // space at the end.
  Type("fed");
  Press(win::VK_TAB);
  EXPECT_EQ(Card_GetLong(card, card::kTaxRef312), tax);
  EXPECT_EQ(Shown(kResidentTaxField), "FED ");
  ClickField(kResidentTaxField);
  Type("Zzz");
  // A refusal has two sides to check: the edit stays in the field with the old code, and the
  // card's link is untouched.
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kResidentTaxField) << "no such tax: the edit stays";
  EXPECT_EQ(std::string(EditString.c_str()), "FED ") << "with the stored tax back in it";
  EXPECT_EQ(Card_GetLong(card, card::kTaxRef312), tax);
}

TEST_F(CardWindowPayrollTest, APayHistoryAmountPostsItsDifferenceToThePeriod) {
  // With this flag on, a change to the pay history leaves an audit record, which the last check
  // counts.
  SetPreferenceFlag(kPrefAuditTrail, 1);
  DateRec today{};
  // Today becomes 1 February of the year after the company's payroll year field, a date by which
  // the first month has passed.
  today.year = static_cast<std::int16_t>(GetCompanyShort(kCompanyPayrollYearOffset) + 1);
  today.month = 2;
  today.day = 1;
  DateRecToDayNumber(today, &TodayDayNumber);
  const std::int32_t wages = Category(payroll_category::kWages, "Wages");
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(card, wages, true));
  ClickButton(kFirstSubPageTab + 6);
  ASSERT_EQ(Window()->SubPage(), kPayHistorySubPage);
  // The cells follow the linked categories. One is linked, so the second cell has nothing to store
  // into.
  EXPECT_FALSE(IsFieldUsableById(kFirstPayHistoryCell + 1, Own())) << "no second category";
  const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
  ClickField(kFirstPayHistoryCell);
  ASSERT_EQ(AppWindows[Own()].editFieldId, kFirstPayHistoryCell);
  Type("1500");
  Press(win::VK_TAB);
  // Reads one month of the category's history straight from the record, where the months are
  // doubles 8 bytes apart. The value is copied before the record is released, and a missing record
  // counts as 0.
  const auto month = [&](int m) {
    const std::int32_t id = FindPayrollHistoryRecord(card, wages, 0);
    const std::uint8_t* r = id != 0 ? UseRecord(kRecordTypePayrollHistory, id) : nullptr;
    if (r == nullptr) return 0.0;
    const double v = GetField<double>(r, payroll_history::kMonthly + 8 * m);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return v;
  };
  EXPECT_DOUBLE_EQ(month(0), 1500.0) << "the year's amount goes to its first month";
  ClickField(kFirstPayHistoryCell);
  // The second amount replaces the first for the person typing, but what is posted is the
  // difference: 1000 - 1500 = -500, which brings the month from 1500 to 1000 and not to 2500.
  Type("1000");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(month(0), 1000.0);
  EXPECT_EQ(Shown(kFirstPayHistoryCell), "1000.00");
  // One audit record for each of the two amounts typed.
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - audits, 2);
}

// The standard pay sub-page shows a line for each of the employee's
// categories; typed amounts and hours are stored when the person moves to
// another sub-page and with OK, and a salary typed on the wages sub-page
// carries into the base wage line.
TEST_F(CardWindowPayrollTest, TheStandardPayTakesTypedLinesAndFollowsTheSalary) {
  const std::int32_t salary = Category(payroll_category::kWages, "Base Salary");
  const std::int32_t overtime = Category(payroll_category::kWages, "Overtime");
  const std::int32_t dues = Category(payroll_category::kDeductions, "Union Dues");
  ASSERT_TRUE(BeginUpdate());
  std::int32_t job = 0;
  NewRecord(kRecordTypeJob, 20, &job);
  std::strcpy(reinterpret_cast<char*>(UseRecord(kRecordTypeJob, job)) + 788, "J100");
  ReleaseRecord(kRecordTypeJob, job);
  // Names Base Salary in the company record as the category for salaries. The test links just
  // Overtime and Union Dues to the employee, yet the standard pay has three lines; the salary's
  // line comes from here.
  SetCompanyLong(296, 525, salary);
  // Makes the overtime category hourly at one and a half times the rate, so its line takes hours
  // and works out its own amount.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, overtime, payroll_category::kFixedRate);
  PutField<std::uint32_t>(r, payroll_category::kFlags, payroll_category::kHourlyBit);
  PutField<double>(r, payroll_category::kRateMultiplier, 1.5);
  ReleaseRecord(kRecordTypePayrollCategory, overtime);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(card, overtime, true));
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(card, dues, true));
  // Frequency and hours are stored before the salary, because the hourly rate is derived from all
  // three: 52,000 / 52 / 40 = 25.00.
  Employee_SetPayFrequency(card, 1);
  Employee_StorePayValue(card, PayValue::kPeriodHours, 0, 40.0);
  ASSERT_TRUE(Employee_StorePayValue(card, PayValue::kSalary, 0, 52000.0));
  // Rows: hourly wages first, then the salary, then deductions.
  ClickButton(kFirstSubPageTab + 7);
  ASSERT_EQ(Window()->SubPage(), kStandardPaySubPage);
  EXPECT_EQ(Shown(kStandardPayFrequencyField), "Weekly");
  EXPECT_EQ(Shown(kFirstPayLineAmountCell + 1), "1000.00") << "52,000 a year paid weekly";
  // Cell numbers are the first cell plus the row: 0 is overtime, 1 the salary and 2 the dues.
  // Which cells open depends on the category, hours for the hourly wage and an amount for the
  // deduction.
  EXPECT_FALSE(IsFieldUsableById(kFirstPayLineAmountCell, Own())) << "an hourly wage takes hours";
  EXPECT_FALSE(IsFieldUsableById(kFirstPayLineHoursCell + 2, Own())) << "a deduction takes an amount";
  ClickField(kFirstPayLineHoursCell);
  Type("4");
  Press(win::VK_TAB);
  EXPECT_EQ(Shown(kFirstPayLineAmountCell), "150.00") << "4 hours at 1.5 x 25.00";
  ClickField(kFirstPayLineAmountCell + 2);
  Type("-50");
  Press(win::VK_TAB);
  // Up to now the typed lines live in the window alone. The payroll record's id is noted so that
  // leaving the sub-page can be seen to store them.
  EXPECT_TRUE(Window()->PayLinesChanged());
  const std::int32_t before = Card_GetLong(card, card::kPayrollRecord);
  ClickButton(kFirstSubPageTab + 1);
  ASSERT_EQ(Window()->SubPage(), kWagesSubPage);
  EXPECT_NE(Card_GetLong(card, card::kPayrollRecord), before) << "the lines are stored as a new chain";
  ASSERT_EQ(AppWindows[Own()].editFieldId, kSalaryField);
  // 62,400 / 52 = 1200 for the base line. The rate becomes 1200 / 40 = 30, so four overtime hours
  // give 4 x 1.5 x 30 = 180.
  Type("62400");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, card::kSalary), 62400.0);
  ClickButton(kFirstSubPageTab + 7);
  EXPECT_EQ(Shown(kFirstPayLineAmountCell + 1), "1200.00") << "the base line follows the salary";
  EXPECT_EQ(Shown(kFirstPayLineAmountCell), "180.00") << "and so do the hours of another wage";
  EXPECT_EQ(Shown(kFirstPayLineAmountCell + 2), "-50.00") << "the deduction typed is kept";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_standard_pay.png").c_str()));
  // This change is made after the lines were last stored and is left unsaved until OK, so the
  // check after closing shows that OK stores it.
  ClickField(kFirstPayLineAmountCell + 2);
  Type("30");
  Press(win::VK_TAB);
  ASSERT_EQ(AppWindows[Own()].editFieldId, kFirstPayLineJobCell + 2) << "a line's job follows its amount";
  Type("J100");
  Press(win::VK_TAB);
  EXPECT_EQ(Shown(kFirstPayLineJobCell + 2), "J100");
  ClickButton(kOkButtonId);
  Pump();
  TransactionLine* lines = nullptr;
  ASSERT_TRUE(BeginUpdate());
  // Builds the lines again from what the card has stored, since the window and its own lines are
  // gone. The array belongs to the caller and is freed at the end with FreeTransaction, which also
  // wants a header, here null.
  StandardPay_Rebuild(card, Card_GetLong(card, card::kPayrollRecord), &lines, false);
  EndUpdate();
  ASSERT_EQ(LineCount(lines), 3);
  // A positive amount is kept as a debit and a negative one as a credit, so replacing -50 by 30
  // must also clear the credit.
  EXPECT_DOUBLE_EQ(lines[2].debit, 30.0) << "OK stores the last change";
  EXPECT_DOUBLE_EQ(lines[2].credit, 0.0);
  EXPECT_EQ(lines[2].job, job);
  EXPECT_DOUBLE_EQ(lines[0].quantity, 4.0);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

// The payroll rows scroll: of fifteen deductions the thirteenth comes into
// view by the wheel or the scroll bar and is linked by a click on its row;
// on the standard pay its line takes an amount and a job, and a cell being
// edited while the rows scroll stores its text on its own line.
TEST_F(CardWindowPayrollTest, RowsPastTheTwelfthScrollIntoViewAndTakeTheirLinksAndLines) {
  std::vector<std::int32_t> dues;
  for (int k = 1; k <= 15; ++k) {
    // The numbers are padded to two digits so that sorting by name gives the order of creation:
    // Dues 10 would otherwise come before Dues 2. Hence dues[12] is the thirteenth row.
    const std::string name = std::string("Dues ") + (k < 10 ? "0" : "") + std::to_string(k);
    dues.push_back(Category(payroll_category::kDeductions, name.c_str()));
  }
  ASSERT_TRUE(BeginUpdate());
  std::int32_t job = 0;
  NewRecord(kRecordTypeJob, 20, &job);
  std::strcpy(reinterpret_cast<char*>(UseRecord(kRecordTypeJob, job)) + 788, "J100");
  ReleaseRecord(kRecordTypeJob, job);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ClickButton(kFirstSubPageTab + 3);
  ASSERT_EQ(Window()->SubPage(), kDeductionsSubPage);
  win::HWND bar = FindChildWindowById(kControlIdBase + kPayrollRowsList, Own());
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(win::IsWindowVisible(bar), 0);
  EXPECT_NE(win::IsWindowEnabled(bar), 0);
  const auto rowPoint = [](std::int32_t field) {
    win::RECT r = GetFieldRectById(field, Own());
    ClientRectToScreen(AppWindows[Own()].hwnd, &r);
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // Positive notches move down the list. A notch is 120 units, and turning the wheel towards the
  // person is negative, hence the reversed sign. The pointer is placed over the middle rows first,
  // and each notch is pumped by itself.
  const auto wheel = [&rowPoint](int notches) {
    win::headless::InjectMouseMove(rowPoint(kFirstPayrollRowField + 5));
    for (int k = 0; k < std::abs(notches); ++k) {
      win::headless::InjectWheel(notches < 0 ? 120 : -120);
      Pump();
    }
  };
  int low = 0, high = 0;
  win::GetScrollRange(bar, win::SB_CTL, &low, &high);
  EXPECT_EQ(high - low, 3) << "fifteen rows, twelve shown";
  wheel(1);
  EXPECT_EQ(Window()->FirstPayrollRow(), 1);
  // One row down already, four more would make 5; the first row stops at 3, where the fifteenth is
  // the last one shown.
  wheel(4);
  EXPECT_EQ(Window()->FirstPayrollRow(), 3) << "no further than the last row";
  EXPECT_EQ(win::GetScrollPos(bar, win::SB_CTL), 3);
  // Cell 9 with the first row at 3 is row 12 counting from 0, the thirteenth deduction.
  ClickField(kFirstPayrollRowField + 9);
  EXPECT_EQ(Employee_GetCategories(card), std::vector<std::int32_t>{dues[12]}) << "the thirteenth row";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd,
                                           window_test::PicturePath("card_deductions_scrolled.png").c_str()));
  // Links the rows outside the visible twelve as well, so the count must reach fifteen.
  ClickButton(kSelectAllButton);
  ASSERT_EQ(Employee_GetCategories(card).size(), dues.size());

  ClickButton(kFirstSubPageTab + 7);
  ASSERT_EQ(Window()->SubPage(), kStandardPaySubPage);
  EXPECT_EQ(Window()->FirstPayrollRow(), 0) << "another sub-page starts at its first row";
  // Finds a line by its category, so the checks do not depend on its position. The pointer leads
  // into the window's own lines, so the lambda is called again for each check rather than keeping
  // its result.
  const auto line = [](std::int32_t category) -> const TransactionLine* {
    const TransactionLine* lines = Window()->PayLines();
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      if (lines[i].payrollCategory == category) return &lines[i];
    }
    return nullptr;
  };
  wheel(3);
  ASSERT_EQ(Window()->FirstPayrollRow(), 3);
  ClickField(kFirstPayLineAmountCell + 9);
  // A negative deduction is stored as a credit, so -13 is read back as a credit of 13.
  Type("-13");
  Press(win::VK_TAB);
  ASSERT_EQ(AppWindows[Own()].editFieldId, kFirstPayLineJobCell + 9);
  Type("J100");
  Press(win::VK_TAB);
  ASSERT_NE(line(dues[12]), nullptr);
  EXPECT_DOUBLE_EQ(line(dues[12])->credit, 13.0);
  EXPECT_EQ(line(dues[12])->job, job);
  EXPECT_EQ(Shown(kFirstPayLineJobCell + 9), "J100");
  // Typed into the fourteenth line's amount, then scrolled back a row.
  ClickField(kFirstPayLineAmountCell + 10);
  // Goes to the end of the cell and deletes more characters than it holds, so that 7 is the whole
  // text whether or not the click selected it.
  Press(win::VK_END);
  for (int k = 0; k < 10; ++k) Press(win::VK_BACK);
  Type("7");
  wheel(-1);
  EXPECT_EQ(Window()->FirstPayrollRow(), 2);
  EXPECT_DOUBLE_EQ(line(dues[13])->debit, 7.0);
  EXPECT_DOUBLE_EQ(line(dues[12])->credit, 13.0) << "the row above keeps its amount";
  EXPECT_EQ(AppWindows[Own()].editFieldId, kFirstPayLineAmountCell + 11) << "the edit goes with its row";
  EXPECT_EQ(Shown(kFirstPayLineAmountCell + 11), "7.00");
}

// A standard pay stored anew while the sub-page shows it (here after a
// payroll tax change) is shown again.
TEST_F(CardWindowPayrollTest, AStandardPayStoredElsewhereIsShownAgain) {
  const std::int32_t dues = Category(payroll_category::kDeductions, "Union Dues");
  ASSERT_TRUE(BeginUpdate());
  std::int32_t tax = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
  // The tax needs no more than a code here; it serves to make the later tax change a real one.
  std::memcpy(UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize) + payroll_tax::kCode, "FED ", 4);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(card, dues, true));
  ClickButton(kFirstSubPageTab + 7);
  ASSERT_EQ(Shown(kFirstPayLineAmountCell), "0.00");
  TransactionLine* lines = nullptr;
  ASSERT_TRUE(BeginUpdate());
  // Works on a separate copy of the stored lines, changed and saved behind the window's back. The
  // window still holds its own lines with 0.00 until it is told to show them again.
  StandardPay_Rebuild(card, Card_GetLong(card, card::kPayrollRecord), &lines, false);
  EndUpdate();
  lines[0].debit = 12.5;
  CardInfo_SaveStandardPay(card, lines, 0);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  // This change is what makes the sub-page load the standard pay anew. The amount is read after a
  // pump, when the notice has been handled.
  ASSERT_TRUE(Employee_SetTaxReference(card, true, tax));
  Pump();
  EXPECT_EQ(Shown(kFirstPayLineAmountCell), "12.50");
}

// The standard pay's category is typed by name while categories are
// tracked, waits in the window with the lines and is stored with them.
TEST_F(CardWindowPayrollTest, TheStandardPaysCategoryIsTypedByNameAndStoredWithTheLines) {
  const std::int32_t dues = Category(payroll_category::kDeductions, "Union Dues");
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(CardInfo_CheckPayrollCategory(card, dues, true));
  ClickButton(kFirstSubPageTab + 7);
  ASSERT_EQ(Window()->SubPage(), kStandardPaySubPage);
  EXPECT_TRUE(IsFieldHiddenById(kStandardPayCategoryField, Own())) << "categories are not tracked";
  EXPECT_TRUE(IsFieldHiddenById(kStandardPayCategoryArrow, Own()));
  // Tracking is turned on while the window is open. Going to another sub-page and back lays the
  // fields out again, and the category and its arrow then appear.
  SetCategoryTracking(true);
  const std::int32_t east = CreateCategoryNamed("East");
  ASSERT_NE(east, 0);
  ClickButton(kFirstSubPageTab + 1);
  ClickButton(kFirstSubPageTab + 7);
  ASSERT_FALSE(IsFieldHiddenById(kStandardPayCategoryField, Own()));
  EXPECT_EQ(AppWindows[Own()].editFieldId, kStandardPayCategoryField) << "the sub-page opens on the category";
  EXPECT_TRUE(IsFieldUsableById(kStandardPayCategoryArrow, Own()));
  ClickField(kStandardPayCategoryField);
  Type("Nowhere");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kStandardPayCategoryField) << "no such category: the edit stays";
  EXPECT_EQ(Shown(kStandardPayCategoryField), "") << "and none is taken";
  ClickField(kStandardPayCategoryField);
  // Found without regard to case and shown in the spelling the category was created with.
  Type("east");
  Press(win::VK_TAB);
  EXPECT_NE(AppWindows[Own()].editFieldId, kStandardPayCategoryField);
  EXPECT_EQ(Shown(kStandardPayCategoryField), "East");
  EXPECT_TRUE(Window()->PayLinesChanged()) << "the category is stored with the lines";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd,
                                          window_test::PicturePath("card_standard_pay_category.png").c_str()));
  ClickButton(kOkButtonId);
  Pump();
  // Read from the payroll record the card points to after OK, not from the card itself, since the
  // category is stored together with the lines.
  EXPECT_EQ(PayrollRecord_GetCategory(Card_GetLong(card, card::kPayrollRecord)), east);
}

TEST_F(CardWindowPayrollTest, HistoryAmountsAreTypedForMonthsThatHaveBegun) {
  DateRec today{};
  // Sets today to 15 June of the fiscal year, so last year's months are over and next year's are
  // still to come.
  today.year = GetCurrentFiscalYear();
  today.month = 6;
  today.day = 15;
  DateRecToDayNumber(today, &TodayDayNumber);
  const std::int32_t card = StoredCard(0);
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kHistoryPage);
  ASSERT_EQ(Window()->Page(), kHistoryPage);
  EXPECT_FALSE(IsFieldUsableById(kCurrentYearTotalField, Own()));
  // The second year's months have consecutive field ids that begin right after the current year's
  // total. The name fits the year shown at first; the year buttons change which year these same
  // fields stand for.
  const std::int32_t firstOfLastYear = kCurrentYearTotalField + 1;
  ASSERT_TRUE(IsFieldUsableById(firstOfLastYear, Own())) << "every month of last year is over";
  ClickField(firstOfLastYear);
  Type("150");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, firstOfLastYear + 1);
  Type("-20.5");
  Press(win::VK_TAB);
  const auto lastYear = static_cast<std::int16_t>(GetCurrentFiscalYear() - 1);
  EXPECT_DOUBLE_EQ(CardHistoryAmount(card, lastYear, 0), 150.0);
  EXPECT_DOUBLE_EQ(CardHistoryAmount(card, lastYear, 1), -20.5);
  // 150 - 20.5 = 129.50.
  EXPECT_EQ(Shown(kSecondYearTotalField), "129.50");
  ClickField(firstOfLastYear);
  // Tab after the first zero moves the edit to the second month, which is why the second zero
  // needs no click. With both amounts gone the year's record is deleted, not kept with zeros.
  Type("0");
  Press(win::VK_TAB);
  Type("0");
  Press(win::VK_TAB);
  EXPECT_EQ(FindCardHistory(card, lastYear), 0) << "a year back at nothing keeps no record";
  // The second year starts at last year, so four clicks reach five years back and the other two
  // must do nothing.
  for (int i = 0; i < 6; ++i) ClickButton(kEarlierYearButton);
  EXPECT_EQ(Window()->SecondYear(), GetCurrentFiscalYear() - 5) << "no further back than five years";
  ClickField(firstOfLastYear);
  Type("75");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(CardHistoryAmount(card, static_cast<std::int16_t>(GetCurrentFiscalYear() - 5), 0), 75.0);
  // From five years back to next year is six steps; the seventh click must do nothing.
  for (int i = 0; i < 7; ++i) ClickButton(kLaterYearButton);
  EXPECT_EQ(Window()->SecondYear(), GetCurrentFiscalYear() + 1) << "no further on than the next year";
  EXPECT_FALSE(IsFieldUsableById(firstOfLastYear, Own())) << "next year's months have not begun";
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_history.png").c_str()));
}

}  // namespace
}  // namespace datatest

namespace datatest {
namespace {

// An employee's personal details and pay details typed as a person would:
// a birth date not yet past is dropped, an e-mail address without an at
// sign and a routing number short of nine characters are refused.
TEST_F(CardWindowPayrollTest, PersonalAndPayDetailsAreStoredAsEachFieldIsLeft) {
  // Fixes today so that 2450000 and 2460000 lie in the past and 2460300, typed later as a birth
  // date, lies ahead.
  TodayDayNumber = 2460200;
  const std::int32_t card = OpenEmployee();
  ASSERT_EQ(Window()->SubPage(), kPersonalSubPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kEmployeeBirthField);
  // The date is typed in the form FormatDate gives, so the test does not depend on the date order
  // in use.
  Type(FormatDate(2450000, 0).c_str());
  Press(win::VK_TAB);
  Type(FormatDate(2460000, 0).c_str());
  Press(win::VK_TAB);
  Press(win::VK_TAB);  // no termination date
  EXPECT_EQ(AppWindows[Own()].editFieldId, kTaxIdField);
  Type("123-45-6789");
  Press(win::VK_TAB);
  EXPECT_EQ(std::string(Card_GetTextItem(card, 7).c_str()), "123-45-6789");
  EXPECT_EQ(Card_GetLong(card, card::kDate324), 2450000);
  EXPECT_EQ(Card_GetLong(card, card::kDate328), 2460000);
  ClickField(kEmployeeBirthField);
  Type(FormatDate(2460300, 0).c_str());
  Press(win::VK_TAB);
  // A date ahead of today is not stored, and the field's earlier date stays on the card. This
  // differs from the e-mail address below, where the edit is kept in the field.
  EXPECT_EQ(Card_GetLong(card, card::kDate324), 2450000) << "a birth date after today is dropped";
  ClickField(kDeliveryEmailField);
  Type("slips.example.com");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kDeliveryEmailField);
  ProgramFailureFlag = 0;
  ClickField(kDeliveryEmailField);
  Type("slips@example.com");
  Press(win::VK_TAB);
  EXPECT_EQ(Shown(kDeliveryEmailField), "slips@example.com");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_personal.png").c_str()));

  // Electronic payment is chosen before the page is opened, since the bank account fields belong
  // to that kind of payment.
  ASSERT_TRUE(Employee_SetPaymentKind(card, kElectronicPay));
  ClickButton(kFirstPageTab + kPaymentPage);
  ASSERT_EQ(Window()->Page(), kPaymentPage);
  char label[40] = {};
  win::GetWindowText(FindChildWindowById(kFirstPageTab + kPaymentPage, Own()), label, sizeof label);
  EXPECT_STREQ(label, "Pay Details");
  EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(kPaymentMethodField, Own()), Own())) << "a customer's method";
  EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(194, Own()), Own())) << "one account so far";
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kPaymentDetailsButton, Own())));
  // The first account's fields run on from here: 187 is the routing number, 188 the account
  // number, and Tab from there leads to the name. The second account has 194 and 195 for its two
  // numbers.
  EXPECT_EQ(AppWindows[Own()].editFieldId, 187);
  Type("12345678");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, 187) << "a routing number has nine characters";
  ProgramFailureFlag = 0;
  ClickField(187);
  Type("123456789");
  Press(win::VK_TAB);
  EXPECT_EQ(AppWindows[Own()].editFieldId, 188);
  Type("556677");
  Press(win::VK_TAB);
  Type("Pat Jones");
  Press(win::VK_TAB);
  EXPECT_EQ(std::string(Employee_GetBankItem(card, 0, BankItem::kRouting).c_str()), "123456789");
  EXPECT_EQ(std::string(Employee_GetBankItem(card, 0, BankItem::kNumber).c_str()), "556677");
  EXPECT_EQ(std::string(Employee_GetBankItem(card, 0, BankItem::kName).c_str()), "Pat Jones");
  ASSERT_TRUE(Employee_StoreBankCount(card, 2));
  // The count was stored through the service, so the page is left and opened again to lay out the
  // second account's fields.
  ClickButton(kFirstPageTab + kProfilePage);
  ClickButton(kFirstPageTab + kPaymentPage);
  ASSERT_NE(Own(), -1);
  EXPECT_FALSE(IsFieldHidden(FindFieldIndexById(194, Own()), Own()));
  ClickField(195);
  Type("8899");
  Press(win::VK_TAB);
  // Accounts are numbered from 0, so 1 is the second one.
  EXPECT_EQ(std::string(Employee_GetBankItem(card, 1, BankItem::kNumber).c_str()), "8899");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_pay_details.png").c_str()));
}

// The card window with the lookup lists its fields and arrows open.
class CardWindowLookupTest : public CardWindowPayrollTest {
 protected:
  // Adds the lookup lists to the payroll fixture: their window kind is registered, and a switch
  // lets them open on the headless display. TearDown turns that switch off again before the
  // windows go.
  void SetUp() override {
    CardWindowPayrollTest::SetUp();
    RegisterLookupListProcedures();
    ShowLookupListsOnDisplayList(true);
  }
  void TearDown() override {
    ShowLookupListsOnDisplayList(false);
    CardWindowPayrollTest::TearDown();
  }
  static std::int32_t ListSlot() { return FindWindowNumberOfKind(kLookupListKind); }
  static LookupListWindow* List() {
    return ListSlot() < 0 ? nullptr : static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  }
  // Calls the list's handler directly instead of clicking. The handler works on the current
  // window, so CurrentWindow has to name the list first; the pump then lets the list close and its
  // choice reach the card window.
  static void ClickListButton(std::int32_t id) {
    CurrentWindow = ListSlot();
    List()->OnItemHit(win::GetDlgItem(AppWindows[ListSlot()].hwnd, id));
    Pump();
  }
  // Forty backspaces empty the field whatever it holds, provided its text is shorter than that. An
  // empty text therefore amounts to clearing the field and leaving it, which the last step of the
  // classification test uses.
  static void Retype(std::int32_t field, const std::string& text) {
    ClickField(field);
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    Type(text);
    Press(win::VK_TAB);
  }
};

// An employee's classification is typed by name on the personal sub-page
// or chosen from the list its arrow opens; a name no classification has
// opens the list, whose Create makes it; an emptied field takes it off.
// The card keeps the one given, and the window shows it when it opens on
// the card again.
TEST_F(CardWindowLookupTest, AnEmployeesClassificationIsTypedChosenOrMadeAndKept) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t office = NamedList_Create("Office Staff");
  const std::int32_t warehouse = NamedList_Create("Warehouse");
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  ASSERT_EQ(Window()->SubPage(), kPersonalSubPage);
  ASSERT_FALSE(IsFieldHiddenById(kClassificationField, Own()));
  EXPECT_TRUE(IsFieldUsableById(kClassificationArrow, Own()));
  EXPECT_EQ(Shown(kClassificationField), "");
  Retype(kClassificationField, "warehouse");
  EXPECT_EQ(Employee_GetClassification(card), warehouse);
  EXPECT_EQ(Shown(kClassificationField), "Warehouse");

  ClickField(kClassificationArrow);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kClassificationField);
  ASSERT_NE(List(), nullptr) << "the arrow opens the classifications";
  EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), kClassificationsList);
  // The list has to be the current window before a record is selected in it. The selection alone
  // changes nothing on the card; the Use button below passes it on.
  CurrentWindow = ListSlot();
  ASSERT_TRUE(List()->SelectRecord(office));
  ClickListButton(kLookupUseButton);
  EXPECT_EQ(ListSlot(), -1);
  EXPECT_EQ(Employee_GetClassification(card), office);
  EXPECT_EQ(Shown(kClassificationField), "Office Staff");

  Retype(kClassificationField, "Seasonal Crew");
  ASSERT_NE(List(), nullptr) << "no such classification: its list";
  // The typed name is held back while the list is open. The employee keeps Office Staff until
  // Create makes the new classification and hands it over.
  EXPECT_EQ(Employee_GetClassification(card), office) << "nothing taken yet";
  EXPECT_TRUE(win::IsWindowVisible(win::GetDlgItem(AppWindows[ListSlot()].hwnd, kLookupCreateButton)));
  ClickListButton(kLookupCreateButton);
  const std::int32_t seasonal = NamedList_FindByName("Seasonal Crew");
  ASSERT_NE(seasonal, 0);
  EXPECT_EQ(ListSlot(), -1);
  EXPECT_EQ(Employee_GetClassification(card), seasonal);
  EXPECT_EQ(Shown(kClassificationField), "Seasonal Crew");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd,
                                          window_test::PicturePath("card_classification.png").c_str()));
  ClickButton(kOkButtonId);
  ASSERT_EQ(Own(), -1);
  EXPECT_EQ(Employee_GetClassification(card), seasonal);

  // Opens the card a second time to show that the name comes from the stored card and not from
  // what the closed window still held.
  ProcTable_Dispatch(kCardWindowKind, card);
  Pump();
  ClickButton(kFirstPageTab + kSellingPage);
  EXPECT_EQ(Shown(kClassificationField), "Seasonal Crew");
  Retype(kClassificationField, "");
  EXPECT_EQ(Employee_GetClassification(card), 0);
  EXPECT_EQ(Shown(kClassificationField), "");
  // After the windows and lists have come and gone no file lock may be left held.
  EXPECT_FALSE(IsFileLocked());
}

// While a pay run holds the employee, a typed pay value is told off and the
// stored one comes back; once the run lets go, it is stored.
TEST_F(CardWindowPayrollTest, APayRunHoldingTheEmployeeKeepsItsPayValues) {
  const std::int32_t card = OpenEmployee();
  // Static so that the lambda can read it without a capture. The card id is assigned in a separate
  // statement because an initializer would run on the first pass alone.
  static std::int32_t held = 0;
  held = card;
  SetProcessPayrollWindow([](std::int32_t c) { return c == held; });
  ClickButton(kFirstSubPageTab + 1);
  ASSERT_EQ(AppWindows[Own()].editFieldId, kSalaryField);
  const std::string stored = Shown(kSalaryField);
  alertsShown.clear();
  Type("52000");
  Press(win::VK_TAB);
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kSalaryField) << "the edit stays";
  EXPECT_EQ(std::string(EditString.c_str()), stored) << "with the stored salary back in it";
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, card::kSalary), 0.0);
  ProgramFailureFlag = 0;
  SetProcessPayrollWindow(nullptr);
  // Goes to another field and back, so that the salary is selected as a whole and the typed number
  // replaces it.
  ClickField(kPeriodHoursField);
  ClickField(kSalaryField);
  Type("52000");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetDouble(card, card::kSalary), 52000.0);
}

// The first account's share of pay is shown once a second account is
// counted: a percentage over 100 is refused, an amount is not limited, and
// a share that becomes a percentage over 100 keeps the card from being
// recorded until it is mended.
TEST_F(CardWindowPayrollTest, TheSharesOfPayOfTheBankAccounts) {
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(Employee_SetPaymentKind(card, kElectronicPay));
  // Both accounts are complete: only their shares are tried here.
  const auto completeAccount = [card](std::int32_t account) {
    ASSERT_TRUE(Employee_StoreBankItem(card, account, BankItem::kRouting, "021000021"));
    ASSERT_TRUE(Employee_StoreBankItem(card, account, BankItem::kNumber, account == 0 ? "1001" : "1002"));
  };
  // The first account is completed while it is the only one; the second is completed after the
  // count has gone up to two.
  completeAccount(0);
  ClickButton(kFirstPageTab + kPaymentPage);
  const auto hidden = [](std::int32_t field) { return IsFieldHidden(FindFieldIndexById(field, Own()), Own()); };
  EXPECT_TRUE(hidden(kFirstShareField)) << "one account takes all the pay";
  ASSERT_TRUE(Employee_StoreBankCount(card, 2));
  completeAccount(1);
  ClickButton(kFirstPageTab + kProfilePage);
  ClickButton(kFirstPageTab + kPaymentPage);
  EXPECT_FALSE(hidden(kFirstShareField));
  EXPECT_FALSE(hidden(kFirstShareKindField));
  EXPECT_TRUE(hidden(kSecondShareField)) << "the last account takes the rest";
  EXPECT_EQ(Shown(kFirstShareKindField), "Percent");
  // The cases build on each other: 60 is stored, 150 is refused and leaves 60, and 100 shows that
  // the limit itself is allowed.
  struct Case {
    const char* typed;
    double stored;
    bool refused;
  } cases[] = {{"60", 60.0, false}, {"150", 60.0, true}, {"100", 100.0, false}};
  for (const Case& c : cases) {
    ClickField(187);  // a click on the field in edit would not select its text
    ClickField(kFirstShareField);
    alertsShown.clear();
    Type(c.typed);
    Press(win::VK_TAB);
    EXPECT_DOUBLE_EQ(Card_GetPaymentSplit(card, 0), c.stored) << c.typed;
    EXPECT_EQ(!alertsShown.empty(), c.refused) << c.typed;
    ProgramFailureFlag = 0;
  }
  // The kind's pop-up is tried on the display; here its choice is stored.
  const auto chooseKind = [card](std::int16_t kind) {
    // Kind 0 is a percentage and 1 an amount. Leaving the page and returning makes it show the
    // stored kind.
    ASSERT_TRUE(Employee_SetSplitKind(card, 0, kind));
    ClickButton(kFirstPageTab + kProfilePage);
    ClickButton(kFirstPageTab + kPaymentPage);
  };
  chooseKind(1);
  ASSERT_EQ(Card_GetPaymentSplitKind(card, 0), 1);
  EXPECT_EQ(Shown(kFirstShareKindField), "Amount");
  ClickField(kFirstShareField);
  Type("1500");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetPaymentSplit(card, 0), 1500.0) << "an amount is not limited";
  // Changing the kind leaves the number as it is, so 1500 becomes a percentage without having been
  // typed as one. The field's own check does not see it, and OK has to.
  chooseKind(0);
  alertsShown.clear();
  ClickButton(kOkButtonId);
  ASSERT_NE(Own(), -1) << "1500 percent keeps the card from being recorded";
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kFirstShareField);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("card_pay_shares.png").c_str()));
  // Field 189 comes just before the share in the tab order, so Tab enters the share with its text
  // selected and 40 replaces 1500.
  ClickField(189);
  Press(win::VK_TAB);
  ASSERT_EQ(AppWindows[Own()].editFieldId, kFirstShareField);
  Type("40");
  Press(win::VK_TAB);
  EXPECT_DOUBLE_EQ(Card_GetPaymentSplit(card, 0), 40.0);
  alertsShown.clear();
  ClickButton(kOkButtonId);
  EXPECT_EQ(alertsShown.size(), 0u) << (alertsShown.empty() ? 0 : alertsShown[0]);
  EXPECT_EQ(Own(), -1);
}

// Each counted account needs its routing and account numbers before the
// card is recorded; OK goes to the first that is missing. What is typed on
// the page is what the paycheck deposit reads.
TEST_F(CardWindowPayrollTest, EachBankAccountNeedsItsNumbersBeforeTheCardIsRecorded) {
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(Employee_SetPaymentKind(card, kElectronicPay));
  ASSERT_TRUE(Employee_StoreBankCount(card, 2));
  ClickButton(kFirstPageTab + kPaymentPage);
  // Each step mends what the one before it reported. The order is the first account's routing and
  // account number, then the second's, and the fourth step leaves nothing missing.
  struct Step {
    std::int32_t expected;  // the field OK goes to
    std::int32_t field;     // where the missing text is then typed
    const char* typed;
  } steps[] = {{187, 187, "021000021"}, {188, 188, "55501"}, {194, 194, "011000015"}, {195, 195, "55502"}};
  for (const Step& step : steps) {
    alertsShown.clear();
    ClickButton(kOkButtonId);
    ASSERT_NE(Own(), -1) << step.expected;
    EXPECT_EQ(alertsShown.size(), 1u) << step.expected;
    EXPECT_EQ(Window()->Page(), kPaymentPage);
    EXPECT_EQ(AppWindows[Own()].editFieldId, step.expected);
    ProgramFailureFlag = 0;
    ClickField(step.field);
    Type(step.typed);
    Press(win::VK_TAB);
  }
  // Reads the account the way the paycheck deposit does. The routing number typed in field 187
  // arrives as branchCode there.
  BankDetails details(0);
  ASSERT_EQ(details.LoadFromCard(card, 0), 1);
  EXPECT_EQ(details.entries[0].branchCode, "021000021");
  EXPECT_EQ(details.entries[0].accountNumber, "55501");
  alertsShown.clear();
  ClickButton(kOkButtonId);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(Own(), -1);
}

TEST_F(CardWindowPayrollTest, EmailedPaySlipsNeedAnAddressBeforeTheCardIsRecorded) {
  const std::int32_t card = OpenEmployee();
  ASSERT_TRUE(Employee_SetDelivery(card, 1));
  ASSERT_TRUE(Employee_GetDeliveryEmail(card).IsEmpty()) << "the card has no e-mail address to take";
  // Moves to another page first, so that OK must bring back the right page and sub-page as well as
  // put the edit in the empty field.
  ClickButton(kFirstPageTab + kProfilePage);
  alertsShown.clear();
  ClickButton(kOkButtonId);
  ASSERT_NE(Own(), -1);
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(Window()->Page(), kSellingPage);
  EXPECT_EQ(Window()->SubPage(), kPersonalSubPage);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kDeliveryEmailField);
  Type("pat@example.com");
  Press(win::VK_TAB);
  ClickButton(kOkButtonId);
  EXPECT_EQ(Own(), -1);
}

// A state tax typed on the personal sub-page brings its state's new
// unemployment category, and says so once the change is stored.
// The state tax is typed where the card says "State Tax": the state level
// then finds it with its filing statuses, and the tax that the level,
// withholding and the allowance format read is the one typed there.
TEST_F(CardWindowPayrollTest, TheTaxTypedUnderTheStateTaxLabelIsTheStateLevelsTax) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t tax = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  PutField<std::int16_t>(r, payroll_tax::kMayBeFirst, 1);
  PutField<std::int16_t>(r, payroll_tax::kMayBeSecond, 1);
  // The value is 1 + 8 = 9: bit 0 is set and the list number 2 sits in the bits from bit 2 up.
  PutField<std::uint32_t>(r, payroll_tax::kFlags, 1u | 2u << 2);  // a state tax of list 2: S, M, H
  PutFieldText(r, payroll_tax::kCode, "OR  ", payroll_tax::kCodeLength);
  PutFieldText(r, payroll_tax::kName, "OR  ", payroll_tax::kNameLength);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  std::int32_t labelled = 0;
  // Looks for the field by the label the person reads, not by its name in the code. If the label
  // moved to the other field, the test would type there and the level below would still have to
  // find the tax.
  for (const std::int32_t field : {kResidentTaxField, kWorkTaxField}) {
    if (std::string(CardWindow::PayrollFieldLabel(field).c_str()) == "State Tax") labelled = field;
  }
  ASSERT_NE(labelled, 0) << "a field is labelled State Tax";
  ClickField(labelled);
  Type("OR");
  Press(win::VK_TAB);
  // Level 1 is the state level, the same one the second radio button shows.
  EXPECT_EQ(Card_GetEmployeeTaxRecord(card, 1), tax);
  ClickButton(kFirstSubPageTab + 5);
  ClickButton(kFirstLevelRadio + 1);
  EXPECT_EQ(Shown(kFilingStatusField), "Single");
  EXPECT_TRUE(IsFieldUsableById(kAllowancesField, Own()));
}

TEST_F(CardWindowPayrollTest, AStateTaxTypedMakesItsStatesCategory) {
  ASSERT_TRUE(BeginUpdate());
  // Three records work together: the tax that is typed, the unemployment tax with the code NYUI,
  // and the state record NY that keeps the link to its category.
  std::int32_t tax = 0, unemployment = 0, state = 0;
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &tax);
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
  PutField<std::int16_t>(r, 22, 1);  // a tax the state tax field lists
  PutFieldText(r, payroll_tax::kName, "NY Income Tax", payroll_tax::kNameLength);
  std::memcpy(r + payroll_tax::kCode, "NY  ", 4);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindTax, &unemployment);
  r = UseRecordAtLeast(payroll_tax::kRecordType, unemployment, payroll_tax::kSize);
  PutFieldText(r, payroll_tax::kName, "NY Unemployment", payroll_tax::kNameLength);
  std::memcpy(r + payroll_tax::kCode, "NYUI", 4);
  ReleaseRecord(payroll_tax::kRecordType, unemployment);
  NewRecord(payroll_tax::kRecordType, payroll_tax::kKindState, &state);
  r = UseRecordAtLeast(payroll_tax::kRecordType, state, payroll_tax::kSize);
  PutFieldText(r, payroll_tax::kCode, "NY", payroll_tax::kCodeLength);
  ReleaseRecord(payroll_tax::kRecordType, state);
  EndUpdate();
  const std::int32_t card = OpenEmployee();
  alertsShown.clear();
  ClickField(kWorkTaxField);
  Type("NY");
  Press(win::VK_TAB);
  EXPECT_EQ(Card_GetLong(card, card::kTaxRef308), tax);
  // The category is fetched through the state record and must be the last of the employee's links,
  // so it was both made and linked by typing the tax.
  const std::int32_t made = StateRecord_GetCategory(state, true);
  ASSERT_NE(made, 0);
  EXPECT_EQ(Employee_GetCategories(card).back(), made);
  EXPECT_EQ(alertsShown.size(), 1u) << "the new category is told of";
}

}  // namespace
}  // namespace datatest
