// Spell checking over the system's spelling library with a small dictionary
// of the test's own: the quiet check and its options, the first-use and
// later option words, the user's words kept between sessions, a component
// switched off, and the correction and options dialogs answered as a person
// would.
#include "services/spell_checker.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "core/alerts.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "scoped_env.h"
#include "spelling_test_support.h"
#include "services/registry_values.h"
#include "sys/registry.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/dialog_manager.h"

namespace {

constexpr const char* kSpellingKey = "Software\\Zorv\\Spelling";

std::deque<std::function<void(win::HWND)>> gSteps;
std::vector<std::string> gDialogWords;

void OnTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  if (gSteps.empty() || dialog == nullptr) return;
  auto step = std::move(gSteps.front());
  gSteps.pop_front();
  step(dialog);
  if (gSteps.empty()) win::KillTimer(nullptr, id);
}

std::string ItemText(win::HWND dialog, int item) {
  char text[256] = {};
  win::GetWindowText(win::GetDlgItem(dialog, item), text, sizeof text);
  return text;
}

// Notes the word the dialog shows, then clicks the item.
std::function<void(win::HWND)> Click(int item) {
  return [item](win::HWND dialog) {
    gDialogWords.push_back(ItemText(dialog, 8));
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(dialog, item), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
}

std::function<void(win::HWND)> Type(int item, const char* text) {
  return [item, text](win::HWND dialog) { win::SetWindowText(win::GetDlgItem(dialog, item), text); };
}

// Moves the suggestions list's choice down one row by key.
void ChooseNextSuggestion(win::HWND dialog) {
  for (win::HWND child = win::GetWindow(dialog, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    char name[32] = {};
    win::GetClassName(child, name, sizeof name);
    if (std::string(name) != win::WC_LISTBOX) continue;
    win::SetFocus(child);
    win::headless::PressKey(win::VK_DOWN);
  }
}

std::uint32_t StoredOptions() {
  sys::HKEY key = nullptr;
  if (sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, kSpellingKey, 0, sys::KEY_READ, &key) != 0) return 0;
  sys::DWORD value = 0, type = 0, size = sizeof value;
  sys::RegQueryValueEx(key, "Options", nullptr, &type, reinterpret_cast<sys::BYTE*>(&value), &size);
  sys::RegCloseKey(key);
  return value;
}

void SetValue(sys::HKEY hive, const char* key, const char* name, const std::string& text) {
  sys::HKEY opened = nullptr;
  ASSERT_EQ(sys::RegCreateKeyEx(hive, key, &opened), 0);
  sys::RegCloseKey(opened);
  ASSERT_TRUE(WriteRegistryValue(hive, key, name, sys::REG_SZ, text.c_str(), static_cast<sys::DWORD>(text.size() + 1)));
}

class SpellCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    InstallDialogManager();
    gSteps.clear();
    gDialogWords.clear();
    ASSERT_TRUE(WriteTestDictionary(folder_.Native("dictionaries")));
  }
  void TearDown() override {
    gSteps.clear();
    CloseResourceFiles();
    win::headless::Reset();
  }

  // Runs the correction dialog on text with the steps; answers its result.
  std::int32_t Correct(SpellChecker* checker, char* buffer, std::size_t size,
                       std::deque<std::function<void(win::HWND)>> steps) {
    gSteps = std::move(steps);
    win::SetTimer(nullptr, 0, 10, OnTick);
    return checker->CheckTextDialog(buffer, size);
  }

  TempFolder folder_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", folder_.Native("registry").c_str()};
};

