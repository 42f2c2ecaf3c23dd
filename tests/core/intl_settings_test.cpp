#include <gtest/gtest.h>

#include <string>

#include "core/company_links.h"
#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "intl_test_support.h"

namespace {

using intl_test::IntlFixture;

class IntlSettingsTest : public IntlFixture {};

TEST_F(IntlSettingsTest, UsDefaultsWhenTheProfileSaysNothing) {
  const IntlSettings& s = GetIntlSettings();
  EXPECT_EQ(std::string(s.DecimalSeparator()), ".");
  EXPECT_EQ(std::string(s.ThousandsSeparator()), ",");
  EXPECT_EQ(std::string(s.CurrencyText()), "$");
  EXPECT_EQ(std::string(s.DateSeparator()), "/");
  EXPECT_EQ(std::string(s.TimeSeparator()), ":");
  EXPECT_EQ(std::string(s.AmText()), "AM");
  EXPECT_EQ(std::string(s.PmText()), "PM");
  EXPECT_EQ(std::string(s.ListSeparator()), ",");
  EXPECT_EQ(s.Numbers().decimals, 2);
  EXPECT_EQ(s.Numbers().groupSize, 3);
  EXPECT_EQ(s.Numbers().leadingZero, 1);
  EXPECT_EQ(s.DateOrder(), 0);
  EXPECT_EQ(s.IsClock24(), 0);
  EXPECT_EQ(s.IsMetric(), 0);
  EXPECT_EQ(UsesMetric(), 0);
  EXPECT_EQ(std::string(FormatAmount(-1234.5, 0)), "($1,234.50)");

  // A measurement key that no source answers still means US measure.
  intl_test::ListItems()[41] = "iMeasureNowhere";
  WriteProfile("");
  EXPECT_EQ(UsesMetric(), 0);
  WriteProfile("iMeasure=0\n");
  EXPECT_EQ(UsesMetric(), 0);
  intl_test::ListItems()[41] = "iMeasure";
  WriteProfile("iMeasure=0\n");
  EXPECT_EQ(UsesMetric(), 1);
  WriteProfile("iMeasure=1\n");
  EXPECT_EQ(UsesMetric(), 0);
}

TEST_F(IntlSettingsTest, EuropeanProfileSeedsTheLocalNumberFormat) {
  WriteProfile(
      "sDecimal=,\nsThousand=.\nsCurrency=DM\niCurrency=3\niNegCurr=8\niLZero=0\n"
      "iDate=1\nsDate=.\nsShortDate=dd.MM.yyyy\nsTime=.\niTime=1\ns1159=vorm\ns2359=nachm\n"
      "sList=,\niMeasure=0\n");
  const IntlSettings& s = GetIntlSettings();
  EXPECT_EQ(std::string(s.DecimalSeparator()), ",");
  EXPECT_EQ(std::string(s.ThousandsSeparator()), ".");
  EXPECT_EQ(std::string(s.CurrencyText()), "DM");
  EXPECT_EQ(s.IsCurrencyAfter(0), 1);
  EXPECT_EQ(s.IsCurrencyAfter(1), 1);
  EXPECT_EQ(s.Numbers().negativeStyle, 2);
  EXPECT_EQ(s.Numbers().leadingZero, 0);
  EXPECT_EQ(s.DateOrder(), 1);
  EXPECT_EQ(s.ShowCentury(), 1);
  EXPECT_EQ(s.DayLeadingZero(), 1);
  EXPECT_EQ(s.MonthLeadingZero(), 1);
  EXPECT_EQ(std::string(s.TimeSeparator()), ".");
  EXPECT_EQ(s.IsClock24(), 1);
  EXPECT_EQ(std::string(s.AmText()), "vorm");
  EXPECT_EQ(std::string(s.ListSeparator()), ";");
  EXPECT_EQ(s.IsMetric(), 1);

  EXPECT_EQ(std::string(LocalNumberFormat.decimalSeparator), ",");
  EXPECT_EQ(std::string(FormatAmount(-1234.5, 0)), "-1.234,50DM");
  EXPECT_EQ(std::string(FormatAmount(0.5, 0)), ",50DM");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2004, 3, 7), 0)), "07.03.2004");
}

