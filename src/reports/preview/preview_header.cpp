// The preview's header strip (preview_header.h).
#include "reports/preview/preview_header.h"

#include <initializer_list>

#include "objects/fiscal_periods.h"
#include "objects/restricted_kinds.h"
#include "objects/user_restrictions.h"
#include "reports/customise/report_dates.h"
#include "reports/engine/report_catalog.h"

namespace {

// The year-end adjustment period of a company that keeps thirteen.
constexpr std::int32_t kYearEndPeriod = 13;
// The pay run's report list: the rows of the open pay run.
constexpr std::int32_t kPayRunReportList = 468;

bool IsIn(std::int32_t v, std::initializer_list<std::int32_t> set) {
  for (std::int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

bool IsBetween(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// The lists whose reports take both dates whatever the report.
bool TakesBothDates(std::int32_t l) {
  return IsIn(l, {335, 341, 343, 346, 347, 350, 361, 363, 365, 368, 369, 376, 377, 378, 381, 385, 389, 390, 400, 404,
                  410, 411, 412, 414, 418, 420, 424, 425, 427, 447, 453, 466}) ||
         IsBetween(l, 392, 398) || IsBetween(l, 437, 440);
}

// The default rule of the date fields.
bool DefaultDateRule(std::int32_t l, std::int32_t r, bool fromField) {
  return HasCustomPeriodChoice(l, r) || IsIn(l, {338, 382, 383, 408, 429, 430, 433, 449, 451, 462, 465}) ||
         (fromField && IsIn(l, {344, 362}));
}

bool FromDateShown(const ReportRequest& q, std::int32_t subKey) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  const bool d = DefaultDateRule(l, r, true);
  if (TakesBothDates(l) || IsIn(l, {426, 444, 445, 446, 454})) return true;
  switch (l) {
    case 333: return subKey <= 6 || d;
    case 339: return r == 5 || d;
    case 340: return r == 31 || d;
    case 345: return IsIn(r, {23, 25, 117}) || d;
    case 357: return q.listSubKey == 7 ? d : true;
    case 421: return IsIn(r, {165, 166}) || d;
    case 422: return r == 167 || d;
    case 460: return r == 211 || d;
    case 461: return r == 209 || d;
    default: return d;
  }
}

bool ToDateShown(const ReportRequest& q, std::int32_t subKey) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  const bool d = DefaultDateRule(l, r, false);
  if (TakesBothDates(l)) return true;
  switch (l) {
    case 333: return subKey <= 6 || d;
    case 340: return r == 31 || d;
    case 345: return IsIn(r, {23, 25, 117}) || d;
    case 421: return r == 166 || d;
    default: return d;
  }
}

bool FirstPeriodShown(const ReportRequest& q) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  return (l == 345 && !IsIn(r, {23, 25, 105, 117})) || r == 6 || q.usePeriods != 0 || (l == 340 && r != 31) ||
         IsIn(l, {374, 415, 416, 458});
}

// The captions of the from and to dates.
bool RangeCaptionsShown(const ReportRequest& q, std::int32_t subKey) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  return q.usePeriods != 0 ||
         IsIn(l, {335, 338, 340, 341, 343, 346, 347, 350, 361, 363, 365, 368, 369, 385, 389, 390, 400, 404, 408, 418,
                  420, 424, 425, 427, 429, 430, 433, 447, 449, 451, 453, 458, 462, 465, 466}) ||
         IsBetween(l, 376, 378) || IsBetween(l, 381, 383) || IsBetween(l, 392, 398) || IsBetween(l, 410, 412) ||
         IsBetween(l, 414, 416) || IsBetween(l, 437, 440) || (l == 333 && subKey < 7) || (l == 345 && r != 105) ||
         (l == 421 && r == 166) || HasCustomPeriodChoice(l, r);
}

bool SingleDateCaptionShown(const ReportRequest& q) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  return r == 1 || r == 6 || (l == 339 && r == 5) || IsIn(l, {374, 401, 419, 426, 441, 445, 446}) ||
         (l == 421 && r == 165) || (l == 357 && q.listSubKey != 7) || (l == 422 && r == 167) ||
         (l == 461 && r == 209);
}

DayNumber PeriodDay(std::int32_t period, std::int32_t year, bool first, std::int32_t* adjustment) {
  DayNumber day = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(period), static_cast<std::int16_t>(year), first, &day, adjustment);
  return day;
}

void SetFirstPeriod(ReportRequest* r, std::int32_t p, bool dates) {
  r->firstPeriod = p;
  if (dates) r->fromDate = PeriodDay(p, r->fiscalYear, true, &r->fromAdjustment);
}

void SetLastPeriod(ReportRequest* r, std::int32_t p, bool dates) {
  r->lastPeriod = p;
  if (dates) r->toDate = PeriodDay(p, r->fiscalYear, false, &r->toAdjustment);
}

bool AnyRestricted(std::initializer_list<std::int32_t> kinds) {
  for (std::int32_t k : kinds) {
    if (IsKindRestricted(k)) return true;
  }
  return false;
}

// The journals every sale, purchase, payment and entry comes from.
bool AnyJournalRestricted() {
  return AnyRestricted({19, 26, 8, 27, 9, 22, 232, 206, 113, 23, 185, 149, 98, 36, 35});
}

bool RestrictedByMode(const ReportRequest& q) {
  switch (q.reportMode) {
    case 0: return IsKindRestricted(19);
    case 1: return AnyRestricted({8, 26});
    case 2: return AnyRestricted({9, 27});
    case 3: return AnyRestricted({22, 232, 206, 149, 113, 98});
    case 4: return AnyRestricted({185, 23});
    case 5: return AnyRestricted({36, 35});
    default: return q.reportMode > 5 && AnyJournalRestricted();
  }
}