TEST_F(SpellCheckerTest, TheQuietCheckFindsTheFirstWrongWordAndFollowsItsOptions) {
  SpellChecker checker;
  ASSERT_TRUE(checker.IsReady());
  SpellEngine* engine = checker.engine();
  struct Case {
    const char* text;
    std::int16_t result;
    const char* word;
    std::size_t start;
  } cases[] = {
      {"This is a test.", kSpellTextCorrect, "", 0},
      {"", kSpellTextCorrect, "", 0},
      {"The invoice for tne boxes", kSpellWordWrong, "tne", 16},
      {"the the paper", kSpellDoubledWord, "the", 4},
      {"the. The paper", kSpellTextCorrect, "", 0},
      {"TEN BOXS of paper", kSpellTextCorrect, "", 0},           // capitals ignored
      {"10 boxes of A4x paper", kSpellTextCorrect, "", 0},       // words with digits ignored
      {"a McBook", kSpellTextCorrect, "", 0},                    // capitals inside ignored
      {"the boxes@paperr.example paper", kSpellTextCorrect, "", 0},  // an address
      {"a well-knwn book", kSpellWordWrong, "knwn", 7},          // hyphen parts checked apart
      {"'test' and", kSpellWordWrong, "and", 7},
  };
  for (const Case& c : cases) {
    const SpellFinding finding = engine->CheckString(c.text, 0);
    EXPECT_EQ(finding.result, c.result) << c.text;
    EXPECT_EQ(finding.word, c.word) << c.text;
    if (c.result != kSpellTextCorrect) EXPECT_EQ(finding.start, c.start) << c.text;
  }
  EXPECT_TRUE(checker.IsTextCorrect("Ten boxes of paper"));
  EXPECT_FALSE(checker.IsTextCorrect("Ten boxes of paperr"));

  // Turned off, each rule lets the word through no more.
  engine->SetOption(kSpellIgnoreCapitals, 0);
  EXPECT_EQ(engine->CheckString("TEN BOXS", 0).word, "BOXS");
  engine->SetOption(kSpellReportDoubled, 0);
  EXPECT_EQ(engine->CheckString("the the paper", 0).result, kSpellTextCorrect);
  engine->SetOption(kSpellCheckHyphenParts, 0);
  EXPECT_EQ(engine->CheckString("a well-knwn book", 0).word, "well-knwn");
  engine->SetOption(kSpellIgnoreMixedCase, 0);
  EXPECT_EQ(engine->CheckString("this pAPer", 0).result, kSpellTextCorrect);
  engine->SetOption(kSpellCaseSensitive, 1);
  EXPECT_EQ(engine->CheckString("this pAPer", 0).word, "pAPer");
  EXPECT_EQ(engine->GetOption(kSpellCaseSensitive), 1);
  EXPECT_EQ(engine->GetOption(kSpellCheckHyphenParts), 0);
}

TEST_F(SpellCheckerTest, TheFirstUseStoresTheDefaultsAndLaterUsesKeepTheUsersOptions) {
  constexpr std::uint32_t kAlways = kSpellUseUserWords | kSpellSuggest;
  {
    SpellChecker checker;
    ASSERT_TRUE(checker.IsReady());
    EXPECT_EQ(StoredOptions(), kSpellIgnoreMixedCase | kSpellIgnoreWithDigits | kSpellIgnoreCapitals |
                                   kSpellCheckHyphenParts | kSpellIgnoreAddresses | kSpellReportDoubled |
                                   kSpellSuggestSplit | kAlways);
    EXPECT_EQ(checker.engine()->GetOption(kSpellCaseSensitive), 0);
  }
  // With the key there, only the two options that are always on are added.
  const sys::DWORD chosen = kSpellCaseSensitive;
  ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, kSpellingKey, "Options", sys::REG_DWORD, &chosen,
                                 sizeof chosen));
  SpellChecker checker;
  EXPECT_EQ(StoredOptions(), kSpellCaseSensitive | kAlways);
  EXPECT_EQ(checker.engine()->GetOption(kSpellIgnoreCapitals), 0);
}