TEST_F(IntlSettingsTest, ValuesAreCutToTheirLengths) {
  WriteProfile("sDecimal=,,\nsCurrency=EURO$\ns1159=morning\nsShortDate=d/M/yy\niDayLzero=1\n");
  const IntlSettings& s = GetIntlSettings();
  EXPECT_EQ(std::string(s.DecimalSeparator()), ",");
  EXPECT_EQ(std::string(s.CurrencyText()), "EURO");
  EXPECT_EQ(std::string(s.AmText()), "morni");
  EXPECT_EQ(s.DayLeadingZero(), 0);  // the short date format wins over the flag
  EXPECT_EQ(s.ShowCentury(), 0);
}

TEST_F(IntlSettingsTest, NegativeCurrencyFormats) {
  struct Case {
    int format;
    std::int32_t after;
    std::int32_t style;
  } cases[] = {
      {0, 0, 0},  {1, 0, 1},  {2, 0, 2},  {3, 0, 4},  {4, 1, 0},  {5, 1, 2},
      {6, 1, 4},  {7, 1, 3},  {8, 1, 2},  {9, 0, 1},  {10, 1, 3}, {11, 0, 4},
      {12, 0, 2}, {13, 1, 4}, {14, 0, 0}, {15, 1, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) {
    WriteProfile("iNegCurr=" + std::to_string(c.format) + "\n");
    EXPECT_EQ(GetIntlSettings().IsCurrencyAfter(1), c.after) << c.format;
    EXPECT_EQ(GetIntlSettings().Numbers().negativeStyle, c.style) << c.format;
  }
  for (int currency : {0, 1, 2, 3}) {
    WriteProfile("iCurrency=" + std::to_string(currency) + "\n");
    EXPECT_EQ(GetIntlSettings().IsCurrencyAfter(0), currency % 2) << currency;
  }
}

TEST_F(IntlSettingsTest, ListSeparatorAvoidsTheDecimalSeparator) {
  WriteProfile("sDecimal=,\nsList=;\n");
  EXPECT_EQ(std::string(GetIntlSettings().ListSeparator()), ";");
  intl_test::ListItems()[17] = ";";
  intl_test::ListItems()[18] = "|";
  WriteProfile("sDecimal=;\nsList=;\n");
  EXPECT_EQ(std::string(GetIntlSettings().ListSeparator()), "|");
}

TEST_F(IntlSettingsTest, CompanyCurrencyKeepsTheLocalFormatAndCopiesShareTheObject) {
  LocalNumberFormat.currencyText = "EUR";
  LocalCurrencyRecordHook = [] { return std::int32_t{1}; };
  WriteProfile("sCurrency=DM\n");
  EXPECT_EQ(std::string(LocalNumberFormat.currencyText), "EUR");
  EXPECT_EQ(std::string(GetIntlSettings().CurrencyText()), "DM");

  std::ofstream(std::getenv("ZORV_SYSTEM_PROFILE")) << "[intl]\nsCurrency=FF\n";
  IntlSettings copy;
  EXPECT_EQ(std::string(copy.CurrencyText()), "DM");
}

TEST_F(IntlSettingsTest, DatePartPositions) {
  struct Case {
    int order;
    std::int32_t day, month, year;
  } cases[] = {
      {0, 1, 0, 2}, {1, 0, 1, 2}, {2, 2, 1, 0}, {3, 2, 0, 1}, {4, 0, 2, 1}, {5, 1, 2, 0}, {9, 1, 0, 2},
  };
  for (const Case& c : cases) {
    WriteProfile("iDate=" + std::to_string(c.order) + "\n");
    const IntlSettings& s = GetIntlSettings();
    EXPECT_EQ(s.DatePartPosition(0), c.day) << c.order;
    EXPECT_EQ(s.DatePartPosition(1), c.month) << c.order;
    EXPECT_EQ(s.DatePartPosition(2), c.year) << c.order;
  }
}

TEST_F(IntlSettingsTest, FormatDateYearsAndMarker) {
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2004, 3, 7), 0)), "3/7/04");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(1932, 3, 7), 0)), "3/7/1932");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(1935, 3, 7), 0)), "3/7/35");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2034, 3, 7), 0)), "3/7/34");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2035, 3, 7), 0)), "3/7/2035");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(100, 3, 7), 0)), "3/7/0100");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2004, 3, 7), 1)), "*3/7/04");
  WriteProfile("iDate=2\nsDate=-\niCentury=1\niDayLzero=1\niMonLzero=1\n");
  EXPECT_EQ(std::string(FormatDate(DayNumberOf(2004, 3, 7), 0)), "2004-03-07");
}

