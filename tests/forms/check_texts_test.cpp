// A check's texts: the amount in words, the amount line, the asterisk
// amount and the date boxes, as tables of the rules' own cases, against a
// model written apart from the code on random amounts, and through the
// computed form fields of a check's journal line and of a sale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/number_format.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "form_fields_fixture.h"
#include "forms/amount_words.h"
#include "forms/cheque_text_fields.h"
#include "forms/field_text_limit.h"
#include "forms/form_field_table.h"
#include "model_output.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/field_registration.h"
#include "test_currencies.h"

namespace {

using fieldreading::Make;
using fieldreading::Text;

class CheckTexts : public formstest::FormFieldsTest {
 protected:
  static std::int32_t ChequeLine(double amount, DayNumber date) {
    return Make(kRecordTypeJournal, 10, 208, [=](std::uint8_t* r) {
      Put(r, 16, amount);
      Put(r, 84, date);
    });
  }
};

TEST_F(CheckTexts, AmountsAreWrittenInWordsBelowAHundredThousandAndInFiguresFromIt) {
  const struct {
    double amount;
    const char* words;
  } cases[] = {
      {0.50, "Zero and 50/100 Dollars"},
      {12.00, "Twelve and no/100 Dollars"},
      {-12.34, "Twelve and 34/100 Dollars (negative)"},
      {0.00, "Zero and no/100 Dollars"},
      {-0.0, "Zero and no/100 Dollars"},
      {-0.004, "Zero and no/100 Dollars"},
      {12.99, "Twelve and 99/100 Dollars"},
      {12.999, "Thirteen and no/100 Dollars"},
      {0.994, "Zero and 99/100 Dollars"},
      {0.996, "One and no/100 Dollars"},
      {19, "Nineteen and no/100 Dollars"},
      {40, "Forty and no/100 Dollars"},
      {105.25, "One Hundred Five and 25/100 Dollars"},
      {110, "One Hundred Ten and no/100 Dollars"},
      {999, "Nine Hundred Ninety-Nine and no/100 Dollars"},
      {1250.5, "One Thousand Two Hundred Fifty and 50/100 Dollars"},
      {7013, "Seven Thousand Thirteen and no/100 Dollars"},
      {12000, "Twelve Thousand and no/100 Dollars"},
      {99999.99, "Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99/100 Dollars"},
      {99999.995, "100,000 and no/100 Dollars"},
      {100000, "100,000 and no/100 Dollars"},
      {1234567.891, "1,234,567 and 89/100 Dollars"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountToWords(c.amount, 0, true), c.words) << c.amount;
  OmitCurrencyText = 0;
  EXPECT_EQ(AmountToWords(100000, 0, true), "$100,000 and no/100 Dollars") << "the figures as the print run writes them";
}

TEST_F(CheckTexts, TheAmountLineAndTheAsteriskAmountFollowTheirRules) {
  const struct {
    double amount;
    const char* line;
  } lines[] = {
      {0.50, "Zero and 50/100 Dollars"},
      {12.00, "12 and no/100 Dollars"},
      {-12.34, "12 and 34/100 Dollars (negative)"},
      {0.00, "Zero and no/100 Dollars"},
      {-0.0, "Zero and no/100 Dollars"},
      {12.99, "12 and 99/100 Dollars"},
      {12.999, "13 and no/100 Dollars"},
      {1234567.5, "1,234,567 and 50/100 Dollars"},
  };
  for (const auto& c : lines) EXPECT_EQ(ChequeAmountLine(c.amount, 0), c.line) << c.amount;
  const struct {
    double amount;
    const char* text;
  } asterisks[] = {
      {0.5, "*0-50*"}, {1000, "*1000-00*"}, {1234.5, "*1234-50*"}, {-3.2, "*-3-20*"}, {0.004, "*0-00*"},
  };
  for (const auto& c : asterisks) EXPECT_EQ(AsteriskAmount(c.amount), c.text) << c.amount;
}

TEST_F(CheckTexts, TheDateBoxesSpaceSixDigitsIntoThirtySixCharacters) {
  const std::string gap(6, ' ');
  const struct {
    DayNumber date;
    std::string boxes;
  } cases[] = {
      {DayNumberOf(1999, 12, 31), "3" + gap + "1" + gap + "1" + gap + "2" + gap + "9" + gap + "9"},
      {DayNumberOf(2007, 3, 5), "0" + gap + "5" + gap + "0" + gap + "3" + gap + "0" + gap + "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateBoxes(c.date), c.boxes);
    EXPECT_EQ(DateBoxes(c.date).size(), 36u);
  }
}

// Random amounts, whole and with a third decimal that never makes a tie,
// against the model's words, amount line and asterisk amount.
TEST_F(CheckTexts, RandomAmountsGiveTheModelsTexts) {
  std::mt19937 random(8117);
  std::uniform_int_distribution<long long> thousandths(0, 250000000);
  std::uniform_int_distribution<int> shape(0, 9);
  const char* kinds[] = {"words", "line", "asterisk"};
  std::vector<std::string> inputs;
  std::vector<std::string> actual;
  for (int i = 0; i < 600; ++i) {
    long long n = thousandths(random);
    if (shape(random) < 3) n = n / 1000 * 1000;
    if (n % 10 == 5) ++n;
    if (shape(random) < 2) n = -n;
    char amount[40];
    std::snprintf(amount, sizeof amount, "%s%lld.%03lld", n < 0 ? "-" : "", std::llabs(n) / 1000, std::llabs(n) % 1000);
    const double value = std::strtod(amount, nullptr);
    const int kind = i % 3;
    inputs.push_back(std::string(kinds[kind]) + " " + amount);
    actual.push_back(kind == 0 ? AmountToWords(value, 0, true)
                               : kind == 1 ? ChequeAmountLine(value, 0) : AsteriskAmount(value));
  }
  const std::vector<std::string> expected = formsmodel::ModelAnswers("check_texts_model.py", inputs);
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << inputs[i];
}

TEST_F(CheckTexts, TheFieldsReadTheChecksJournalLineAndTheSalesTotal) {
  const std::int32_t line = ChequeLine(1250.5, DayNumberOf(2007, 3, 5));
  const std::string gap(6, ' ');
  const struct {
    std::int32_t field;
    std::string text;
  } cases[] = {
      {26479, "1,250 and 50/100 Dollars"},
      {25463, "*1250-50*"},
      {26883, "0" + gap + "5" + gap + "0" + gap + "3" + gap + "0" + gap + "7"},
      {25464, "05March07"},
      {25371, "One Thousand Two Hundred Fifty and 50/100 Dollars"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.field, line), c.text) << c.field;
    EXPECT_EQ(Text(c.field, 0), "") << c.field << " without a line";
  }
  auto document = [](std::int16_t kind) {
    return Make(15, kind, 400, [](std::uint8_t* r) {
      Put(r, 56, 100.10);
      Put(r, 40, 5.006);
      Put(r, 16, 0.2);
    });
  };
  EXPECT_EQ(Text(25400, document(20)), "One Hundred Five and 31/100 Dollars");
  EXPECT_EQ(Text(25400, document(23)), "One Hundred Five and 31/100 Dollars (negative)") << "a purchase is sign-turned";
}

TEST_F(CheckTexts, WithMultipleCurrenciesTheCurrencysNameTakesThePlaceholder) {
  MakeTestCurrency("USD", 1);
  const std::int32_t euro = MakeTestCurrency("EUR", 0.9);
  EXPECT_EQ(AmountToWords(12, euro, true), "Twelve and no/100 Dollars") << "multiple currencies off";
  SetFlag(kPrefMultiCurrency, 1);
  EXPECT_EQ(AmountToWords(12, euro, true), "Twelve and no/100 EUR");
  EXPECT_EQ(AmountToWords(12, 0, true), "Twelve and no/100 USD");
  EXPECT_EQ(AmountToWords(12, euro, false), "Twelve and no/100 Dollars");
  EXPECT_EQ(ChequeAmountLine(12.5, euro), "12 and 50/100 EUR");
}

TEST(FormFieldText, TextsAreCutAt255BytesWhereACharacterBegins) {
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
  const struct {
    std::string text;
    std::size_t kept;
  } cases[] = {
      {std::string(255, 'a'), 255},
      {std::string(300, 'a'), 255},
      {std::string(254, 'a') + e, 254},
      {std::string(253, 'a') + e, 255},
      {std::string(253, 'a') + euro, 253},
      {std::string(252, 'a') + euro + "b", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutToFieldText(c.text), c.text.substr(0, c.kept)) << c.text.size();
    char out[256];
    std::memset(out, 'x', sizeof out);
    WriteFormFieldText(c.text, out);
    EXPECT_EQ(std::strlen(out), c.kept);
  }
}

}  // namespace