bool RestrictedByList(const ReportRequest& q) {
  const std::int32_t l = q.listNumber;
  const std::int32_t mode = q.reportMode;
  if (IsIn(l, {333, 335, 376, 424, 437, 438})) return RestrictedByMode(q);
  if (IsIn(l, {338, 427, 444, 445, 446, 461})) return AnyJournalRestricted();
  if (IsIn(l, {343, 356})) return AnyRestricted({26, 27, 22, 232, 206, 113, 19, 23, 149, 185, 98});
  if (IsIn(l, {344, 362, 454})) return q.cardKind == 0 ? AnyRestricted({8, 26}) : AnyRestricted({9, 27});
  if (l == 361) {
    const bool withPurchases = mode == 1 || mode == 2 || q.reportId == 107;
    const bool withSales = mode == 0 || mode == 2 || q.reportId == 107;
    return (withSales && IsKindRestricted(26)) || (withPurchases && IsKindRestricted(27));
  }
  if (IsIn(l, {368, 378, 382, 466, 468})) return AnyRestricted({113, 98, 232});
  if (l == 369) return IsKindRestricted(113);
  if (l == 387) return AnyRestricted({22, 113, 27});
  if (l == 398 && IsBetween(mode, 0, 2))
    return AnyRestricted({30, 32}) || (mode != 0 && AnyRestricted({33, 31}));
  if (l == 400) return AnyRestricted({31, 30});
  if (l == 412) return IsKindRestricted(185);
  if (l == 421) return q.reportId == 166 && AnyRestricted({26, 27, 36, 35});
  if (IsIn(l, {430, 434})) return AnyRestricted({232, 98});
  if (IsIn(l, {447, 453})) return AnyRestricted({26, 27});
  if (l == 457) return IsKindRestricted(4);
  return false;
}

}  // namespace

PreviewHeaderLayout PreviewHeader_Layout(const ReportRequest& q, std::int32_t subKey) {
  const std::int32_t l = q.listNumber;
  const std::int32_t r = q.reportId;
  PreviewHeaderLayout h;
  h.fieldShown[kPreviewAsOfField] = l == 356 || r == 1 || IsIn(l, {401, 419, 441});
  h.fieldShown[kPreviewFromField] = FromDateShown(q, subKey);
  h.fieldShown[kPreviewToField] = ToDateShown(q, subKey);
  h.fieldShown[kPreviewFirstPeriodField] = FirstPeriodShown(q);
  h.fieldShown[kPreviewLastPeriodField] = FirstPeriodShown(q) && r != 6 && l != 374;
  h.fieldShown[kPreviewModeField] = (l == 370 && r == 73) || IsIn(l, {371, 372});
  h.fieldShown[kPreviewPeriodModeField] = (l == 366 && r == 69) || (l == 370 && r != 73);
  h.asOfLeft = l == 356 ? kPreviewWideLeft : kPreviewNarrowLeft;
  h.fromLeft = IsIn(l, {362, 444, 454, 460}) ? kPreviewWideLeft : kPreviewNarrowLeft;
  h.itemShown[3] = SingleDateCaptionShown(q);
  h.itemShown[4] = h.itemShown[5] = RangeCaptionsShown(q, subKey);
  h.itemShown[6] = (l == 366 && r == 69) || IsIn(l, {370, 371, 372});
  h.itemShown[7] = IsIn(l, {362, 444, 454}) && q.cardKind == 0;
  h.itemShown[8] = IsIn(l, {362, 444, 454}) && q.cardKind != 0;
  h.itemShown[9] = l == 344;
  h.itemShown[10] = l == 356;
  h.itemShown[11] = false;
  h.itemShown[12] = l == 460;
  h.toCaptionLeft = h.fieldShown[kPreviewLastPeriodField] ? kPreviewToCaptionWideLeft : kPreviewToCaptionLeft;
  h.saveEnabled = l != kPayRunReportList;
  return h;
}

bool PreviewHeader_DatesFollowPeriods(const ReportRequest& r, std::int32_t subKey) {
  return IsIn(r.reportId, {8, 31, 63}) || (r.listNumber == 345 && subKey % 2 != 0);
}

std::vector<std::int32_t> PreviewHeader_PeriodChoices(bool thirteenPeriods, bool yearToDate) {
  std::vector<std::int32_t> periods;
  for (std::int32_t p = 1; p <= 12; ++p) periods.push_back(p);
  if (thirteenPeriods && !yearToDate) periods.push_back(kYearEndPeriod);
  return periods;
}

bool PreviewHeader_ChoosePeriod(ReportRequest* r, std::int32_t subKey, bool lastField, bool lastShown,
                                std::int32_t p) {
  if (p < 1 || p > kYearEndPeriod) return false;
  const bool dates = PreviewHeader_DatesFollowPeriods(*r, subKey);
  if (lastField) {
    if (p == r->lastPeriod) return false;
    SetLastPeriod(r, p, dates);
    if (r->lastPeriod < r->firstPeriod) SetFirstPeriod(r, p, dates);
    return true;
  }
  if (p == r->firstPeriod) return false;
  SetFirstPeriod(r, p, dates);
  if (!lastShown || r->lastPeriod < r->firstPeriod) SetLastPeriod(r, p, dates);
  return true;
}

bool IsReportRestrictedForUser(const ReportRequest& q) {
  if (RestrictedByList(q)) return true;
  const std::int32_t r = ReportAccessNumber(q.reportId);
  if ((IsIn(r, {41, 66, 80, 99}) && q.reportMode == 0) || IsIn(r, {42, 48, 51})) return IsReportRestricted(r);
  return false;
}