class ParseDateTest : public IntlFixture {
 protected:
  void SetUp() override {
    IntlFixture::SetUp();
    SetCalendarDate(DayNumberOf(2004, 4, 15), 0);
  }
};

struct DateCase {
  int order;
  const char* text;
  std::int32_t valid;
  std::int32_t year, month, day;
  const char* shown;
};

TEST_F(ParseDateTest, OneTwoOrThreeNumbers) {
  const DateCase cases[] = {
      {1, "7/3", 1, 2004, 3, 7, "7/3/04"},
      {0, "7/3", 1, 2004, 7, 3, "7/3/04"},
      {0, "7", 1, 2004, 4, 7, "4/7/04"},
      {0, " 7 ", 1, 2004, 4, 7, "4/7/04"},
      {0, "31", 0, 0, 0, 0, nullptr},
      {0, "3/7/34", 1, 2034, 3, 7, "3/7/34"},
      {0, "3/7/35", 1, 1935, 3, 7, "3/7/35"},
      {0, "3/7/0099", 1, 1999, 3, 7, "3/7/99"},
      {0, "3/7/100", 0, 0, 0, 0, nullptr},
      {0, "12/1/0261", 0, 0, 0, 0, nullptr},  // a mistyped year
      {0, "12/31/1899", 0, 0, 0, 0, nullptr},
      {0, "1/1/1900", 1, 1900, 1, 1, "1/1/1900"},
      {0, "3/7/9999", 1, 9999, 3, 7, "3/7/9999"},
      {0, "3/7/10000", 0, 0, 0, 0, nullptr},
      {0, "3/7/2004/1", 0, 0, 0, 0, nullptr},
      {0, "3//7", 1, 2004, 3, 7, "3/7/04"},
      {0, "2-29-2024", 1, 2024, 2, 29, "2/29/24"},
      {0, "2/29/2023", 0, 0, 0, 0, nullptr},
      {0, "13/1/2004", 0, 0, 0, 0, nullptr},
      {0, "0/1/2004", 0, 0, 0, 0, nullptr},
      {0, "", 0, 0, 0, 0, nullptr},
      {0, "abc", 0, 0, 0, 0, nullptr},
      {0, "99999999999999999999/1/2004", 0, 0, 0, 0, nullptr},
      {2, "2004-3-7", 1, 2004, 3, 7, "04/3/7"},
  };
  for (const DateCase& c : cases) {
    WriteProfile("iDate=" + std::to_string(c.order) + "\n");
    ParsedDayNumber = 1;
    sys::CString text = c.text;
    EXPECT_EQ(ParseDate(text, 0), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(ParsedDayNumber, DayNumberOf(c.year, c.month, c.day)) << c.text;
      EXPECT_EQ(std::string(text), c.shown) << c.text;
    } else {
      EXPECT_EQ(ParsedDayNumber, 1u) << c.text;
      EXPECT_EQ(std::string(text), c.text) << c.text;
    }
  }
}

