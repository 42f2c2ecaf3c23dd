// The customise window's layout rules (customise_report_window_rules.h).
//
// Each rule answers "shown" for one element; the field conventions then turn
// that into a value word and an enabled bit. The rules of the record
// selections (fields 15 to 99) hold on every page; those of 100 to 299 only
// on the dates page and those of 500 to 699 only on the finishing page.
#include "reports/customise/customise_report_window_rules.h"

#include <initializer_list>
#include <optional>

#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_checks.h"

namespace {

using Facts = CustomiseLayoutFacts;

bool In(std::int32_t v, std::initializer_list<std::int32_t> set) {
  for (std::int32_t x : set) {
    if (x == v) return true;
  }
  return false;
}

bool Between(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

bool TextFilterPage(const Facts& f) { return IsTextFilterPageReport(f.list, f.reportId); }
bool RangePage(const Facts& f) { return IsRangePageReport(f.list, f.reportId); }
bool TwoRange(const Facts& f) { return IsTwoRangeReport(f.list, f.subKey); }
bool PayrollSummary(const Facts& f) { return IsPayrollSummaryList(f.list); }
bool CustomPeriods(const Facts& f) { return HasCustomPeriodChoice(f.list, f.reportId); }
bool ModeFromChoice(const Facts& f) { return In(f.reportId, {153, 219}); }
bool ReconciledMode(const Facts& f) { return f.list == 450 && In(f.reportMode, {5, 6}); }
bool PayrollLayoutList(const Facts& f) { return f.list == 347 && f.payrollLayout; }
bool InventoryValue(const Facts& f) { return IsInventoryValueReportId(f.requestReportId); }

// The ids that keep their enabled bit and get value word 0.
bool IsUngoverned(std::int32_t id) {
  return Between(id, 0, 9) || id == 14 || Between(id, 33, 38) || Between(id, 78, 80) ||
         In(id, {88, 91, 97, 98, 99, 100, 107, 198, 202, 205, 527, 528}) || id >= 700;
}

// Labels of the dates page: they carry the value word.
bool IsDatesPageLabel(std::int32_t id) { return In(id, {124, 127, 130, 133, 141, 148, 186, 190}); }

// The record selections, by the label id of their group (-1: not a group).
std::int32_t GroupOf(std::int32_t id) {
  if (Between(id, 15, 32) || Between(id, 39, 53) || Between(id, 66, 77) || Between(id, 81, 83) ||
      Between(id, 85, 87)) {
    return id - (id % 3);
  }
  return -1;
}

bool CustomListsShown(const Facts& f) {
  return In(f.list, {349, 351, 352, 355, 360, 421, 464, 465, 469}) || (f.list == 335 && f.reportId == 244) ||
         (f.list == 345 && In(f.reportId, {23, 24, 65})) || (f.list == 346 && In(f.reportId, {20, 29, 101})) ||
         (f.list == 354 && f.reportId == 37) || ReportSelectsCards(f);
}

bool GroupShown(std::int32_t group, const Facts& f) {
  const std::int32_t l = f.list;
  const std::int32_t r = f.reportId;
  const std::int32_t s = f.subKey;
  switch (group) {
    case 15:
      return In(l, {338, 343, 356, 376, 389, 400, 412, 415, 416, 420, 422, 424, 427, 437, 458}) ||
             (l == 337 && r == 1) || (l == 335 && s == 0) || r == 102;
    case 18:
      return In(l, {342, 344, 347, 350, 362, 363, 365, 366, 368, 373, 377, 378, 382, 384, 385, 386, 393, 394, 395,
                    396, 397, 404, 433, 434, 448, 454, 460, 466, 468}) ||
             (l == 335 && s == 1) || (l == 345 && In(r, {25, 26, 64, 105}));
    case 21: return l == 335 && s == 3;
    case 24: return l == 335 && s == 4;
    case 27:
      return In(l, {346, 348, 349, 351, 352, 354, 355, 360, 390, 391, 392, 421, 464, 465, 469}) ||
             (l == 335 && s == 2) || (l == 345 && In(r, {23, 24, 65, 116, 117, 118}));
    case 30: return InventoryValue(f);
    case 39: return In(l, {341, 353, 387, 388, 439}) || (l == 335 && r == 247);
    case 42: return In(l, {383, 405, 414}) || (l == 361 && r != 112) || (l == 398 && r != 113);
    case 45: return (l == 335 && s == 7) || (l == 370 && r == 91);
    case 48: return l == 408;
    case 51: return In(l, {431, 432});
    case 66: return l == 376;
    case 69: return (l == 353 && r != 103) || (l == 361 && r != 112) || (l == 398 && r != 113) ||
                    (l == 335 && In(s, {3, 4}));
    case 72: return In(l, {424, 427});
    case 75: return In(l, {412, 419});
    case 81: return In(l, {352, 376, 469});
    case 85: return l == 456;
    default: return false;
  }
}

// Every page: the record selections, custom lists, locations and amounts.
// Empty for an id this area does not hold.
std::optional<CustomiseFieldState> CommonField(std::int32_t id, const Facts& f) {
  const auto label = [](bool shown) { return CustomiseFieldState{true, static_cast<std::int16_t>(shown ? 1 : 0), false}; };
  const auto value = [](bool shown) { return CustomiseFieldState{true, 0, shown}; };
  if (id == 11 || id == 13) return CustomiseFieldState{true, 1, true};
  if (id == 12) return CustomiseFieldState{true, 1, f.hasSavedColumns && f.reportId != 220};
  if (id == 10) return CustomiseFieldState{};
  if (In(id, {54, 57, 60, 63, 64, 65})) return label(CustomListsShown(f));
  if (In(id, {55, 56, 58, 59, 61, 62})) return value(CustomListsShown(f));
  if (id == 84) return value(In(f.list, {456, 463}));
  if (In(id, {89, 90})) return value(In(f.list, {315, 459}));
  if (In(id, {92, 93})) return value(f.list == 464 || (f.list == 351 && f.severalLocations));
  if (In(id, {94, 95, 96})) return value(f.list == 471);
  const std::int32_t group = GroupOf(id);
  if (group < 0) return std::nullopt;
  const bool shown = GroupShown(group, f);
  if (id == group) return label(shown);
  // The card value and arrow show without their label for two lists.
  return value(shown || (group == 18 && In(f.list, {451, 462})));
}

bool JobRange(const Facts& f) { return IsJobRangeReport(f); }

// Step 1 to 6 of the date rule for the from date (108) or the to date.
bool DateShown(bool from, const Facts& f) {
  const std::int32_t l = f.list;
  const std::int32_t r = f.reportId;
  bool toStep4 = false;
  if (In(l, {344, 362, 454})) {
    if (from) return true;
  }
  if (In(l, {343, 350, 365, 368, 385, 420, 433, 437, 438, 447, 453, 466, 451, 462})) return true;
  if (Between(l, 444, 446)) {
    if (from) return true;
    toStep4 = true;
  }
  if (!toStep4) {
    if (l == 357 && from && f.listSubKey2 != 7) return true;
    if (l == 421 && (r == 166 || (from && r == 165))) return true;
    if (from && ((l == 422 && r == 167) || (l == 460 && r == 211) || (l == 461 && r == 209))) return true;
  }
  if (r == 86 || In(l, {361, 398}) || TextFilterPage(f) || RangePage(f) || TwoRange(f) || PayrollSummary(f)) return true;
  if (In(l, {369, 377, 378, 381, 400, 410, 418, 439, 440})) return true;
  if (l == 426 && from) return true;
  if (l == 340 && r == 31) return true;
  if (l == 339 && r == 5 && from) return true;
  if (l == 345 && In(r, {23, 25, 117})) return true;
  return CustomPeriods(f) || In(l, {338, 341, 382, 414, 425});
}

// The dates page rules; empty for an id they do not name.
std::optional<bool> DatesPageShown(std::int32_t id, const Facts& f) {
  const std::int32_t l = f.list;
  const std::int32_t r = f.reportId;
  const std::int32_t s = f.subKey;
  const bool text = TextFilterPage(f);
  const bool range = RangePage(f);
  const bool two = TwoRange(f);
  const bool payroll = PayrollSummary(f);
  switch (id) {
    case 101: case 121: return JobRange(f);
    case 102: return In(l, {374, 426}) || (l == 339 && !f.usePeriods);
    case 103: case 104:
      return In(l, {415, 416, 458}) || f.usePeriods || In(l, {340, 341, 420, 425, 440, 447, 453}) ||
             (l == 345 && r != 105) || text || range || payroll || two;
    case 105: return In(l, {371, 372}) || (l == 370 && r == 73);
    case 106: return In(l, {366, 367, 434, 456, 463, 470, 471}) || (l == 370 && r != 73);
    case 108: return DateShown(true, f);
    case 109: return DateShown(false, f);
    case 110: return In(l, {419, 441}) || r == 1;
    case 111: return l == 401;
    case 112: return l == 356 && !(f.singleRecordFilter && f.yearChoice != 0);
    case 161: return (l == 335 && s == 1) || (l == 347 && !f.payrollLayout) || In(l, {363, 395, 396, 397, 404});
    case 113:
      return JobRange(f) || In(l, {344, 350, 362, 365, 366, 373, 377, 378, 382, 384, 433, 454}) ||
             (l == 345 && r != 105 && Between(s, 3, 8)) || (l == 361 && r == 112) || (l == 398 && r == 113);
    case 114: case 115: return text || payroll || range || two || In(l, {419, 441});
    case 116: case 117: case 183: return l == 431 && r == 181;
    case 118: case 119: return range || two || payroll || text || In(l, {419, 441}) || (l == 431 && r == 181);
    case 120: return JobRange(f) || l == 384;
    case 122: return In(l, {391, 439}) || (Between(l, 392, 397) && l != 396);
    case 123: return In(l, {407, 451, 462});
    case 124: case 125: case 126:
      return (text && r != 51) || In(l, {419, 437, 438, 441}) || (range && l != 363);
    case 127: case 128: case 129:
      return (text && l != 376 && !In(r, {51, 54})) || In(l, {419, 441}) || payroll;
    case 130: case 131: case 132: return range && l != 408;
    case 133: case 134: case 135:
      return (text && !In(l, {424, 427}) && !InventoryValue(f)) || two || range || In(l, {419, 441});
    case 136: case 140: return JobRange(f);
    case 137: return l == 439 || (Between(l, 392, 397) && l != 395);
    case 138: return l == 395;
    case 139: return text || payroll || two || In(l, {419, 441});
    case 141: case 142: case 143: case 151: case 152: return range;
    case 144: case 145: case 146: case 147: return text || two || range || In(l, {419, 441});
    case 148: case 149: case 150: return text || two || In(l, {419, 441, 449});
    case 153: return text || two || In(r, {52, 53}) || In(l, {419, 420, 441});
    case 154: return (l == 364 && s == 0) || ReconciledMode(f);
    case 155: return l == 364 && s == 1;
    case 156: return range && !In(r, {52, 53, 217}) && !ModeFromChoice(f);
    case 157: return range && ModeFromChoice(f);
    case 158: return l == 438;
    case 159: return In(l, {410, 411});
    case 160: return In(l, {337, 339, 340, 418}) || (l == 388 && r != 104);
    case 162: return PayrollLayoutList(f) || (l == 335 && In(s, {3, 4}));
    case 163: return l == 419 && f.preference955;
    case 164:
      return (l == 339 && In(r, {5, 62, 84})) || (r == 6 && f.requestSubKey == 1) ||
             (l == 340 && In(r, {8, 9, 31, 63, 85})) || In(l, {341, 374, 415, 416, 425, 426, 440, 458});
    case 165: return l == 345 && r == 105;
    case 166: case 167: case 168: case 169: return l == 404;
    case 170: return In(l, {352, 469});
    case 171: return In(l, {339, 340});
    case 172: return In(l, {386, 387});
    case 173: return In(l, {334, 450});
    case 174: return In(l, {344, 362});
    case 175: return l == 405;
    case 177: return l == 364;
    case 178: return l == 414;
    case 179: return l == 369;
    case 180: return l == 367;
    case 184: return l == 354;
    case 185: return l == 441;
    case 193: return l == 449;
    case 197: return l == 411;
    case 199: return l == 456;
    case 203: case 204: return l == 465;
    case 206: case 207: return l == 382;
    case 211: case 212: return l == 472;
    case 176: return (l == 361 && !In(r, {107, 112})) || (l == 398 && r != 113);
    case 181: return In(l, {410, 411, 437, 438, 447});
    case 182: return r == 134;
    case 186: case 187: case 188:
      return f.multiCurrency && (JobRange(f) || two || range || (text && r != 88) ||
                                 In(l, {344, 362, 377, 419, 441}) || In(r, {25, 26, 64, 86}));
    case 189: return l == 356 && f.singleRecordFilter;
    case 190: case 191: case 192: return l == 356 && f.singleRecordFilter && f.yearChoice == 1;
    case 194: case 195: return l == 449 || r == 215;
    case 196: return In(l, {451, 462});
    case 200: return f.cardKind != 0 && In(r, {151, 153, 218, 219});
    case 201: return r != 106 && f.severalLocations && In(l, {348, 349, 351, 469});
    case 208: return false;
    case 209: return l == 346 && r == 20 && f.severalLocations;
    case 210: return f.previousPayrollYear;
    default: return std::nullopt;
  }
}

// The finishing page's check boxes and their fields; empty for other ids.
std::optional<bool> FinishPageShown(std::int32_t id, const Facts& f) {
  const std::int32_t l = f.list;
  const std::int32_t r = f.reportId;
  const std::int32_t s = f.subKey;
  switch (id) {
    case 500:
      return (l == 337 && r == 1) || r == 102 || In(l, {339, 340, 344, 362, 374, 401, 418}) ||
             (l == 353 && r != 103) || (l == 345 && r != 105);
    case 501: return false;
    case 502: return l == 338 || In(l, {352, 469}) || (l == 351 && f.severalLocations) || (l == 349 && r == 39);
    case 503: return In(l, {354, 355});
    case 504:
      return In(l, {335, 339, 340, 341, 343, 346, 348, 350, 356, 360, 363, 365, 367, 370, 376, 377, 385, 386,
                    387, 389, 390, 392, 393, 394, 404, 412, 414, 415, 416, 418, 420, 422, 424, 425, 426, 433,
                    434, 437, 438, 439, 441, 445, 448, 451, 456, 458, 460, 461, 462, 463, 464, 466, 468}) ||
             (l == 338 && r == 2) || (l == 342 && r == 66) || (l == 344 && r == 21) ||
             (l == 347 && !f.payrollLayout) || (l == 361 && r == 58) || (l == 362 && r == 32) ||
             (l == 366 && r != 69) || (l == 368 && r == 108) || (l == 378 && r != 89) ||
             (l == 388 && r != 104) || (l == 398 && r == 79) || (l == 421 && r == 166) ||
             (l == 427 && r == 175) || (f.severalLocations && r == 38);
    case 505: return In(r, {1, 35, 38, 41, 49, 59, 61, 66, 94, 95, 99, 119, 169, 210, 214});
    case 506: return In(l, {339, 341, 374, 418, 425, 426}) || (l == 340 && r != 13);
    case 507: return (l == 337 && r == 59) || In(l, {339, 340, 418, 440});
    case 508: return !In(l, {211, 468});
    case 509: return !In(l, {431, 432});
    case 510: return (l == 335 && In(r, {247, 168})) || In(l, {341, 387, 425, 426}) || (l == 388 && r != 104);
    case 511: return (l == 346 && r == 29) || (l == 390 && r == 114);
    case 512: return r == 1;
    case 513: return l == 347 && r == 56;
    case 514: return l == 357 && In(s, {0, 1});
    case 515: return r == 46;
    case 516: return (l == 335 && r == 247) || In(l, {376, 437, 438});
    case 517: return l == 353 && r == 49;
    case 518: return l == 337 && r == 1;
    case 519: case 524: return In(l, {392, 393, 394, 439});
    case 520: case 521: case 522: return true;
    case 523:
      return PayrollLayoutList(f) || (l == 349 && r == 39) ||
             In(l, {351, 352, 354, 355, 360, 382, 383, 391, 405, 421, 422, 445, 449, 458, 464, 469});
    case 525: return In(l, {343, 356, 441, 444, 465}) || (l == 338 && r == 2) || (l == 427 && r == 175);
    case 526: return f.multiCurrency && In(l, {344, 347, 362, 363, 377});
    case 529: return In(r, {65, 118});
    case 530: return l == 412;
    default: return std::nullopt;
  }
}

std::int16_t CheckBoxCaption(std::int32_t id, const Facts& f) {
  const std::int32_t r = f.reportId;
  if (id == 502) {
    if (f.list == 338) return 148;
    return 147;
  }
  if (id == 504) return f.severalLocations && r == 38 ? 146 : 0;
  if (id == 505) {
    if (In(r, {1, 59})) return 23;
    if (In(r, {35, 38, 61, 214})) return 25;
    if (In(r, {41, 66, 94, 95, 99})) return 27;
    if (r == 49) return 24;
    if (r == 119) return 26;
    if (r == 169) return 28;
    if (r == 210) return 141;
  }
  return 0;
}

}  // namespace

bool IsJobRangeReport(const CustomiseLayoutFacts& f) {
  return f.list == 342 || (f.list == 361 && f.requestReportId != 112) || (f.list == 398 && f.requestReportId != 113);
}

bool ReportSelectsCards(const CustomiseLayoutFacts& f) {
  return In(f.list, {344, 347, 362, 363, 365, 366, 368, 373, 377, 378, 382, 384, 385, 386, 394, 433, 448, 451, 454,
                     460, 462, 466}) ||
         (f.list == 342 && f.reportMode > 0) ||
         (f.list == 345 && !f.itemsByNumber && !In(f.requestReportId, {23, 24, 65}));
}

std::int32_t CardKindForLookup(std::int32_t listNumber, std::int32_t subKey, std::int32_t cardKind) {
  if (In(listNumber, {363, 366, 368, 373, 377, 378, 382, 384, 385, 448, 451, 460, 462, 466})) return 3;
  if (listNumber == 345 && In(subKey, {7, 8})) return 3;
  return cardKind + 1;
}

std::int32_t DefaultModeForReportId(std::int32_t reportId, std::int32_t reportChoice2) {
  switch (reportId) {
    case 152: return 2;
    case 153: case 219:
      if (reportChoice2 == 0) return 0;
      if (reportChoice2 == 1) return 4;
      return reportChoice2 == 2 ? 7 : 6;
    case 154: return 5;
    case 155: return 1;
    default: return 6;
  }
}

bool IsInventoryValueReportId(std::int32_t requestReportId) {
  return In(requestReportId, {168, 169, 172, 173, 176});
}

std::int32_t CustomiseRecurringModeCaption(const CustomiseLayoutFacts& f) {
  if (f.list != 364 || f.page != kCustomiseDatesPage) return 0;
  switch (f.reportMode) {
    case 0: return 99;
    case 1: return 70;
    case 2: return 71;
    default: return 0;
  }
}

// The reports of one date, whose from date is their to date: the balance
// sheet and the open and aged documents.
std::int32_t CustomiseFromDateCaption(const CustomiseLayoutFacts& f) {
  constexpr std::int32_t kAsOfText = 42;
  const bool oneDate = In(f.list, {344, 362, 454}) || (f.list == 339 && f.reportId == 5);
  return f.page == kCustomiseDatesPage && oneDate ? kAsOfText : 0;
}

CustomiseFieldState CustomiseFieldLayout(std::int32_t id, const CustomiseLayoutFacts& f) {
  if (IsUngoverned(id)) return CustomiseFieldState{false, 0, false};
  if ((id == 154 || id == 155) && CustomiseRecurringModeCaption(f) != 0) {
    if (id == 155) return CustomiseFieldState{true, 0, false};
    return CustomiseFieldState{true, static_cast<std::int16_t>(f.reportMode == 0 ? 1 : 2), true};
  }
  if (Between(id, 300, 499)) return CustomiseFieldState{};
  if (id < 100) return CommonField(id, f).value_or(CustomiseFieldState{});
  if (Between(id, 100, 299)) {
    if (f.page != kCustomiseDatesPage) return CustomiseFieldState{};
    const bool shown = DatesPageShown(id, f).value_or(false);
    if (IsDatesPageLabel(id)) return CustomiseFieldState{true, static_cast<std::int16_t>(shown ? 1 : 0), false};
    return CustomiseFieldState{true, 0, shown};
  }
  if (Between(id, 500, 699)) {
    if (f.page != kCustomiseFinishPage) return CustomiseFieldState{};
    return CustomiseFieldState{true, 0, FinishPageShown(id, f).value_or(false)};
  }
  return CustomiseFieldState{};
}

CustomiseControlState CustomiseControlLayout(std::int32_t id, const CustomiseLayoutFacts& f) {
  if (Between(id, 0, 6) || id == 16393 || id == 16394) return CustomiseControlState{true, true, 0};
  if (id == kCustomiseDatesPage || id == kCustomiseFinishPage) return CustomiseControlState{true, true, 0};
  if (id == kCustomiseColumnsPage) return CustomiseControlState{true, f.hasSavedColumns, 0};
  if (In(id, {90, 93})) return CustomiseControlState{false, false, 0};
  if (id == 198) {
    return CustomiseControlState{true, f.page == kCustomiseDatesPage && In(f.list, {418, 420, 472}) && f.thirteenPeriods, 0};
  }
  if (Between(id, 500, 530)) {
    const bool shown = f.page == kCustomiseFinishPage && FinishPageShown(id, f).value_or(false);
    return CustomiseControlState{true, shown, shown ? CheckBoxCaption(id, f) : static_cast<std::int16_t>(0)};
  }
  if (Between(id, 100, 299)) {
    if (f.page != kCustomiseDatesPage) return CustomiseControlState{true, false, 0};
    if (id == 129 && PayrollSummary(f)) return CustomiseControlState{true, false, 0};
    if (id == 153 && f.list == 420) return CustomiseControlState{true, false, 0};
    if (id == 156 && f.reportId == 217) return CustomiseControlState{true, true, 0};
    if (id == 164 && f.reportId == 6 && f.requestSubKey == 1 && f.list != 339) {
      CustomiseLayoutFacts other = f;
      other.requestSubKey = 0;
      return CustomiseControlState{true, DatesPageShown(164, other).value_or(false), 0};
    }
    if (id == 209) return CustomiseControlState{true, f.list == 346 && f.reportId == 20, 0};
    const std::optional<bool> shown = DatesPageShown(id, f);
    if (!shown) return CustomiseControlState{false, false, 0};
    return CustomiseControlState{true, *shown, 0};
  }
  if (id < 100) {
    const std::optional<CustomiseFieldState> field = CommonField(id, f);
    if (!field) return CustomiseControlState{false, false, 0};
    return CustomiseControlState{true, field->value != 0 || field->enabled, 0};
  }
  return CustomiseControlState{false, false, 0};
}

namespace {

bool FieldShows(std::int32_t id, const Facts& f) {
  const CustomiseFieldState state = CustomiseFieldLayout(id, f);
  return state.value != 0 || state.enabled;
}

bool AnyFieldShows(std::initializer_list<std::int32_t> ids, const Facts& f) {
  for (std::int32_t id : ids) {
    if (FieldShows(id, f)) return true;
  }
  return false;
}

// The labels of the layout resource's item list that name one field (or
// several sharing one place).
bool LabelledFieldShows(std::int32_t index, const Facts& f, bool* known) {
  *known = true;
  switch (index) {
    case 5: return FieldShows(40, f) || FieldShows(67, f);
    case 6: return FieldShows(70, f);
    case 7: return FieldShows(113, f);
    case 8: return FieldShows(82, f);
    case 9: return FieldShows(108, f);
    case 10: return FieldShows(109, f);
    case 11: return FieldShows(103, f);
    case 12: return FieldShows(104, f);
    case 13: return FieldShows(110, f);
    case 14: return FieldShows(102, f);
    case 15: return AnyFieldShows({101, 105, 106, 122, 123, 153, 156, 157, 158, 170, 171, 172, 173, 174, 177, 178, 179, 183, 193}, f);
    case 16: return FieldShows(112, f);
    case 18: return FieldShows(114, f);
    case 19: return FieldShows(115, f);
    case 20: return FieldShows(118, f);
    case 21: return FieldShows(119, f);
    case 23: return FieldShows(139, f);
    case 24: return AnyFieldShows({137, 138, 154, 155, 159, 163, 176, 180, 185, 189}, f);
    case 25: return FieldShows(140, f);
    case 26: return FieldShows(136, f);
    case 27: return FieldShows(146, f);
    case 30: return FieldShows(147, f);
    case 31: return FieldShows(166, f);
    case 32: return FieldShows(167, f);
    case 33: return FieldShows(120, f);
    case 34: return FieldShows(121, f);
    case 35: return FieldShows(151, f);
    case 36: return FieldShows(152, f);
    case 37: return FieldShows(523, f);
    case 38: return FieldShows(525, f);
    case 39: return FieldShows(526, f);
    case 40: return FieldShows(529, f);
    case 41: return FieldShows(125, f);
    case 44: return FieldShows(128, f);
    default: *known = false; return false;
  }
}

}  // namespace

bool CustomiseItemShown(std::int32_t index, const CustomiseLayoutFacts& f) {
  const std::int32_t l = f.list;
  const std::int32_t s = f.subKey;
  const std::int32_t rr = f.requestReportId;
  const bool dates = f.page == kCustomiseDatesPage;
  switch (index) {
    case 0: return true;
    case 1: return CustomiseHeadingText(f) != 0;
    case 2: return l == 376;
    case 4: case 17: case 28: case 29: return dates && IsJobRangeReport(f);
    case 7:
      return dates && (In(l, {344, 350, 361, 362, 365, 366, 373, 377, 378, 382, 398, 433, 454}) || IsJobRangeReport(f) ||
                       (l == 345 && rr != 105 && Between(s, 3, 8)));
    case 42:
      return dates && ((In(l, {346, 364, 390}) && s == 0) || l == 363 || (l == 347 && s == 0 && rr != 86) ||
                       l == 408 || ReconciledMode(f));
    case 43: return dates && ((In(l, {346, 364, 390}) && s == 1) || (l == 347 && s == 1 && rr != 217));
    case 52: case 53: case 60: return dates && l == 404;
    case 64: return dates && rr == 134;
    case 100: return dates && l == 411 && f.preference955;
    case 122: return dates && f.severalLocations && l == 346 && rr == 20;
    case 123: return dates && f.previousPayrollYear;
    case 124: case 125: case 126: case 127: return l == 471;
    case 128: return dates && l == 472;
    default: break;
  }
  if (index > 128) return false;
  bool known = false;
  const bool shown = LabelledFieldShows(index, f, &known);
  return known && shown;
}

std::int32_t CustomiseHeadingText(const CustomiseLayoutFacts& f) {
  const std::int32_t l = f.list;
  const std::int32_t r = f.reportId;
  const std::int32_t s = f.subKey;
  if (In(l, {346, 348, 349, 351, 354, 355, 360, 421, 464, 465}) || (l == 335 && s == 2)) return 4;
  if (l == 335 && s == 0) return 6;
  if (In(l, {390, 391, 392})) return 5;
  if (In(l, {338, 343, 376, 389, 400, 412, 415, 416, 420, 422, 424, 427, 437, 458}) || (l == 337 && r == 1)) return 6;
  if (r == 102 || l == 356) return 6;
  if (In(l, {342, 350}) || (l == 335 && s == 1)) return 7;
  if (l == 335 && s == 3) return 8;
  if (l == 335 && s == 4) return 9;
  if (l == 335 && r == 88) return 15;
  if ((In(l, {344, 362, 433, 454}) && f.cardKind == 0) || In(l, {386, 394}) || (l == 347 && s == 0) ||
      (l == 345 && In(r, {25, 64, 105}) && s == 3) || (l == 345 && r == 26 && s == 4)) {
    return 10;
  }
  if ((l == 361 && r != 112) || (l == 398 && r != 113) || In(l, {383, 405, 414})) return 12;
  if (l == 370 && r == 91) return 14;
  if (InventoryValue(f)) return 15;
  if (In(l, {429, 430, 436})) return 17;
  if (l == 408) return 19;
  if (In(l, {341, 353, 387, 388, 439}) || (l == 335 && r == 54)) return 21;
  if (In(l, {352, 469}) || (l == 345 && s < 3) || s == 9) return f.itemsByNumber ? 5 : 4;
  if (l == 345) {
    if (In(r, {25, 64, 105}) && s == 5) return 11;
    if (In(r, {25, 64, 105}) && s == 7) return 13;
    if (r == 26 && s == 6) return 11;
    if (r == 26 && s == 8) return 13;
    return 0;
  }
  if (l == 335) return 0;
  if (In(l, {344, 362, 433, 454, 365, 404}) || (l == 347 && s == 1)) return 11;
  if (l == 347) return 0;
  if (In(l, {363, 366, 368, 373, 377, 378, 382, 384, 385, 434, 448, 451, 460, 462, 466, 468})) return 13;
  if (In(l, {393, 395, 396, 397})) return 22;
  if (In(l, {431, 432})) return 103;
  if (In(l, {315, 459})) return 142;
  return 0;
}