TEST_F(SpellCheckerTest, AddedWordsAreKeptForLaterSessionsAndIgnoredOnesOnlyForThisOne) {
  {
    SpellChecker checker;
    ASSERT_TRUE(checker.engine()->AddWord("Zorvex", false));
    ASSERT_TRUE(checker.engine()->AddWord("qwerty", true));
    EXPECT_TRUE(checker.IsTextCorrect("this Zorvex qwerty"));
  }
  SpellChecker checker;
  EXPECT_TRUE(checker.IsTextCorrect("this Zorvex"));
  EXPECT_FALSE(checker.IsTextCorrect("this qwerty"));
  std::ifstream words(SpellUserWordsPath());
  std::string first;
  std::getline(words, first);
  EXPECT_EQ(first, "Zorvex");
}

// The dictionary loads once: each later checker renews the kept session as
// a new one would be (the words file as it stands, no word ignored), and a
// session is loaded again only when that cannot be: a word gone from the
// file, another dictionary named or the dictionary replaced, or the session
// ended with the company file.
TEST_F(SpellCheckerTest, TheKeptSessionIsRenewedForEachCheckerAndLoadedAgainOnlyWhenItMustBe) {
  {
    SpellChecker checker;
    ASSERT_TRUE(checker.IsReady());
    ASSERT_TRUE(checker.engine()->AddWord("Zorvex", false));
    ASSERT_TRUE(checker.engine()->AddWord("qwerty", true));
  }
  const std::int32_t loads = SpellDictionaryLoads();
  const auto check = [](const char* text) { return SpellChecker().IsTextCorrect(text); };
  EXPECT_TRUE(check("this Zorvex"));
  EXPECT_FALSE(check("this qwerty"));
  std::ofstream(SpellUserWordsPath(), std::ios::app) << "Kelso\n";  // added by another program
  EXPECT_TRUE(check("Kelso paper"));
  EXPECT_EQ(SpellDictionaryLoads(), loads);

  std::ofstream(SpellUserWordsPath(), std::ios::trunc) << "Kelso\n";
  EXPECT_FALSE(check("Zorvex paper"));
  EXPECT_TRUE(check("Kelso paper"));
  EXPECT_EQ(SpellDictionaryLoads(), loads + 1);

  const std::string other = folder_.Native("other");
  ASSERT_TRUE(WriteTestDictionary(other));
  std::ofstream(other + "/en_US.dic") << "2\nledger\npaper\n";
  EXPECT_TRUE(check("ledger paper"));
  EXPECT_FALSE(check("this paper"));
  std::ofstream(other + "/en_US.dic") << "3\nledger\npaper\njournal\n";
  EXPECT_TRUE(check("journal paper"));
  EXPECT_EQ(SpellDictionaryLoads(), loads + 3);

  EndSpellingSession();
  EXPECT_TRUE(check("ledger"));
  EXPECT_EQ(SpellDictionaryLoads(), loads + 4);
}

// A company file's opening starts the dictionary's load on a worker
// thread: the first checker takes that load instead of making another, a
// start while it is loading or loaded does nothing, a dictionary replaced
// meanwhile is loaded again at the first use, and a session ended before
// its first use frees the load.
TEST_F(SpellCheckerTest, TheFirstCheckerTakesTheDictionaryLoadedWhenTheFileOpened) {
  EndSpellingSession();
  const std::int32_t loads = SpellDictionaryLoads();
  PreloadSpellingSession();
  PreloadSpellingSession();
  EXPECT_TRUE(SpellChecker().IsTextCorrect("this is a test"));
  PreloadSpellingSession();
  EXPECT_TRUE(SpellChecker().IsTextCorrect("the invoice"));
  EXPECT_EQ(SpellDictionaryLoads(), loads + 1);

  EndSpellingSession();
  PreloadSpellingSession();
  std::ofstream(folder_.Native("dictionaries") + "/en_US.dic") << "2\nledger\njournal\n";
  EXPECT_TRUE(SpellChecker().IsTextCorrect("ledger journal"));
  EXPECT_EQ(SpellDictionaryLoads(), loads + 3);

  EndSpellingSession();
  PreloadSpellingSession();
  EndSpellingSession();
  EXPECT_EQ(SpellDictionaryLoads(), loads + 4);
}

