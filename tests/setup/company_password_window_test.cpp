// The company password: stored as a salted hash, never in clear, and the
// window opens with empty fields even when one is set; differing fields
// and the administrator's own password are refused; any letter case
// matches; Cancel while setting a new one, or an empty one, switches the
// credit-limit password off.
#include "setup/company_password_window.h"

#include <gtest/gtest.h>

#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/objects_fixture.h"
#include "setup/users.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/message_queue.h"

namespace datatest {
namespace {

// The window compares a new password with the administrator's own, so the fixture makes that user
// with a known password and signs on as it.
class CompanyPasswordTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(6, 2005);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    ASSERT_TRUE(StorePasswordDigest(admin_, "boss"));
    // Both flags start switched on, so that a test can see flag 1003 being switched off.
    SetPreferenceFlag(1002, 1);
    SetPreferenceFlag(1003, 1);
    EndUpdate();
    CompanyFile.userId = admin_;
  }
  void TearDown() override {
    // A failed ASSERT can leave the window open, so it is closed before the fixture beneath it is
    // taken down.
    CloseCompanyPasswordWindow();
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  std::string Field(int id) {
    char text[300] = {};
    win::GetWindowText(win::GetDlgItem(CompanyPasswordWindowHandle(), id), text, sizeof text);
    return text;
  }
  // Replaces both texts, then clicks through SendMessage, which returns only after the click is
  // handled. Callers can therefore check the result at once without pumping messages. The window
  // must be open.
  void Enter(const char* password, const char* confirmation, int button) {
    win::SetWindowText(win::GetDlgItem(CompanyPasswordWindowHandle(), kCompanyPasswordField), password);
    win::SetWindowText(win::GetDlgItem(CompanyPasswordWindowHandle(), kCompanyConfirmationField), confirmation);
    win::SendMessage(win::GetDlgItem(CompanyPasswordWindowHandle(), button), win::BM_CLICK, 0, 0);
  }
  std::int32_t admin_ = 0;
};

TEST_F(CompanyPasswordTest, StoredAsAHashAndNeverShownAgain) {
  OpenCompanyPasswordWindow(0);
  alertsShown.clear();
  // The texts differ in their last letter, not just in case, so they are refused and the
  // confirmation gets the focus.
  Enter("limits", "LIMITZ", kCompanyPasswordOk);
  EXPECT_NE(CompanyPasswordWindowHandle(), nullptr);
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(CompanyPasswordWindowHandle(), kCompanyConfirmationField));
  // These two agree with each other in any letter case, so the refusal comes from matching the
  // stored "boss".
  Enter("Boss", "BOSS", kCompanyPasswordOk);
  EXPECT_NE(CompanyPasswordWindowHandle(), nullptr) << "the administrator's password is refused";
  EXPECT_EQ(alertsShown.size(), 2u);
  Enter("limits", "LIMITS", kCompanyPasswordOk);
  EXPECT_EQ(CompanyPasswordWindowHandle(), nullptr);
  const std::string stored = GetCompanyText(kCompanyPasswordText).c_str();
  // Both spellings are searched for, since the password could have been changed to capitals before
  // it was stored.
  EXPECT_EQ(stored.find("LIMITS"), std::string::npos);
  EXPECT_EQ(stored.find("limits"), std::string::npos);
  // rfind from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
  EXPECT_TRUE(CheckCompanyPassword("Limits"));
  // One letter short, so a match on only the beginning of the password would be caught.
  EXPECT_FALSE(CheckCompanyPassword("limit"));
  // Opened to change it: both fields are empty.
  OpenCompanyPasswordWindow(1);
  EXPECT_EQ(Field(kCompanyPasswordField), "");
  EXPECT_EQ(Field(kCompanyConfirmationField), "");
  // Opened with 1, the window changes an existing password, so Cancel leaves both the password and
  // flag 1003 alone, unlike Cancel after opening with 0.
  Enter("", "", kCompanyPasswordCancel);
  EXPECT_TRUE(CheckCompanyPassword("limits")) << "Cancel of a change keeps the password";
  EXPECT_EQ(GetPreferenceFlag(1003), 1);
}

TEST_F(CompanyPasswordTest, CancelOfANewPasswordOrAnEmptyOneSwitchesTheAskOff) {
  OpenCompanyPasswordWindow(0);
  Enter("", "", kCompanyPasswordCancel);
  EXPECT_EQ(GetPreferenceFlag(1003), 0);
  ASSERT_TRUE(BeginUpdate());
  // The Cancel above cleared the flag. It is set again so that the 0 checked at the end must come
  // from accepting an empty password.
  SetPreferenceFlag(1003, 1);
  EndUpdate();
  OpenCompanyPasswordWindow(0);
  Enter("", "", kCompanyPasswordOk);
  EXPECT_EQ(CompanyPasswordWindowHandle(), nullptr);
  EXPECT_EQ(GetPreferenceFlag(1003), 0);
  EXPECT_FALSE(HasCompanyPassword());
}

}  // namespace
}  // namespace datatest
