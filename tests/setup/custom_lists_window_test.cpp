// Custom lists: entries named in the entry window are stored as list
// entries of their list and shown in the custom lists window; a name the
// list already holds (whatever the case) is refused and changes nothing;
// renaming keeps the entry; emptying the name deletes the entry.
#include "setup/custom_lists_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "setup/custom_lists.h"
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

class CustomListsTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    // Clears leftover input and windows before the window under test opens; doing it afterwards
    // would disturb that window.
    win::headless::Reset();
    OpenCustomListsWindow(2);  // vendors
    ASSERT_NE(CustomListsWindowHandle(), nullptr);
  }
  // The entry window is closed before the list window it was opened from, and the check confirms
  // that no handle to it stays behind.
  void TearDown() override {
    CloseCustomListEntry();
    CloseCustomListsWindow();
    EXPECT_EQ(CustomListEntryHandle(), nullptr);
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  // Handles what is queued and returns without waiting. The open dialog sees each message first,
  // which is how Tab and Escape work; a message it takes must not be dispatched a second time.
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  static void Click(win::HWND window, int id) {
    win::SendMessage(win::GetDlgItem(window, id), win::BM_CLICK, 0, 0);
    Pump();
  }
  // Types a name into the entry window and leaves the field with Tab.
  static void TypeName(const char* text) {
    // Keys go to the window with the focus, so the focus is set first. Selecting everything and
    // pressing Delete removes the old name; with an empty text the field is then left empty, which
    // is how a test asks for deletion.
    win::HWND edit = win::GetDlgItem(CustomListEntryHandle(), kEntryNameField);
    win::SetFocus(edit);
    win::SendMessage(edit, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_DELETE);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  // Empties the name and answers the question that leaving the field asks.
  static void EmptyNameAnswering(std::int16_t answer) {
    // The answer must be in place before typing, because the question comes up while TypeName
    // pumps the Tab. Afterwards it returns to 1 for later questions.
    alertAnswer = answer;
    TypeName("");
    alertAnswer = 1;
  }
  static std::vector<std::string> Listed() {
    win::HWND box = win::GetDlgItem(CustomListsWindowHandle(), kCustomEntries);
    std::vector<std::string> names;
    const auto count = win::SendMessage(box, win::LB_GETCOUNT, 0, 0);
    for (win::LRESULT k = 0; k < count; ++k) {
      // LB_GETTEXT is given no buffer length, so the names listed must fit in 63 characters and
      // the terminator.
      char text[64] = {};
      win::SendMessage(box, win::LB_GETTEXT, static_cast<win::WPARAM>(k), reinterpret_cast<win::LPARAM>(text));
      names.emplace_back(text);
    }
    return names;
  }
};

TEST_F(CustomListsTest, NewEntriesAreStoredInTheirListAndShownInNameOrder) {
  EXPECT_EQ(CurrentCustomList(), 6);
  Click(CustomListsWindowHandle(), kCustomNewButton);
  ASSERT_NE(CustomListEntryHandle(), nullptr);
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Spaces around a name are dropped and long names are cut. The first 30 characters of the third
  // end with the space after "past", so 29 are stored.
  const Case cases[] = {{"West", "West"}, {"  East  ", "East"}, {"A region whose name runs past thirty", "A region whose name runs past"}};
  for (const Case& c : cases) {
    Click(CustomListEntryHandle(), kEntryNewButton);
    TypeName(c.typed);
    const std::int32_t entry = ShownCustomListEntry();
    ASSERT_NE(entry, 0) << c.typed;
    EXPECT_EQ(CustomListOfEntry(entry), 6);
    EXPECT_EQ(CustomListEntryName(entry), c.stored);
    EXPECT_EQ(FindCustomListEntry(6, c.stored), entry);
    EXPECT_EQ(FindCustomListEntry(7, c.stored), 0) << "another list does not hold it";
  }
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A region whose name runs past", "East", "West"}));
}

TEST_F(CustomListsTest, RepeatedNamesAreRefusedRenamesKeepTheEntryAndAnEmptyNameDeletesIt) {
  // The complement of a list index asks for a new entry in that list: ~6 is -7, which cannot be
  // mistaken for the positive id of an existing entry, as passed further down.
  OpenCustomListEntry(~6);
  TypeName("West");
  const std::int32_t west = ShownCustomListEntry();
  Click(CustomListEntryHandle(), kEntryNewButton);
  TypeName("North");
  const std::int32_t north = ShownCustomListEntry();

  // Cleared first, so that a nonzero flag afterwards can come only from the refusal. North is the
  // entry shown, so typing "west" is an attempt to rename it to a name already held.
  ProgramFailureFlag = 0;
  TypeName("west");
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(CustomListEntryName(north), "North");
  EXPECT_EQ(AddCustomListEntry("WEST", 97), 0) << "the lookup fields' add is refused too";
  ProgramFailureFlag = 0;
  EXPECT_NE(AddCustomListEntry("South", 97), 0);

  // The refused rename leaves the window on the same entry, and a free name typed now changes that
  // entry instead of making another.
  TypeName("Northwest");
  EXPECT_EQ(ShownCustomListEntry(), north);
  EXPECT_EQ(CustomListEntryName(north), "Northwest");

  OpenCustomListEntry(west);
  TypeName("");
  EXPECT_EQ(ShownCustomListEntry(), 0);
  // A list index of -1 is how a deleted entry answers.
  EXPECT_EQ(CustomListOfEntry(west), -1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Northwest", "South"}));
}

// Vendor list 2 (list index 7) is kept in the word at 196 of a vendor card.
std::int32_t MakeVendorUsing(std::int32_t entry) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, kKindVendorCard, &id);
  // The card is requested at its full size before the write, so that the four bytes at 196 exist.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  PutField<std::int32_t>(r, 196, entry);
  MarkRecordChanged(kRecordTypeCard * 525, id);
  ReleaseRecord(kRecordTypeCard, id);
  EndUpdate();
  return id;
}

