// The customise window's field contents (customise_report_window.h): each
// shown field draws the option it edits, a record selection as the one
// record's text, "several" or "all", a date in the window's date form, a
// fiscal period as its calendar month, a pop-up as the item of its list in
// a pop-up frame, framed for the focus while it has it. The field in edit
// is drawn by the shared edit control instead.
#include <cstring>
#include <string>

#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/repairs.h"
#include "objects/custom_list_entries.h"
#include "objects/display_names.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_dates.h"
#include "reports/engine/request_report.h"
#include "windows/field_drawing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kMonthList = 514;
constexpr std::int16_t kCardIdPreference = 861;
constexpr std::int16_t kItemNamePreference = 741;
constexpr std::int32_t kPopupFieldType = 3;
// The default names of custom lists 1 to 3 in the company's default texts.
constexpr std::int16_t kFirstDefaultListName = 4;

using NameOf = sys::CString (*)(std::int32_t);

// One record's text, "(Several chosen)" or "(All)".
sys::CString SelectionText(const std::vector<std::int32_t>& slot, NameOf name) {
  if (slot.empty()) return GetIndString(kCustomiseTexts, kNoneChosenItem);
  if (slot.size() > 1) return GetIndString(kCustomiseTexts, kSeveralChosenItem);
  return name(slot.front());
}

// A custom list's label: its name and a colon; a list without a name goes
// by the default name a new company file gives it, never by a bare colon.
sys::CString CustomListLabel(std::int32_t listIndex) {
  std::string name = CustomListName(listIndex);
  if (name.empty()) {
    name = GetIndString(kCompanyDefaultTextsList, static_cast<std::int16_t>(kFirstDefaultListName + listIndex % 3)).c_str();
  }
  return (name + ":").c_str();
}

sys::CString CardText(std::int32_t card) {
  return GetPreferenceValue(kCardIdPreference) != 0 ? Card_GetCardId(card) : Card_GetDisplayName(card);
}

sys::CString ItemText(std::int32_t item) {
  return GetPreferenceValue(kItemNamePreference) != 0 ? Item_GetName(item) : Item_GetNumber(item);
}

sys::CString PeriodText(std::int32_t period) {
  const std::int32_t month = PeriodMonth(period, GetLastFiscalMonth());
  return month > 0 ? GetIndString(kMonthList, static_cast<std::int16_t>(month)) : sys::CString();
}

// Item value + 1 of the list; nothing without a list.
sys::CString PopupText(std::int16_t list, std::int32_t value) {
  return list != 0 ? GetIndString(list, static_cast<std::int16_t>(value + 1)) : sys::CString();
}

sys::CString PlainDate(DayNumber day) { return day == 0 ? sys::CString() : FormatDate(day, 0); }

sys::CString Trimmed(const char* text) {
  sys::CString out = text;
  out.TrimLeft();
  out.TrimRight();
  return out;
}

// The letters whose bit is set, A as bit 0 of the first byte.
sys::CString LettersOfMask(const std::array<std::uint8_t, 4>& mask) {
  sys::CString letters;
  for (std::int32_t i = 0; i < 26; ++i) {
    if ((mask[static_cast<std::size_t>(i / 8)] & (1u << (i % 8))) != 0) letters += static_cast<char>('A' + i);
  }
  return letters;
}

}  // namespace

bool IsSingleDateRequest() {
  const ReportRequest& r = CurrentReportRequest;
  bool single = false;
  UsesPeriods(r.listNumber, r.reportId, &single);
  return single || r.asOfFlag != 0;
}

std::int32_t PeriodMonth(std::int32_t period, std::int32_t lastMonth) {
  if (period < 1 || period > 12 || lastMonth < 1 || lastMonth >= 12) return period;
  const std::int32_t month = period + lastMonth;
  return month > 12 ? month - 12 : month;
}

