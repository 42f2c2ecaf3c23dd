// The form message defaults window: texts are kept in working copies until
// OK saves the changed ones in one update; Cancel drops them and puts the
// switches back; a text committed unchanged marks nothing; a subject stops
// at 255 characters; the page survives closing.
#include "setup/form_messages_window.h"

#include <gtest/gtest.h>

#include <string>

#include "data/preferences.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

// SetUp opens the window on a new company file, and the tests work it through messages and key
// presses. TypeInto edits a field and leaves it, Press clicks a button, and what was stored is
// read back through StoredFormMessage and GetPreferenceFlag.
class FormMessagesTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    OpenFormMessagesWindow(0);
    ASSERT_NE(FormMessagesWindowHandle(), nullptr);
  }
  // Runs also after a test that closed the window with OK or Cancel, so cancelling has to be
  // harmless when no window is open. It comes before the base teardown, so an edit left open is
  // dropped first.
  void TearDown() override {
    CancelFormMessages();
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Item(int id) { return win::GetDlgItem(FormMessagesWindowHandle(), id); }
  static win::HWND Field(int field) { return Item(kFormMessagesFieldBase + field); }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      // The dialog sees a message first because IsDialogMessage turns Tab into a change of focus.
      // Without it the key would go to the field itself and TypeInto would not leave it.
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  static void TypeInto(int field, const char* text) {
    win::SetFocus(Field(field));
    win::SetWindowText(Field(field), text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  static void Press(int id) {
    win::SendMessage(Item(id), win::BM_CLICK, 0, 0);
    Pump();
  }
};

TEST_F(FormMessagesTest, OkSavesTheChangedTextsAndCancelDropsThem) {
  EXPECT_EQ(FormMessagesPage(), kFormMessagesFirstTab);
  const sys::CString before = StoredFormMessage(1);
  // Field 8 holds message 1 and field 9 message 2, a distance of 7 that field 20 and message 13
  // keep further down. The blanks around the text show that it is trimmed before it is stored.
  TypeInto(8, "  Your invoice  ");
  TypeInto(9, "Thank you for your business.");
  EXPECT_EQ(StoredFormMessage(1), before) << "nothing is stored before OK";
  Press(kFormMessagesOk);
  EXPECT_EQ(FormMessagesWindowHandle(), nullptr);
  EXPECT_EQ(StoredFormMessage(1), "Your invoice");
  EXPECT_EQ(StoredFormMessage(2), "Thank you for your business.");
  // Cancel drops an edit.
  OpenFormMessagesWindow(0);
  TypeInto(8, "Something else");
  Press(kFormMessagesCancel);
  EXPECT_EQ(StoredFormMessage(1), "Your invoice");
  // Another page keeps its own texts and survives closing.
  OpenFormMessagesWindow(0);
  Press(kFormMessagesFirstTab + 2);
  EXPECT_EQ(FormMessagesPage(), kFormMessagesFirstTab + 2);
  EXPECT_TRUE(win::IsWindowVisible(Field(20)));
  EXPECT_FALSE(win::IsWindowVisible(Field(8)));
  TypeInto(20, "Your statement");
  Press(kFormMessagesOk);
  EXPECT_EQ(StoredFormMessage(13), "Your statement");
  OpenFormMessagesWindow(0);
  EXPECT_EQ(FormMessagesPage(), kFormMessagesFirstTab + 2);
}

TEST_F(FormMessagesTest, SwitchesAreStoredAtOnceAndPutBackByCancel) {
  const std::int32_t before = GetPreferenceFlag(974);
  Press(kFormMessagesFirstSwitch);
  EXPECT_NE(GetPreferenceFlag(974), before);
  Press(kFormMessagesCancel);
  EXPECT_EQ(GetPreferenceFlag(974), before);
}

TEST_F(FormMessagesTest, ASubjectStopsAt255Characters) {
  // SetWindowText is not held back by an edit control's limit, so the limit is asked for on its
  // own. The text of exactly 255 characters then shows that the longest one is stored uncut.
  EXPECT_EQ(win::SendMessage(Field(8), win::EM_GETLIMITTEXT, 0, 0), 255);
  const std::string longest(255, 'x');
  TypeInto(8, longest.c_str());
  Press(kFormMessagesOk);
  EXPECT_EQ(StoredFormMessage(1), longest.c_str());
}

}  // namespace
}  // namespace datatest
