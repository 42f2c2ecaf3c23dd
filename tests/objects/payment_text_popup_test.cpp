// The payment note pop-up and the payment notice over a real company file,
// worked as a person would: the pop-up opens over a window whose text field
// is in edit, takes its text, and Enter, the window's close and the Clear
// button write the text back and commit it there (a text too long for the
// field is not written); the notice's link opens its document and closes
// it, and its OK button asks the follow-up question only after a sale.
#include <gtest/gtest.h>

#include <string>

#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/data_fixture.h"
#include "data/preferences.h"
#include "objects/payment_text_popup.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

using namespace datatest;

constexpr std::int32_t kOriginKind = 30;  // a kind with a field procedure
constexpr std::int32_t kNoteField = 1;
constexpr std::int32_t kSaleKind = 26;

std::string storedText;
std::int32_t originMaxLength = 255;

// The origin's field procedure: the note field takes any text up to its
// length; a commit stores the text.
void OriginFieldProcedure(std::int32_t mode) {
  if (mode != kStartEdit) {
    storedText = EditString.c_str();
    return;
  }
  EditString = storedText.c_str();
  AllowTextKeys(originMaxLength);
}

class PaymentTextTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterKindProc(9, kOriginKind, OriginFieldProcedure);
    RegisterPaymentTextClasses();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    CreateCompanyAndUser();
    PaymentDetailsShared = PaymentDetailsState{};
    storedText = "Cheque 1042";
    originMaxLength = 255;
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    CloseResourceFiles();
    DataTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  // The origin window with its note field in edit, and the pop-up opened
  // for it as the payment details ask for it.
  static PaymentTextPopup* OpenPopup() {
    EXPECT_EQ(OpenAppWindow(kOriginKind, window_test::kTestWindow), 1);
    window_test::Pump();
    CurrentWindow = 0;
    AppWindows[0].editFieldId = kNoteField;
    AppWindows[0].editHostFieldId = kNoteField;
    EXPECT_EQ(CommitFieldEdit(kStartEdit), 1);
    PostRegistryCommand(kPaymentTextPopupKind, 0 << 16);
    Settle();
    return dynamic_cast<PaymentTextPopup*>(GetKindController(kPaymentTextPopupKind));
  }
  // A click at the end of the pop-up's edit line, then the text typed.
  static void TypeIntoPopup(const char* text) {
    const std::int32_t popup = FindWindowSlot(kPaymentTextPopupKind);
    win::RECT r{};
    win::GetWindowRect(AppWindows[popup].editHwnd, &r);
    win::headless::Click(win::POINT{r.right - 4, (r.top + r.bottom) / 2});
    Settle();
    win::headless::PressKey(win::VK_END);
    win::headless::TypeText(text);
    Settle();
  }
  static void Press(win::UINT key) {
    win::headless::PressKey(key);
    Settle();
  }
  static std::string PopupEditText() {
    const std::int32_t n = FindWindowSlot(kPaymentTextPopupKind);
    if (n == -1) return std::string();
    char text[300] = {};
    win::GetWindowText(AppWindows[n].editHwnd, text, sizeof text);
    return text;
  }
};

TEST_F(PaymentTextTest, TheNoteIsTypedOnTheLongLineAndCommittedIntoTheField) {
  PaymentDetailsShared.hasFieldText = 1;
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PaymentDetailsShared.hasFieldText, 0);
  const std::int32_t popup = FindWindowSlot(kPaymentTextPopupKind);
  ASSERT_NE(popup, -1);
  EXPECT_EQ(AppWindows[popup].editFieldId, kNoteField);
  EXPECT_EQ(PopupEditText(), "Cheque 1042");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[popup].hwnd,
                                           window_test::PicturePath("payment_note.png").c_str()));

  TypeIntoPopup(" paid in full, thank you");
  EXPECT_EQ(PopupEditText(), "Cheque 1042 paid in full, thank you");
  Press(win::VK_RETURN);
  EXPECT_EQ(FindWindowSlot(kPaymentTextPopupKind), -1);
  // Written back and committed in the origin, as after Tab.
  EXPECT_EQ(storedText, "Cheque 1042 paid in full, thank you");
}

TEST_F(PaymentTextTest, TypingReachesTheEditLineAfterTheDisplayActivatesThePopupAgain) {
  ASSERT_NE(OpenPopup(), nullptr);
  const win::HWND popup = AppWindows[FindWindowSlot(kPaymentTextPopupKind)].hwnd;
  // A display hands its activation to the frame and back as the windows show.
  win::SetActiveWindow(FrameWindow);
  Settle();
  win::SetActiveWindow(popup);
  Settle();
  win::headless::PressKey(win::VK_END);
  win::headless::TypeText(" paid");
  Settle();
  EXPECT_EQ(PopupEditText(), "Cheque 1042 paid");
}