sys::CString CustomiseReportWindow::FieldText(std::int32_t id) {
  const ReportRequest& r = CurrentReportRequest;
  const SavedReportOptions* kept = KeptOptions();
  switch (id) {
    case 16:
      if (r.textFilterPattern != 0) return PatternOfRequest();
      return SelectionText(r.filterSlots[0], Account_GetDisplayName);
    case 19: return SelectionText(r.filterSlots[0], CardText);
    case 55: case 58: case 61: return CustomListEntryName(r.customListEntries[(id - 55) / 3]).c_str();
    case 63: case 64: case 65: return CustomListLabel(CustomListIndex(id - 63));
    case 28:
      if (r.textFilterPattern != 0) return PatternOfRequest();
      return SelectionText(r.filterSlots[0], ItemText);
    case 40: return SelectionText(r.filterSlots[4], Job_GetText);
    case 70: return SelectionText(r.filterSlots[1], CardText);
    case 67: return SelectionText(r.filterSlots[4], Job_GetText);
    case 82: return r.filterSlots[2].empty() ? sys::CString() : SelectionText(r.filterSlots[2], CardText);
    case 125: return r.filterSlots[3].empty() ? sys::CString() : SelectionText(r.filterSlots[3], CardText);
    case 128: return r.filterSlots[4].empty() ? sys::CString() : SelectionText(r.filterSlots[4], Job_GetText);
    case 102: case 103: return PeriodText(r.firstPeriod);
    case 104: return PeriodText(r.lastPeriod);
    case 108: return IsSingleDateRequest() ? FormatDate(r.asOfDate, 0) : FormatDate(r.fromDate, r.fromAdjustment);
    case 109: return FormatDate(r.toDate, r.toAdjustment);
    case 110: return r.asOfDate == 0 && r.asOfAdjustment == 0 ? sys::CString() : FormatDate(r.asOfDate, r.asOfAdjustment);
    case 112: return r.asOfDate == 0 ? sys::CString() : FormatDate(r.asOfDate, 0);

    case 113: return LettersOfMask(r.rangeCode);
    case 114: return Trimmed(r.rangeFromText);
    case 115: return Trimmed(r.rangeToText);
    case 118:
      return r.rangeFromAmount == 0 && r.rangeToAmount == 0 ? sys::CString() : FormatAmount(r.rangeFromAmount, 0);
    case 119: return r.rangeToAmount == 0 ? sys::CString() : FormatAmount(r.rangeToAmount, 0);
    case 139: return kept != nullptr ? sys::CString(kept->longText.c_str()) : sys::CString();
    case 94: return FormatAmount(r.amount1, 0);
    case 95: return FormatAmount(r.amount2, 0);
    case 96: return FormatAmount(r.amount3, 0);
    case 136: return PlainDate(r.extraDate1);
    case 140: return PlainDate(r.extraDate2);
    case 146: return PlainDate(r.secondFromDate);
    case 147: return PlainDate(r.secondToDate);
    case 166: return r.numberFromText;
    case 167: return r.numberToText;
    case 120: return kept != nullptr ? sys::CString(kept->extraText1.c_str()) : sys::CString();
    case 121: return kept != nullptr ? sys::CString(kept->extraText2.c_str()) : sys::CString();
    case 151: return r.shortText1;
    case 152: return r.shortText2;
    default: {
      const std::int32_t* word = ChoiceWord(id);
      return word != nullptr ? PopupText(PopupList(id), *word) : sys::CString();
    }
  }
}

std::int32_t CustomiseReportWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id == slot->editFieldId || (field.flags & kFieldHidden) != 0) continue;
    if (field.value == 0 && (field.flags & kFieldEnabled) == 0) continue;
    // Pop-ups draw as the window machinery draws them, with the focus frame.
    if (FieldType(field) == kPopupFieldType) {
      FieldSetText(i, FieldText(field.id).c_str());
      continue;
    }
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
  }
  return 1;
}
