// The payment details window driven from Receive Payments as a person
// would: the card method opens the card fields, the number shows masked,
// the expiry is checked, OK hands the details to the payment, and recording
// keeps them (never the security code) on the payment's first line; a
// swiped track fills the card fields or is refused; the fields open by the
// method's payment type.
#include "trade/payment_details_window.h"

#include <gtest/gtest.h>

#include "banking/bank_window_fixture.h"
#include "objects/display_names.h"
#include "core/string_lists.h"
#include "objects/record_texts.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "win/headless.h"

namespace {

// Drives the window through headless controls and keys. Typed text lands in the window's own
// details block, OK copies that block to ShownPayment(0), and recording writes it to a journal
// line, from which PaymentDetails_LoadFromLine reads it back. The helpers depend on the global
// CurrentWindow, which Details() points at the details window, so a test calls Details() or a
// helper using it before it looks at CurrentSlot() or child controls. Tests of recorded payments
// skip the typing and put a block straight into ShownPayment(0).
constexpr std::int16_t kListEntryType = 20;
constexpr std::int16_t kPaymentMethodKind = 146;

TEST(PaymentDetailsFields, TheMethodsPaymentTypeOpensTheFields) {
  struct Case {
    std::int32_t field;
    // The four columns pair up with types[i] and entry[i] below, so their order must stay the same
    // in all three arrays.
    bool open[4];  // no method, payment type 1, card typed, card swiped
  };
  const Case cases[] = {
      {kDetailsMethodField, {true, true, true, true}},
      {kDetailsCardNumberField, {false, false, true, false}},
      {kDetailsSecurityCodeField, {false, false, true, false}},
      {kDetailsTrackField, {false, false, false, true}},
      {kDetailsMethodReferenceField, {false, true, false, false}},
      {kDetailsNotesField, {false, true, true, true}},
  };
  // Type -1 stands for no method. The last two columns share type 2 and differ only in entry, 0
  // for typed and 1 for swiped: that alone closes the card number and opens the track field.
  const std::int32_t types[4] = {-1, 1, 2, 2};
  const std::int32_t entry[4] = {0, 0, 0, 1};
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(PaymentDetails_IsFieldOpen(c.field, types[i], entry[i]), c.open[i]) << c.field << " " << i;
    }
  }
}

// Adds to the bank window fixture what a card payment needs: linked accounts, a card method named
// Visa, and a customer who owes one invoice of 100.
class PaymentDetailsWindowTest : public bankingtest::BankWindowTest {
 protected:
  PaymentDetailsWindowTest() : BankWindowTest(kReceivePaymentsKind, RegisterPaymentWindowClasses) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t receivables = Make(0, 1200, false);
    // Roles 6 and 7 are receivables and the bank account, as in the links of the payment fixture.
    SetCompanyLinkedAccount(6, receivables);
    SetCompanyLinkedAccount(7, bank_);
    std::int32_t id = 0;
    NewRecord(kListEntryType, kPaymentMethodKind, &id);
    std::uint8_t* r = UseRecordAtLeast(kListEntryType, id, 64);
    // Kind 2 is the payment type that opens the card fields in the table above; with 1 the card
    // number typed by the tests would have no open field.
    PutField<std::int16_t>(r, list_entry::kEntryKind, 2);
    PutFieldText(r, list_entry::kName, "Visa", 30);
    ReleaseRecord(kListEntryType, id);
    // NewPaymentCard begins and ends an update of its own, so this one is closed first.
    EndUpdate();
    visa_ = id;
    card_ = tradetest::NewPaymentCard(0);
    tradetest::RecordDocument(0, card_, income_, 100, Day(2025, 6, 1));
  }
  void TearDown() override {
    // The shown payment lives outside the fixture object, so card details left in it could reach
    // the next test.
    ShownPayment(0) = PaymentEntry{};
    BankWindowTest::TearDown();
  }

  // Makes the details window current as a side effect. Once the window is closed CurrentWindow
  // becomes -1, and a controller of another class gives null.
  PaymentDetailsWindow* Details() const {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  }
  // Types into the details window's open edit and tabs on.
  void Type(const std::string& text) const {
    // Called for its side effect: CurrentSlot() below must mean the details window.
    Details();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      // Selecting everything and pressing Backspace makes the typed text replace the old value;
      // otherwise "10/28" typed after a refused "13/27" would be mixed with it.
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    // Leaving the field makes the window check and take the text, and moves on to the next open
    // field.
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }
  void Click(std::int32_t id) const {
    Details();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
  }
  // Opens Receive Payments for the card, pays all and opens the details.
  PaymentDetailsWindow* OpenDetails() {
    // A negative key opens a new payment for that card; the later tests pass a positive journal
    // line to show a recorded one.
    EXPECT_NE(OpenWindow<PaymentWindow>(-card_), nullptr);
    // Paying all first gives the payment its amount, the 100 of the invoice, which the details
    // window then shows.
    ClickButton(kPaymentPayAllButton);
    ClickButton(kPaymentWindowDetailsButton);
    return Details();
  }

  std::int32_t visa_ = 0;
  std::int32_t card_ = 0;
};

