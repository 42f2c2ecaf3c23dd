/*
 * Tests the rules an import applies to the text of single fields: allowed characters and length,
 * amounts, and one-letter codes. Calling a rule fills the shared ImportRule, and
 * CheckImportFieldChars then measures a text against whichever rule was set last, so each check
 * needs its rule set just before it. The number symbols are shared in the same way and are set
 * before the character and amount cases run. The time rule also depends on the international
 * settings, for which its test opens the resource files and closes them again.
 */
#include "interchange/import_field_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bin_folder.h"
#include "core/intl_settings.h"
#include "core/resource_files.h"

namespace {

// The result is 0 for a text that passes unchanged, 1 for one that was cut and 2 for one with a
// refused character.
struct RuleCase {
  const char* name;
  std::function<void()> rule;
  const char* text;
  std::int32_t result;
  const char* after;  // the text after the check
};

TEST(ImportFieldRules, EachRuleCutsOrRefusesItsText) {
  SetImportNumberSymbols(".", ",", "$");
  // Cutting comes first: a limit of 15 leaves "Smith and Sons " and the trim drops its last space.
  // A refusal outranks a cut, so "12a45" with a limit of 3 becomes "12a" and answers 2, not 1.
  const RuleCase cases[] = {
      {"name cut and trimmed", [] { AllowAnyImportChars(15); }, "Smith and Sons  Trading", 1, "Smith and Sons"},
      {"too long and refused", [] { AllowDigitImportChars(3, false, false); }, "12a45", 2, "12a"},
      {"empty", [] { AllowUpperLetterImportChars(2); }, "", 0, ""},
      {"decimal allowed", [] { AllowDigitImportChars(10, true, false); }, "12.50", 0, "12.50"},
      {"grouping not a digit", [] { AllowDigitImportChars(10, true, false); }, "1,250.00", 2, "1,250.00"},
      {"amount with grouping", [] { AllowAmountImportChars(12, true, false); }, "$1,250.00", 0, "$1,250.00"},
      {"percent", [] { AllowPercentImportChars(8, true, false); }, "12.5%", 0, "12.5%"},
      {"date", [] { AllowDateImportChars(10, false, false); }, "3/30/2026", 0, "3/30/2026"},
      {"code", [] { AllowCodeImportChars(10); }, "GST-10/A&B", 0, "GST-10/A&B"},
      {"code lower case", [] { AllowCodeImportChars(10); }, "gst", 2, "gst"},
      {"upper text refuses a comma", [] { AllowUpperTextImportChars(20); }, "SMITH, J", 2, "SMITH, J"},
      {"signed digits", [] { AllowSignedDigitImportChars(5); }, "-120", 0, "-120"},
      {"letters with space", [] { AllowLetterImportChars(10, true); }, "New York", 0, "New York"},
      {"letters without space", [] { AllowLetterImportChars(10, false); }, "New York", 2, "New York"},
      {"upper case set", [] { AllowLetterImportChars(10, false); UppercaseImportCharSet(); }, "Ab", 2, "Ab"},
      {"high codes pass any", [] { AllowAnyImportChars(10); }, "caf\xe9 \x80", 0, "caf\xe9 \x80"},
      {"control codes fail any", [] { AllowAnyImportChars(10); }, "a\tb", 2, "a\tb"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.rule();
    // A fresh copy for each case, because the check shortens the text in place.
    sys::CString text(c.text);
    EXPECT_EQ(CheckImportFieldChars(text), c.result);
    EXPECT_EQ(std::string(text.c_str()), c.after);
  }
}

// With ":" and "AM"/"PM", times of day take 1 + 4 characters, or 5 + 3
// with the day half.
TEST(ImportFieldRules, TimeRuleLengthFollowsTheSeparatorAndTheLongerDayHalf) {
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
  // The lengths below hold only for these two texts, so the test stops here if the resources give
  // others.
  ASSERT_EQ(std::string(GetIntlSettings().TimeSeparator().c_str()), ":");
  ASSERT_EQ(std::string(GetIntlSettings().PmText().c_str()), "PM");
  AllowTimeImportChars(false);
  EXPECT_EQ(ImportRule.maximumLength, 5);
  AllowTimeImportChars(true);
  EXPECT_EQ(ImportRule.maximumLength, 8);
  EXPECT_TRUE(IsCharInSet(ImportRule.allowed, 'P'));
  EXPECT_TRUE(IsCharInSet(ImportRule.allowed, '9'));
  EXPECT_TRUE(IsCharInSet(ImportRule.allowed, ' '));
  EXPECT_FALSE(IsCharInSet(ImportRule.allowed, '-'));
  DestroyIntlSettings();
  CloseResourceFiles();
}

// Amounts are read whole: a sign before or after the number, or brackets,
// make them negative; a second sign, a stray character or a grouping that
// is not of three digits make them malformed.
TEST(ImportFieldRules, AnAmountIsPlainNegativeOrMalformed) {
  SetImportNumberSymbols(".", ",", "$");
  // The foreign flag admits other currency signs, not stray letters: "12.3x" is malformed either
  // way. Values are rounded to the two decimals asked for, so 1,234,567.891 gives 1234567.89. The
  // split literals keep the digit 5 from being read as part of the hex escape before it.
  struct Case {
    const char* text;
    bool foreign;
    std::int32_t result;
    double value;
  } const cases[] = {
      {"10.00", false, kImportAmountOk, 10.00},
      {" $1,250.50 ", false, kImportAmountOk, 1250.50},
      {"1,234,567.891", false, kImportAmountOk, 1234567.89},
      {".5", false, kImportAmountOk, 0.50},
      {"7.", false, kImportAmountOk, 7.00},
      {"0.00", false, kImportAmountOk, 0},
      {"5 $", false, kImportAmountOk, 5.00},
      {"-10.00", false, kImportAmountNegative, -10.00},
      {"$-5", false, kImportAmountNegative, -5.00},
      {"-$5", false, kImportAmountNegative, -5.00},
      {"5-", false, kImportAmountNegative, -5.00},
      {"(12.30)", false, kImportAmountNegative, -12.30},
      {"( $12.30 )", false, kImportAmountNegative, -12.30},
      {"--5", false, kImportAmountMalformed, 0},
      {"-5-", false, kImportAmountMalformed, 0},
      {"(-5)", false, kImportAmountMalformed, 0},
      {"(5", false, kImportAmountMalformed, 0},
      {"12.3x", false, kImportAmountMalformed, 0},
      {"12.3x", true, kImportAmountMalformed, 0},
      {"x12.3", false, kImportAmountMalformed, 0},
      {"1.2.3", false, kImportAmountMalformed, 0},
      {"12,50", false, kImportAmountMalformed, 0},
      {"1,2345", false, kImportAmountMalformed, 0},
      {",100", false, kImportAmountMalformed, 0},
      {"1e5", false, kImportAmountMalformed, 0},
      {"$$5", false, kImportAmountMalformed, 0},
      {"$", false, kImportAmountMalformed, 0},
      {"", false, kImportAmountMalformed, 0},
      {"1 000", false, kImportAmountMalformed, 0},
      {"10000000000000", false, kImportAmountMalformed, 0},
      {"\x80" "5.00", false, kImportAmountMalformed, 0},
      {"\x80" "5.00", true, kImportAmountOk, 5.00},
      {"5.00 \xa3", true, kImportAmountOk, 5.00},
      {"-\xa3" "5", true, kImportAmountNegative, -5.00},
  };
  for (const Case& c : cases) {
    // A value no case expects, to show that a malformed amount leaves the caller's variable
    // untouched.
    double value = -999;
    EXPECT_EQ(ReadImportAmount(c.text, 2, c.foreign, &value), c.result) << c.text;
    EXPECT_DOUBLE_EQ(value, c.result == kImportAmountMalformed ? -999 : c.value) << c.text;
  }
}

TEST(ImportFieldRules, LetterCodesAreExact) {
  EXPECT_EQ(ImportLetterCode("E"), 1);
  EXPECT_EQ(ImportLetterCode("B"), 2);
  EXPECT_EQ(ImportLetterCode("A"), 3);
  EXPECT_EQ(ImportLetterCode("e"), 0);
  // A 0 here does not mean the letter is refused: "P" has no number but is still a letter code, as
  // IsImportLetterCode tells.
  EXPECT_EQ(ImportLetterCode("P"), 0);
  EXPECT_TRUE(IsImportLetterCode("P"));
  // Two valid letters together are not a code.
  EXPECT_FALSE(IsImportLetterCode("EB"));
}

}  // namespace