TEST_F(SpellCheckerTest, WithoutTheComponentOrADictionaryEveryCallAnswersNothing) {
  const auto expectAbsent = [](SpellChecker* checker) {
    EXPECT_FALSE(checker->IsReady());
    EXPECT_FALSE(checker->IsTextCorrect("this is a test"));
    EXPECT_EQ(checker->engine()->CheckString("this", 0).result, -1);
    EXPECT_EQ(checker->engine()->GetOption(kSpellReportDoubled), -1);
    EXPECT_TRUE(checker->engine()->Suggest("tset").empty());
    char buffer[16] = "tset";
    EXPECT_EQ(checker->CheckTextDialog(buffer, sizeof buffer), -1);
  };
  SetValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Components", "Spelling", "0");
  {
    SpellChecker checker;
    expectAbsent(&checker);
  }
  SetValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Components", "Spelling", "1");
  SetValue(sys::HKEY_LOCAL_MACHINE, kSpellingKey, "Dictionaries", folder_.Native("none"));
  SpellChecker checker;
  expectAbsent(&checker);
}

TEST_F(SpellCheckerTest, TheDialogChangesIgnoresAndAddsWordsOrLeavesTheTextOnCancel) {
  SpellChecker checker;
  ASSERT_TRUE(checker.IsReady());
  char buffer[256] = "thsi is a tset of the the papr, papr";
  // Change takes the first correction; Ignore goes past; Change deletes the
  // repeated word; Change All with a typed word replaces both.
  EXPECT_EQ(Correct(&checker, buffer, sizeof buffer,
                    {Click(1), Click(3), Click(1), Type(10, "paper"), Click(5)}),
            0);
  EXPECT_STREQ(buffer, "this is a tset of the paper, paper");
  EXPECT_EQ(gDialogWords, (std::vector<std::string>{"thsi", "tset", "the", "papr"}));

  // Cancel leaves the buffer; Add keeps the word for the next check.
  char cancelled[256] = "a tset of papr";
  EXPECT_EQ(Correct(&checker, cancelled, sizeof cancelled, {Type(10, "best"), Click(2)}), kSpellCheckCancelled);
  EXPECT_STREQ(cancelled, "a tset of papr");
  char added[256] = "a Zorvex book";
  EXPECT_EQ(Correct(&checker, added, sizeof added, {Click(6)}), 0);
  EXPECT_STREQ(added, "a Zorvex book");
  EXPECT_TRUE(checker.IsTextCorrect("Zorvex"));

  // A correction chosen in the list goes into "Change to" and is taken.
  const std::vector<std::string> corrections = checker.engine()->Suggest("tne");
  ASSERT_GE(corrections.size(), 2u);
  char chosen[256] = "a tne";
  EXPECT_EQ(Correct(&checker, chosen, sizeof chosen, {ChooseNextSuggestion, Click(1)}), 0);
  EXPECT_EQ(std::string(chosen), "a " + corrections[1]);

  // A correction longer than the buffer is cut to it.
  char small[8] = "a bk";
  EXPECT_EQ(Correct(&checker, small, sizeof small, {Type(10, "bookkeeping"), Click(1)}), 0);
  EXPECT_STREQ(small, "a bookk");
}

TEST_F(SpellCheckerTest, TheOptionsDialogStoresTheBoxesOnlyOnOk) {
  SpellChecker checker;
  ASSERT_TRUE(checker.IsReady());
  const std::uint32_t before = StoredOptions();
  // Item 3 is "Ignore words in capitals" (on), item 9 "Match capital letters
  // exactly" (off).
  gSteps = {Click(3), Click(9), Click(2)};
  win::SetTimer(nullptr, 0, 10, OnTick);
  checker.OptionsDialog();
  EXPECT_EQ(StoredOptions(), before);
  gSteps = {Click(3), Click(9), Click(1)};
  win::SetTimer(nullptr, 0, 10, OnTick);
  checker.OptionsDialog();
  EXPECT_EQ(StoredOptions(), (before & ~kSpellIgnoreCapitals) | kSpellCaseSensitive);
}

}  // namespace