TEST_F(PaymentTextTest, EveryOtherCloseWritesBackAndClearEmptiesTheField) {
  ASSERT_NE(OpenPopup(), nullptr);
  TypeIntoPopup(" to the bank");
  CloseWindowsOfKind(kPaymentTextPopupKind);  // the window's own close
  Settle();
  EXPECT_EQ(FindWindowSlot(kPaymentTextPopupKind), -1);
  EXPECT_EQ(storedText, "Cheque 1042 to the bank");

  ASSERT_NE(OpenPopup(), nullptr);
  const std::int32_t popup = FindWindowSlot(kPaymentTextPopupKind);
  win::HWND clear = FindChildWindowById(0x4000, popup);
  ASSERT_NE(clear, nullptr);
  win::RECT r{};
  win::GetWindowRect(clear, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Settle();
  EXPECT_EQ(FindWindowSlot(kPaymentTextPopupKind), -1);
  EXPECT_EQ(storedText, "");
}

TEST_F(PaymentTextTest, ATextTooLongForTheFieldIsNotWrittenBack) {
  originMaxLength = 15;
  ASSERT_NE(OpenPopup(), nullptr);
  TypeIntoPopup(" and a much longer note");
  Press(win::VK_RETURN);
  EXPECT_EQ(FindWindowSlot(kPaymentTextPopupKind), -1);
  EXPECT_EQ(storedText, "Cheque 1042");
}

TEST_F(PaymentTextTest, TheNoticeLinkOpensItsDocumentAndOkAsksOnlyAfterASale) {
  PostAppEvent(kOpenKindQueue, kPaymentNoticeKind, 0);
  Settle();
  std::int32_t notice = FindWindowSlot(kPaymentNoticeKind);
  ASSERT_NE(notice, -1);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[notice].hwnd,
                                           window_test::PicturePath("payment_notice.png").c_str()));
  win::RECT link = GetFieldRectById(1, notice);
  win::POINT point{(link.left + link.right) / 2, (link.top + link.bottom) / 2};
  win::ClientToScreen(AppWindows[notice].hwnd, &point);
  win::headless::Click(point);
  Settle();
  ASSERT_EQ(win::headless::OpenedDocuments().size(), 1u);
  EXPECT_EQ(win::headless::OpenedDocuments()[0], "help/payments.html");
  EXPECT_EQ(FindWindowSlot(kPaymentNoticeKind), -1);

  struct Case { std::int32_t sourceKind; std::int16_t answer; std::int32_t preference; bool asks, receives; const char* question; };
  const Case cases[] = {
      {27, 2, 0, false, false, ""},
      {kSaleKind, 1, 0, true, false, "Do you want to receive the customer's payment now for this sale as well?"},
      {kSaleKind, 2, 1, true, true, "Do you want to record the customer's payment now for this sale too?"},
  };
  for (const Case& c : cases) {
    PaymentDetailsShared.sourceKind = c.sourceKind;
    PaymentDetailsShared.customerId = 77;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefNoticeFollowUpText, c.preference);
    EndUpdate();
    alertsShown.clear();
    alertAnswer = c.answer;
    PostAppEvent(kOpenKindQueue, kPaymentNoticeKind, 0);
    Settle();
    notice = FindWindowSlot(kPaymentNoticeKind);
    ASSERT_NE(notice, -1);
    CurrentWindow = notice;
    ClearAppEventQueues();
    auto* controller = dynamic_cast<PaymentNotice*>(GetKindController(kPaymentNoticeKind));
    ASSERT_NE(controller, nullptr);
    controller->OnItemHit(FindChildWindowById(kOkButtonId, notice));
    EXPECT_EQ(alertsShown.size(), c.asks ? 1u : 0u) << c.sourceKind;
    if (c.asks) {
      EXPECT_STREQ(GetParamText(1).c_str(), c.question);
    }
    bool receives = false;
    for (int i = 0; i < CountAppEvents(kOpenKindForValueQueue); ++i) {
      const auto event = GetAppEvent(kOpenKindForValueQueue, i);
      receives |= event.first == kReceivePaymentsKind && event.second == 77;
    }
    EXPECT_EQ(receives, c.receives) << c.sourceKind << " " << c.answer;
    EXPECT_EQ(CountAppEvents(kCloseKindQueue), 1);
    ClearAppEventQueues();
    CloseWindowsOfKind(kPaymentNoticeKind);
    Settle();
  }
}

}  // namespace