std::int32_t HeldBy(std::int32_t card) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  const std::int32_t held = GetField<std::int32_t>(r, 196);
  ReleaseRecord(kRecordTypeCard, card);
  return held;
}

TEST_F(CustomListsTest, DeletingAnEntryThatCardsUseAsksAndClearsThem) {
  OpenCustomListEntry(~7);
  TypeName("Net 30");
  const std::int32_t entry = ShownCustomListEntry();
  // Two cards use the entry, so the test also fails if clearing stops at the first one found.
  const std::int32_t first = MakeVendorUsing(entry);
  const std::int32_t second = MakeVendorUsing(entry);

  EmptyNameAnswering(2);  // the question cancelled: nothing changes
  EXPECT_EQ(CustomListOfEntry(entry), 7);
  EXPECT_EQ(HeldBy(first), entry);
  // The field was already empty when the question came, so cancelling has to bring the stored name
  // back into view as well as keep the entry.
  EXPECT_EQ(CustomListEntryName(ShownCustomListEntry()), "Net 30");

  EmptyNameAnswering(1);
  EXPECT_EQ(CustomListOfEntry(entry), -1);
  EXPECT_EQ(HeldBy(first), 0);
  EXPECT_EQ(HeldBy(second), 0);
}

TEST_F(CustomListsTest, EscapeClosesOnlyTheEntryWindow) {
  Click(CustomListsWindowHandle(), kCustomNewButton);
  ASSERT_NE(CustomListEntryHandle(), nullptr);
  TypeName("West");
  win::headless::PressKey(win::VK_ESCAPE);
  Pump();
  EXPECT_EQ(CustomListEntryHandle(), nullptr);
  EXPECT_NE(CustomListsWindowHandle(), nullptr);
  // Closing and opening again with another kind shows that Escape in the entry window left the
  // list window in working order.
  CloseCustomListsWindow();
  OpenCustomListsWindow(1);
  EXPECT_NE(CustomListsWindowHandle(), nullptr);
}

}  // namespace
}  // namespace datatest
