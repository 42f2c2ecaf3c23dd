// The strip of options above the preview's body: which of the header
// fields (the as-of date 7, the from and to dates 8 and 9, the first and
// last periods 10 and 11, the report-mode pop-ups 13 and 14) and which of
// their captions (items 3 to 12) a report shows, and where the as-of date,
// the from date and the "to" caption stand; what choosing a period does to
// the request; whether Save Report may keep the report (a pay run's report
// lists the open run, which a saved report could not find again); and
// whether the signed-on user's restrictions hold back some
// of the report's records (the preview then shows picture 650).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "reports/fields/report_request.h"

constexpr std::int32_t kPreviewAsOfField = 7;
constexpr std::int32_t kPreviewFromField = 8;
constexpr std::int32_t kPreviewToField = 9;
constexpr std::int32_t kPreviewFirstPeriodField = 10;
constexpr std::int32_t kPreviewLastPeriodField = 11;
constexpr std::int32_t kPreviewModeField = 13;
constexpr std::int32_t kPreviewPeriodModeField = 14;
constexpr std::int32_t kPreviewRestrictedField = 100;
constexpr std::int16_t kPreviewRestrictedPicture = 650;
// The string lists of the two report-mode pop-ups and of the months.
constexpr std::int16_t kPreviewModeNames = 561;
constexpr std::int16_t kPreviewPeriodModeNames = 575;
constexpr std::int16_t kPreviewMonthNames = 514;
// The header's top and the left edges the rules place things at.
constexpr std::int32_t kPreviewHeaderTop = 11;
constexpr std::int32_t kPreviewNarrowLeft = 72;
constexpr std::int32_t kPreviewWideLeft = 102;
constexpr std::int32_t kPreviewToCaptionLeft = 141;
constexpr std::int32_t kPreviewToCaptionWideLeft = 160;

struct PreviewHeaderLayout {
  // Indexed by field id; only 7 to 14 are decided (12, the view, always
  // shows).
  std::array<bool, 15> fieldShown{};
  // Indexed by caption item id; only 3 to 12 are decided.
  std::array<bool, 13> itemShown{};
  std::int32_t asOfLeft = kPreviewNarrowLeft;
  std::int32_t fromLeft = kPreviewNarrowLeft;
  std::int32_t toCaptionLeft = kPreviewToCaptionLeft;
  bool saveEnabled = true;
};

// The header of the request's report; subKey is the catalogue sub-key of
// the report shown.
PreviewHeaderLayout PreviewHeader_Layout(const ReportRequest& r, std::int32_t subKey);

// Whether the request's dates follow the periods chosen in the header.
bool PreviewHeader_DatesFollowPeriods(const ReportRequest& r, std::int32_t subKey);
// The periods the period pop-ups offer, in order: 1 to 12, then the
// year-end adjustment period 13 when the company keeps one and the report
// does not run its periods from the start of the year.
std::vector<std::int32_t> PreviewHeader_PeriodChoices(bool thirteenPeriods, bool yearToDate);
// Takes period p (1 to 13) chosen in the first (or the last) period field
// into the request, keeping the first no later than the last; with
// lastShown false the last period follows the first. The dates follow when
// they should. False when the period was already the one chosen.
bool PreviewHeader_ChoosePeriod(ReportRequest* r, std::int32_t subKey, bool lastField, bool lastShown,
                                std::int32_t p);

// Whether the signed-on user's restricted window kinds hold back records
// of the report.
bool IsReportRestrictedForUser(const ReportRequest& r);
