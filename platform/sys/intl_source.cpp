// International settings from the locale, in the classic [intl] key names.
// Each key belongs to one locale category; the category's locale comes from
// LC_ALL, the category's own variable or LANG, in that order. The C and
// POSIX locales name no convention: their keys are left to the caller's
// defaults, except the measurement system, which is then US.
#include "sys/intl_source.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

#include "sys/codepage.h"
#include "sys/cstring.h"

namespace sys {

namespace {

struct KeyCategory {
  const char* key;
  const char* variable;
  int mask;
};

const KeyCategory kKeys[] = {
    {"sDecimal", "LC_NUMERIC", LC_NUMERIC_MASK},     {"sThousand", "LC_NUMERIC", LC_NUMERIC_MASK},
    {"sList", "LC_NUMERIC", LC_NUMERIC_MASK},        {"iLZero", "LC_NUMERIC", LC_NUMERIC_MASK},
    {"sCurrency", "LC_MONETARY", LC_MONETARY_MASK},  {"iCurrency", "LC_MONETARY", LC_MONETARY_MASK},
    {"iNegCurr", "LC_MONETARY", LC_MONETARY_MASK},   {"iDate", "LC_TIME", LC_TIME_MASK},
    {"sDate", "LC_TIME", LC_TIME_MASK},              {"sShortDate", "LC_TIME", LC_TIME_MASK},
    {"iDayLzero", "LC_TIME", LC_TIME_MASK},          {"iMonLzero", "LC_TIME", LC_TIME_MASK},
    {"iCentury", "LC_TIME", LC_TIME_MASK},           {"sTime", "LC_TIME", LC_TIME_MASK},
    {"iTime", "LC_TIME", LC_TIME_MASK},              {"s1159", "LC_TIME", LC_TIME_MASK},
    {"s2359", "LC_TIME", LC_TIME_MASK},              {"iMeasure", "LC_MEASUREMENT", LC_MEASUREMENT_MASK},
};

const KeyCategory* CategoryOf(const char* key) {
  for (const KeyCategory& entry : kKeys) {
    if (CString(entry.key).CompareNoCase(key) == 0) return &entry;
  }
  return nullptr;
}

bool IsNoConvention(const char* name) {
  return !name || !*name || std::strcmp(name, "POSIX") == 0 || std::strcmp(name, "C") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

const char* LocaleNameFor(const char* variable) {
  for (const char* name : {"LC_ALL", variable, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return nullptr;
}

std::string Item(nl_item item, locale_t locale) { return AnsiFromUtf8(nl_langinfo_l(item, locale)); }

int Number(nl_item item, locale_t locale) { return static_cast<signed char>(*nl_langinfo_l(item, locale)); }

// The short date as the classic picture ("dd.MM.yyyy"), from the locale's
// date format; %D and %F stand for their fixed forms.
std::string DatePicture(locale_t locale) {
  std::string format = nl_langinfo_l(D_FMT, locale);
  std::string picture;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      picture += format[i];
      continue;
    }
    char field = format[++i];
    if (field == 'E' || field == 'O' || field == '-' || field == '_' || field == '0') {
      if (i + 1 == format.size()) break;
      field = format[++i];
    }
    switch (field) {
      case 'd': picture += "dd"; break;
      case 'e': picture += "d"; break;
      case 'm': picture += "MM"; break;
      case 'y': picture += "yy"; break;
      case 'Y': picture += "yyyy"; break;
      case 'D': picture += "MM/dd/yy"; break;
      case 'F': picture += "yyyy-MM-dd"; break;
      default: break;
    }
  }
  return AnsiFromUtf8(picture.c_str());
}

// The order code of the date parts: 0 MDY, 1 DMY, 2 YMD, 3 MYD, 4 DYM, 5 YDM.
int DateOrder(const std::string& picture) {
  std::string order;
  for (char c : picture) {
    char part = c == 'd' ? 'D' : c == 'M' ? 'M' : c == 'y' ? 'Y' : 0;
    if (part && order.find(part) == std::string::npos) order += part;
  }
  const char* orders[] = {"MDY", "DMY", "YMD", "MYD", "DYM", "YDM"};
  for (int code = 0; code < 6; ++code) {
    if (order == orders[code]) return code;
  }
  return 0;
}

std::string DateSeparator(const std::string& picture) {
  for (char c : picture) {
    if (c != 'd' && c != 'M' && c != 'y') return std::string(1, c);
  }
  return "/";
}

// "%r" and "%I" are the 12-hour clock; everything else counts as 24-hour.
bool Uses24Hours(locale_t locale) {
  std::string format = nl_langinfo_l(T_FMT, locale);
  return format.find("%I") == std::string::npos && format.find("%r") == std::string::npos &&
         format.find("%l") == std::string::npos;
}

std::string TimeSeparator(locale_t locale) {
  std::string format = nl_langinfo_l(T_FMT, locale);
  if (format.find("%T") != std::string::npos || format.find("%R") != std::string::npos ||
      format.find("%r") != std::string::npos) {
    return ":";
  }
  std::size_t hour = format.find_first_of("HIkl");
  return hour != std::string::npos && hour + 1 < format.size() && format[hour + 1] != '%'
             ? AnsiFromUtf8(format.substr(hour + 1, 1).c_str())
             : ":";
}

// The classic negative currency code (0 to 15) from where the symbol, the
// sign and the blank go.
int NegativeCurrencyCode(locale_t locale) {
  static const int kCodes[2][2][5] = {
      {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},  // symbol after the amount: no blank, blank
      {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},   // symbol before the amount: no blank, blank
  };
  int precedes = Number(N_CS_PRECEDES, locale) == 1;
  int blank = Number(N_SEP_BY_SPACE, locale) == 1;
  int position = Number(N_SIGN_POSN, locale);
  return kCodes[precedes][blank][position >= 0 && position <= 4 ? position : 1];
}

int PositiveCurrencyCode(locale_t locale) {
  int precedes = Number(P_CS_PRECEDES, locale) == 1;
  int blank = Number(P_SEP_BY_SPACE, locale) == 1;
  return precedes ? (blank ? 2 : 0) : (blank ? 3 : 1);
}

std::string ValueOf(const char* key, locale_t locale) {
  std::string picture = DatePicture(locale);
  CString name(key);
  auto is = [&name](const char* wanted) { return name.CompareNoCase(wanted) == 0; };
  if (is("sDecimal")) return Item(RADIXCHAR, locale);
  if (is("sThousand")) return Item(THOUSEP, locale);
  if (is("sList")) return Item(RADIXCHAR, locale) == "," ? ";" : ",";
  if (is("iLZero")) return "1";
  if (is("sCurrency")) return Item(CURRENCY_SYMBOL, locale);
  if (is("iCurrency")) return std::to_string(PositiveCurrencyCode(locale));
  if (is("iNegCurr")) return std::to_string(NegativeCurrencyCode(locale));
  if (is("iDate")) return std::to_string(DateOrder(picture));
  if (is("sDate")) return DateSeparator(picture);
  if (is("sShortDate")) return picture;
  if (is("iDayLzero")) return picture.find("dd") != std::string::npos ? "1" : "0";
  if (is("iMonLzero")) return picture.find("MM") != std::string::npos ? "1" : "0";
  if (is("iCentury")) return picture.find("yyyy") != std::string::npos ? "1" : "0";
  if (is("sTime")) return TimeSeparator(locale);
  if (is("iTime")) return Uses24Hours(locale) ? "1" : "0";
  if (is("s1159")) return Item(AM_STR, locale);
  if (is("s2359")) return Item(PM_STR, locale);
  // iMeasure: the locale says 1 for metric, 2 for US.
  return Number(_NL_MEASUREMENT_MEASUREMENT, locale) == 2 ? "1" : "0";
}

}  // namespace

bool IntlLocaleValueFor(const char* localeName, const char* key, std::string* value) {
  const KeyCategory* category = key ? CategoryOf(key) : nullptr;
  if (!category) return false;
  if (IsNoConvention(localeName)) {
    if (CString(key).CompareNoCase("iMeasure") != 0) return false;
    *value = "1";
    return true;
  }
  locale_t locale = newlocale(category->mask, localeName, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  *value = ValueOf(category->key, locale);
  freelocale(locale);
  return true;
}

bool IntlLocaleValue(const char* key, std::string* value) {
  const KeyCategory* category = key ? CategoryOf(key) : nullptr;
  return category && IntlLocaleValueFor(LocaleNameFor(category->variable), key, value);
}

}  // namespace sys