TEST_F(PaymentDetailsWindowTest, TheCardDetailsGoWithThePaymentButNotItsSecurityCode) {
  PaymentDetailsWindow* window = OpenDetails();
  ASSERT_NE(window, nullptr);
  EXPECT_DOUBLE_EQ(window->Details().amount, 100);
  // Receive Payments chooses its account itself: no deposit choice here.
  EXPECT_EQ(window->DepositChoice(), -1);
  for (const std::int32_t radio : {kDetailsDepositRadio, kDetailsGroupRadio}) {
    EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(radio, CurrentWindow))) << radio;
  }
  // Method, number, expiry, name, address, ZIP and security code in order.
  for (const char* text : {"Visa", "4111111111111111", "09/27", "Ann Lee", "12 Main St", "60601", "123"}) Type(text);
  // The typed name has been resolved to the id of the list entry made in SetUp.
  EXPECT_EQ(window->Details().method, visa_);
  EXPECT_EQ(window->Details().expiry, "09/27");
  EXPECT_EQ(window->Details().securityCode, "123");
  // Sixteen digits show as twelve stars and the last four, while the block keeps the full number,
  // as the check after OK proves.
  EXPECT_STREQ(window->FieldText(kDetailsCardNumberField).c_str(), "************1111");
  EXPECT_STREQ(window->FieldText(kDetailsSecurityCodeField).c_str(), MaskWholeText("123").c_str());
  // An expiry that is no month/year is refused and the old one kept.
  window->BeginEditField(kDetailsExpiryField);
  Type("13/27");
  EXPECT_EQ(window->Details().expiry, "09/27");
  // The edit stays on the refused expiry, so the next Type overwrites it without reopening the
  // field.
  EXPECT_EQ(CurrentSlot()->editFieldId, kDetailsExpiryField);
  // Cleared so that a failure left by the refused text cannot affect the valid one.
  ProgramFailureFlag = 0;
  Type("10/28");
  EXPECT_EQ(window->Details().expiry, "10/28");
  Click(kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1);
  EXPECT_EQ(ShownPayment(0).details.cardNumber, "4111111111111111");
  // Records the payment in Receive Payments; its first line is then the last entry of
  // FirstLines().
  ClickButton(10);
  const std::vector<std::int32_t> firsts = FirstLines();
  PaymentDetailsBlock stored;
  PaymentDetails_LoadFromLine(firsts.back(), &stored);
  EXPECT_EQ(stored.method, visa_);
  EXPECT_EQ(stored.cardNumber, "4111111111111111");
  EXPECT_EQ(stored.nameOnCard, "Ann Lee");
  EXPECT_EQ(stored.postalCode, "60601");
  EXPECT_TRUE(stored.securityCode.empty());
  // What remains of the code is the fact that one was given.
  EXPECT_EQ(stored.securityCodeGiven, 1);
  EXPECT_EQ(JournalLine_GetCardStatus(firsts.back()), kCardStatusNone) << "the card service is off";
}

TEST_F(PaymentDetailsWindowTest, ASwipedTrackFillsTheCardOrIsRefused) {
  PaymentDetailsBlock block;
  // The number runs from after "%B" to the first caret and the name to the second. The next four
  // digits are year and month, so 2709 becomes "09/27"; the 101 after them is not part of the
  // expiry.
  EXPECT_TRUE(PaymentDetails_TakeTrack(&block, "%B4111111111111111^LEE/ANN^2709101?", true));
  EXPECT_EQ(block.cardNumber, "4111 1111 1111 1111");
  EXPECT_EQ(block.nameOnCard, "LEE/ANN");
  EXPECT_EQ(block.expiry, "09/27");
  EXPECT_EQ(block.swiped, 1);
  // The same block is reused on purpose: a refused track must also clear the swiped mark and the
  // track left by the good one.
  EXPECT_FALSE(PaymentDetails_TakeTrack(&block, "%B41^", true));
  EXPECT_EQ(block.swiped, 0);
  EXPECT_TRUE(block.track.empty());
  EXPECT_EQ(bankingtest::Alerts().size(), 1u);

  // In the window: the swipe box opens the reader's field.
  PaymentDetailsWindow* window = OpenDetails();
  ASSERT_NE(window, nullptr);
  // The method comes first, because without one the track field is closed.
  Type("Visa");
  Click(kDetailsSwipeCheckBox);
  EXPECT_EQ(window->Details().entryMethod, 1);
  EXPECT_EQ(CurrentSlot()->editFieldId, kDetailsTrackField);
  Type("%B5500000000000004^LEE/ANN^2811?");
  EXPECT_EQ(window->Details().cardNumber, "5500 0000 0000 0004");
  EXPECT_EQ(window->Details().expiry, "11/28");
  // Closing drops the window's block, so the swiped number never reaches the payment.
  Click(kCloseButtonId);
  EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1);
  EXPECT_TRUE(ShownPayment(0).details.cardNumber.empty()) << "Cancel keeps nothing";
}

