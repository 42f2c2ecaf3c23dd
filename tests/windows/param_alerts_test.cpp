// Parameterised alerts (which alert, which text and pieces, what answer)
// the text-style guard on a window's port, and the shell's document
// opening.
#include <gtest/gtest.h>

#include <string>

#include "core/drawing_port.h"
#include "core/port_text_style.h"
#include "window_test_support.h"
#include "windows/event_queues.h"
#include "windows/param_alerts.h"
#include "windows/shell_open.h"
#include "windows/text_style.h"

namespace window_test {
namespace {

// The button the next alert reports. It is shared by the whole file, so SetUp puts it back to 1
// and a test sets it before showing an alert.
std::int16_t answer = 1;
// Takes the user's place: it notes which alert was asked for and replies with the button in
// answer.
std::int16_t Answer(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return answer;
}

// Copies the piece into a std::string, so that EXPECT_EQ compares characters and not pointers.
std::string Param(int i) { return GetParamText(i).c_str(); }

class ParamAlertTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetAlertResponder(Answer);
    answer = 1;
  }
  void TearDown() override {
    // The four pieces are kept outside the fixture, so they are emptied here and a later test does
    // not read this one's text.
    ParamText("", "", "", "");
    WindowTest::TearDown();
  }
};

// Runs each way of showing an alert through one table and checks the alert number, the first piece
// and the result made from the button. The result is not the button itself: on alert 134, button 1
// gives 1 and button 2 gives 0, while the question on 135 turns button 3 into 1.
TEST_F(ParamAlertTest, EachAlertShowsItsTextOnItsAlertAndAnswers) {
  struct Case {
    const char* name;
    std::int32_t (*show)();
    std::int16_t button;
    std::int16_t alertId;
    const char* text;
    std::int32_t result;
  };
  // Texts without an end mark gain a period in the first seven cases ("Go on" becomes "Go on."),
  // but "Close ^0?" keeps its own mark, and the list alerts and the confirmation show their item
  // bare. The number before the texts moves the alert: a question with 1 uses 136 instead of 135,
  // and a list alert with 2 uses 145 instead of 143.
  const Case cases[] = {
      {"caution question from a text", [] { return ShowStringAlert(0, 0, "Go on", "", "", ""); }, 1, 134, "Go on.", 1},
      {"declined", [] { return ShowStringAlert(0, 0, "Go on", "", "", ""); }, 2, 134, "Go on.", 0},
      {"from a list item", [] { return ShowStringAlert(2010, 45, "", "", "", ""); }, 1, 134, "receivables.", 1},
      {"substituted format", [] { return ShowStringParamAlert("Pay ^0 to ^1", "10.00", "Ada", "", ""); }, 1, 134,
       "Pay 10.00 to Ada.", 1},
      {"question with its variant", [] { return ShowQuestionAlert(0, 0, 1, "Close it", "", "", ""); }, 2, 136,
       "Close it.", 0},
      {"question format", [] { return ShowQuestionParamAlert("Close ^0?", 0, "Ada", "", "", ""); }, 3, 135,
       "Close Ada?", 1},
      {"note", [] { return ShowNoteAlert(0, 0, 0, "Saved", "", "", ""); }, 1, 135, "Saved.", 1},
      {"list alert with offset, button 1", [] { return AlertFromStringListParams(2010, 48, 0, "", "", "", ""); }, 1,
       143, "payables", 1},
      {"list alert, another button", [] { return AlertFromStringListParams(2010, 48, 2, "", "", "", ""); }, 3, 145,
       "payables", 0},
      {"confirmation", [] { return ConfirmFromStringList(2010, 46, "", "", "", ""); }, 2, 138, "customer balances", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that a size of 1 means this call showed exactly one alert.
    Alerts().clear();
    answer = c.button;
    EXPECT_EQ(c.show(), c.result);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], c.alertId);
    EXPECT_EQ(Param(0), c.text);
  }
}

TEST_F(ParamAlertTest, LongQuestionsAreAskedInPiecesOnTheirAlert) {
  // The placeholder is filled first and the question mark added after it, giving "Delete Ada?".
  EXPECT_EQ(ShowLongQuestionAlert("Delete ^0", 0, 0, "Ada", "", "", ""), 1);
  EXPECT_EQ(Param(0), "Delete Ada?");
  EXPECT_EQ(Alerts().back(), 161);

  // 600 characters fill two pieces of 255 and leave 90 for the third, where the question mark
  // goes; the fourth stays empty.
  std::string text(600, 'x');
  answer = 2;
  EXPECT_EQ(ShowLongQuestionAlert(text.c_str(), 1, 1, "", "", "", ""), 0);
  EXPECT_EQ(Alerts().back(), 161 + 4 + 2 + 1);
  EXPECT_EQ(Param(0), std::string(255, 'x'));
  EXPECT_EQ(Param(1), std::string(255, 'x'));
  EXPECT_EQ(Param(2), std::string(90, 'x') + "?");
  EXPECT_EQ(Param(3), "");

  DialogItem items[8];
  std::int32_t count = 0;
  // Alert 163 is 161 + 2, so the 2 in the sum above stands for the large form. It has 6 items
  // against 3, room for the pieces a short question does not need.
  ASSERT_TRUE(ReadDialogItems(163, items, 8, &count));
  EXPECT_EQ(count, 6) << "the large form shows every piece";
  ASSERT_TRUE(ReadDialogItems(161, items, 8, &count));
  EXPECT_EQ(count, 3);

  // Four pieces of 255 hold 1020 characters, so the last 80 and the question mark are lost.
  std::string huge(1100, 'y');
  ShowLongQuestionAlert(huge.c_str(), 0, 0, "", "", "", "");
  EXPECT_EQ(Param(3), std::string(255, 'y')) << "past 1020 characters the text is dropped";

  struct Long {
    std::string text;
    bool isLong;
  };
  // Line breaks weigh more than ordinary characters: 100 plain characters are not long, but 100
  // with two breaks among them are, and so are 20 letters followed by six breaks.
  const Long longs[] = {{std::string(100, 'a'), false},
                        {std::string(121, 'a'), true},
                        {std::string(49, 'a') + "\n" + std::string(49, 'b') + "\n", true},
                        {std::string(80, 'a'), false},
                        {std::string(20, 'a') + "\n\n\n\n\n\n", true}};
  for (const Long& l : longs) EXPECT_EQ(IsLongQuestion(l.text.c_str()), l.isLong) << l.text;
}