TEST_F(ParseDateTest, FixedOrderIsMonthDayYear) {
  WriteProfile("iDate=1\n");
  sys::CString text = "3/7/04";
  ASSERT_EQ(ParseDateMDY(text), 1);
  EXPECT_EQ(ParsedDayNumber, DayNumberOf(2004, 3, 7));
  EXPECT_EQ(std::string(text), "7/3/04");
}

TEST_F(ParseDateTest, AdjustmentMarkerWithThirteenPeriods) {
  CompanyFiscal.periodCount = 13;
  sys::CString text = "*3/7/04";
  ASSERT_EQ(ParseDate(text, 0), 1);
  EXPECT_EQ(ParsedDateMarker, 1);
  EXPECT_EQ(std::string(text), "*3/7/04");

  text = "*7";
  ASSERT_EQ(ParseDate(text, 0), 1);
  EXPECT_EQ(ParsedDateMarker, 0);
  SetCalendarDate(DayNumberOf(2004, 6, 30), 1);
  text = "7";
  ASSERT_EQ(ParseDate(text, 0), 1);
  EXPECT_EQ(ParsedDateMarker, 1);
  EXPECT_EQ(std::string(text), "*6/7/04");

  CompanyFiscal.periodCount = 12;
  SetCalendarDate(DayNumberOf(2004, 6, 30), 1);
  EXPECT_EQ(CalendarMarker, 0);
  text = "*3/7/04";
  EXPECT_EQ(ParseDate(text, 0), 0);
}

struct TimeCase {
  const char* profile;
  const char* text;
  std::int32_t valid;
  std::int32_t seconds;
  const char* shown;
};

TEST_F(ParseDateTest, TimesOnTwelveAndTwentyFourHourClocks) {
  const TimeCase cases[] = {
      {"", "12:30", 1, 1800, "12:30:00 AM"},
      {"", "12:30 PM", 1, 45000, "12:30:00 PM"},
      {"", "1:05:09 pm", 1, 47109, "1:05:09 PM"},
      {"", "9", 1, 32400, "9:00:00 AM"},
      {"", "", 1, 0, ""},
      {"", "9:60", 0, 0, nullptr},
      {"", "1:00 AM PM", 0, 0, nullptr},
      {"", "1:00:00:00", 0, 0, nullptr},
      {"", "1h30", 0, 0, nullptr},
      {"", "13:00 PM", 0, 0, nullptr},
      {"iTime=1\n", "17:30", 1, 63000, "17:30:00"},
      {"iTime=1\n", "5:30 PM", 1, 19800, "5:30:00"},
      {"iTime=1\n", "1:00 AM PM", 1, 3600, "1:00:00"},
      {"iTime=1\n", "24:00", 0, 0, nullptr},
  };
  for (const TimeCase& c : cases) {
    WriteProfile(c.profile);
    sys::CString text = c.text;
    EXPECT_EQ(ParseTimeText(text), c.valid) << c.text;
    EXPECT_EQ(ParsedTimeOfDay, c.seconds) << c.text;
    EXPECT_EQ(std::string(text), c.valid ? c.shown : c.text) << c.text;
  }
}

TEST_F(IntlSettingsTest, MeasurementsInInchesOrCentimetres) {
  EXPECT_EQ(std::string(FormatMeasurement(1000, 2)), "1.00");
  EXPECT_EQ(ParseMeasurement(1.0), 1000);
  EXPECT_EQ(ParseMeasurement(-0.0004), 0);
  WriteProfile("iMeasure=0\n");
  EXPECT_EQ(std::string(FormatMeasurement(1000, 2)), "2.54");
  EXPECT_EQ(ParseMeasurement(1.0), 394);
  EXPECT_EQ(ParseMeasurement(-1.0), -394);
  EXPECT_EQ(ParseMeasurement(1e12), 2147483647);
}

}  // namespace