TEST_F(PaymentDetailsWindowTest, APendingChargeIsShownAndNotOfferedAgain) {
  ASSERT_NE(OpenWindow<PaymentWindow>(-card_), nullptr);
  ClickButton(kPaymentPayAllButton);
  PaymentDetailsBlock block;
  block.method = visa_;
  block.cardNumber = "4111111111111111";
  // Fills in the details as OK would, without opening the window.
  ShownPayment(0).details = block;
  ClickButton(10);
  const std::int32_t line = FirstLines().back();
  ASSERT_TRUE(BeginUpdate());
  // The status is set by hand, standing in for an answer of the card service.
  JournalLine_SetCardStatus(line, kCardStatusPending);
  EndUpdate();
  ASSERT_NE(OpenWindow<PaymentWindow>(line), nullptr);
  // Earlier alerts are dropped so that the count below covers just the opening of the details.
  bankingtest::Alerts().clear();
  ClickButton(kPaymentWindowDetailsButton);
  PaymentDetailsWindow* window = Details();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Editable());
  EXPECT_EQ(bankingtest::Alerts().size(), 1u) << "the pending charge is told";
  EXPECT_STREQ(window->FieldText(kDetailsStatusField).c_str(), GetIndString(kCardTexts, 56).c_str());
  win::HWND charge = FindChildWindowById(kDetailsChargeButton, CurrentWindow);
  // The button exists but is hidden, so finding it proves nothing about whether a charge is
  // offered.
  ASSERT_NE(charge, nullptr);
  EXPECT_FALSE(win::IsWindowVisible(charge));
}

TEST_F(PaymentDetailsWindowTest, AChargedPaymentOffersOnlyItsVoid) {
  ASSERT_NE(OpenWindow<PaymentWindow>(-card_), nullptr);
  ClickButton(kPaymentPayAllButton);
  PaymentDetailsBlock block;
  block.method = visa_;
  block.cardNumber = "4111111111111111";
  ShownPayment(0).details = block;
  ClickButton(10);
  const std::int32_t line = FirstLines().back();
  ASSERT_TRUE(BeginUpdate());
  JournalLine_SetCardStatus(line, kCardStatusCharged);
  EndUpdate();
  ASSERT_NE(OpenWindow<PaymentWindow>(line), nullptr);
  ClickButton(kPaymentWindowDetailsButton);
  PaymentDetailsWindow* window = Details();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Editable());
  // Field id 0 means that no edit is open.
  EXPECT_EQ(CurrentSlot()->editFieldId, 0) << "no edit hides a read-only field";
  const struct {
    std::int32_t id;
    bool shown;
  } buttons[] = {{kDetailsChargeButton, false}, {kDetailsVoidButton, true}, {kDetailsSwipeButton, false}};
  for (const auto& b : buttons) {
    win::HWND button = FindChildWindowById(b.id, CurrentWindow);
    ASSERT_NE(button, nullptr) << b.id;
    EXPECT_EQ(win::IsWindowVisible(button) != 0, b.shown) << b.id;
  }
}

TEST_F(PaymentDetailsWindowTest, AForcedSaleTakesTheApprovalCodeGivenByPhone) {
  PaymentDetailsWindow* window = OpenDetails();
  ASSERT_NE(window, nullptr);
  Type("Visa");
  Click(kDetailsForcedCheckBox);
  EXPECT_EQ(window->Details().forced, 1);
  // Ticking the box moves the edit to the service field by itself, so the code can be typed at
  // once.
  EXPECT_EQ(CurrentSlot()->editFieldId, kDetailsServiceField);
  Type("AB12C3");
  EXPECT_EQ(window->Details().approvalCode, "AB12C3");
  EXPECT_STREQ(window->FieldText(kDetailsServiceField).c_str(), "AB12C3");
  // Off again: the code goes with it.
  Click(kDetailsForcedCheckBox);
  EXPECT_EQ(window->Details().forced, 0);
  EXPECT_TRUE(window->Details().approvalCode.empty());
}

}  // namespace