TEST_F(ParamAlertTest, TheTextStyleGuardPutsBackOnlyWhatItChanged) {
  SetPort(FrameWindow);
  SetTextStyle(3, 0, 12);
  // Reads the style back from the current port, so SetPort has to come before any call.
  auto state = [] {
    std::int16_t font = 0, size = 0;
    std::uint16_t face = 0;
    GetPortTextState(CurrentPortKey(), &font, &face, &size);
    return std::to_string(font) + "/" + std::to_string(face) + "/" + std::to_string(size);
  };
  {
    // The guard's destructor puts back the style the port had, here 3/0/12, when the block ends.
    TextStyle style;
    style.SetFace(1);
    style.SetSize(18);
    EXPECT_EQ(state(), "3/1/18");
  }
  EXPECT_EQ(state(), "3/0/12");
  {
    TextStyle style;
    TextFace(2);  // not through the guard
  }
  EXPECT_EQ(state(), "3/2/12") << "a guard that changed nothing leaves the port alone";
  {
    TextStyle style;
    style.Set(5, 4, 9);
    EXPECT_EQ(state(), "5/4/9");
    // Apply puts the old style back at once, while the guard is still in scope.
    style.Apply();
    EXPECT_EQ(state(), "3/0/12");
  }
  // A point is 1/72 inch: 10 * 96 / 72 is 13.33, which gives 13, and 72 points at 120 dots per
  // inch give 120.
  EXPECT_EQ(PointsToPixels(10, 96), 13);
  EXPECT_EQ(PointsToPixels(72, 120), 120);
  // The current port outlives the test, so it is let go before the frame window is taken down.
  SetPort(nullptr);
}

TEST_F(ParamAlertTest, DocumentsOpenThroughTheShellAndFaceNamesAreCut) {
  // An empty or null name is passed over and hands nothing to the shell.
  ShellOpenFile("");
  ShellOpenFile(nullptr);
  EXPECT_TRUE(win::headless::OpenedDocuments().empty());
  ShellOpenFile("https://example.com/payments");
  ASSERT_EQ(win::headless::OpenedDocuments().size(), 1u);
  EXPECT_EQ(win::headless::OpenedDocuments()[0], "https://example.com/payments");

  gdi::HDC dc = win::GetDC(FrameWindow);
  std::string face = GetTextFaceString(dc, 64);
  EXPECT_FALSE(face.empty());
  // The limit counts characters of the name itself, without a terminator: 2 gives the first two
  // letters and 0 gives an empty string.
  EXPECT_EQ(GetTextFaceString(dc, 2), face.substr(0, 2));
  EXPECT_EQ(GetTextFaceString(dc, 0), "");
  win::ReleaseDC(FrameWindow, dc);
}

// The set-up alert shows its text and note; pages 1 to 3 also offer the
// set-up navigator and post its opening at that page, other pages do not.
TEST_F(ParamAlertTest, SetupNeededOffersTheNavigatorOnlyForItsPages) {
  struct Case {
    std::int32_t page;
    std::int32_t posted;  // -1: nothing posted
  } cases[] = {{0, -1}, {1, 0}, {2, 6}, {3, 12}, {4, -1}};
  // The posted value is six times the page less one: page 1 gives 0, page 2 gives 6 and page 3
  // gives 12.
  for (const Case& c : cases) {
    ClearAppEventQueues();
    Alerts().clear();
    ShowSetupNeededAlert("Set up the sales first.", c.page);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], 313);
    EXPECT_EQ(Param(0), "Set up the sales first.");
    EXPECT_EQ(Param(1).empty(), c.posted < 0) << c.page;
    EXPECT_FALSE(Param(2).empty());
    EXPECT_EQ(Param(3), "");
    // Stops the test on a wrong count, so that the pair read below is known to exist.
    ASSERT_EQ(CountAppEvents(13), c.posted < 0 ? 0 : 1) << c.page;
    if (c.posted >= 0) {
      EXPECT_EQ(GetAppEvent(13, 0).first, 4);
      EXPECT_EQ(GetAppEvent(13, 0).second, c.posted);
    }
  }
  ClearAppEventQueues();
}

}  // namespace
}  // namespace window_test
