// Item figures as of a date; see item_as_of_date.h.
#include "objects/item_as_of_date.h"

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }

constexpr std::int16_t kJournalIndexItemPeriod = 19;
constexpr std::int16_t kLastPeriod = 13;

struct FiscalPlace {
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
};

FiscalPlace PlaceOf(DayNumber day, bool yearEnd) {
  FiscalPlace place;
  Date_ToFiscalPeriod(day, yearEnd, &place.yearIndex, &place.period);
  return place;
}

ItemQuantityValue ItemRecordFigures(std::int32_t item) {
  ItemQuantityValue f;
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.quantity = GetField<double>(r, item::kOnHand);
  f.value = GetField<double>(r, item::kValue);
  ReleaseRecord(kRecordTypeItem, item);
  return f;
}

ItemQuantityValue HistoryThrough(const std::uint8_t* r, std::int16_t period) {
  ItemQuantityValue f{GetField<double>(r, item_history::kOpeningQuantity),
                      GetField<double>(r, item_history::kOpeningValue)};
  for (std::int16_t p = 1; p <= period; ++p) {
    f.quantity = R3(f.quantity + GetField<double>(r, item_history::kUnits + 8 * (p - 1)));
    f.value = R2(f.value + GetField<double>(r, item_history::kAmounts + 8 * (p - 1)));
  }
  return f;
}

// The opening figures of the year plus the changes through the period; a
// year without its own record takes the whole of the latest earlier one.
ItemQuantityValue HistoryFigures(std::int32_t item, const FiscalPlace& place) {
  std::uint8_t key[8];
  PutField<std::int16_t>(key, 0, kHistoryInventory);
  PutField<std::int32_t>(key, 2, item);
  PutField<std::int16_t>(key, 6, static_cast<std::int16_t>(GetCurrentFiscalYear() + place.yearIndex - 1));
  const std::int16_t index = item_history::kIndexCodeOwnerYear;
  ItemQuantityValue f;
  if (std::uint8_t* r = FindRecord(kRecordTypeHistory, index, key, 8, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= item_history::kSize) f = HistoryThrough(r, place.period);
    ReleaseRecord(kRecordTypeHistory, id);
    return f;
  }
  if (std::uint8_t* r = FindLastRecord(kRecordTypeHistory, index, key, 8, kRelationLessOrEqual)) {
    const std::int32_t id = RecordImageId(r);
    if (GetRecordSize(r) >= item_history::kSize && GetField<std::int16_t>(r, 12) == kHistoryInventory &&
        GetField<std::int32_t>(r, item_history::kOwner) == item) {
      f = HistoryThrough(r, kLastPeriod);
    }
    ReleaseRecord(kRecordTypeHistory, id);
  }
  return f;
}

struct LineFigures {
  double quantity;
  double value;
};

LineFigures FiguresOfLine(const std::uint8_t* r) {
  const double amount = GetField<double>(r, journal::kAmount);
  return {GetField<double>(r, journal::kQuantity), (journal::Flags(r) & journal::kCredit) != 0 ? -amount : amount};
}

// Whether the line is dated on or before the day.
bool LineByDay(const std::uint8_t* r, DayNumber day, bool yearEnd) {
  const bool lineYearEnd = (journal::Flags(r) & journal::kYearEnd) != 0;
  return FiscalDateBefore(day, yearEnd ? 1 : 0, GetField<DayNumber>(r, journal::kDate), lineYearEnd ? 1 : 0) == 0;
}

// The item's lines of the period on one side of the day, walked on the
// index (in date order) from that side's end of the period inwards until
// the first line of the other side: `early` the lines on or before it,
// else those after it. Each line read is summed into `sum`.
void SumPeriodLines(std::int32_t item, const FiscalPlace& place, DayNumber day, bool yearEnd, bool early,
                    LineFigures* sum) {
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, item);
  PutField<std::int16_t>(prefix, 4, static_cast<std::int16_t>(place.yearIndex));
  PutField<std::int16_t>(prefix, 6, place.period);
  const auto first = early ? FindRecord : FindLastRecord;
  const auto next = early ? NextMatchingRecord : PrevMatchingRecord;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, &position);
  for (std::uint8_t* r = first(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 8, kRelationEqual); r != nullptr;
       r = next(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 8, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const bool whole = GetRecordSize(r) >= journal::kSize;
    const bool onItsSide = whole && LineByDay(r, day, yearEnd) == early;
    if (onItsSide) {
      const LineFigures line = FiguresOfLine(r);
      sum->quantity = R3(sum->quantity + line.quantity);
      sum->value = R2(sum->value + line.value);
    }
    ReleaseRecord(kRecordTypeJournal, id);
    if (whole && !onItsSide) break;
  }
  SetCurrentPosition(kRecordTypeJournal, kJournalIndexItemPeriod, position);
}

// The history figures through the period before the date's plus the lines
// of its period on or before it, or through its period less the lines
// after it: whichever side of the period holds fewer days, so that a date
// reads at most about half of its period's lines.
ItemQuantityValue FiguresAt(std::int32_t item, DayNumber day, bool yearEnd, const FiscalPlace& place) {
  if (place.period <= 0 || day <= 0) return HistoryFigures(item, place);
  DayNumber first = 0;
  DayNumber last = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(place.period, static_cast<std::int16_t>(place.yearIndex), true, &first, &isPeriod13);
  FiscalPeriodToDate(place.period, static_cast<std::int16_t>(place.yearIndex), false, &last, &isPeriod13);
  if (day >= last) return HistoryFigures(item, place);
  const bool early = day - first < last - day;
  FiscalPlace opening = place;
  if (early) --opening.period;
  ItemQuantityValue f = HistoryFigures(item, opening);
  LineFigures lines{0, 0};
  SumPeriodLines(item, place, day, yearEnd, early, &lines);
  const double sign = early ? 1 : -1;
  f.quantity = R3(f.quantity + sign * lines.quantity);
  f.value = R2(f.value + sign * lines.value);
  return f;
}

}  // namespace

double ItemQuantityAsOf(std::int32_t item, DayNumber day, bool yearEnd) {
  if (day == 0 && !yearEnd) return ItemRecordFigures(item).quantity;
  return FiguresAt(item, day, yearEnd, PlaceOf(day, yearEnd)).quantity;
}

double ItemValueAsOf(std::int32_t item, DayNumber day, bool yearEnd) {
  if (day == 0 && !yearEnd) return ItemRecordFigures(item).value;
  return FiguresAt(item, day, yearEnd, PlaceOf(day, yearEnd)).value;
}

ItemQuantityValue ItemQuantityValueBefore(std::int32_t item, DayNumber day, bool yearEnd) {
  if (day == 0 && !yearEnd) return ItemRecordFigures(item);
  const FiscalPlace place = PlaceOf(day, yearEnd);
  DayNumber target = day - 1;
  bool targetYearEnd = yearEnd;
  FiscalPlace before = PlaceOf(target, yearEnd);
  if (before.yearIndex != place.yearIndex) {
    if (yearEnd) {
      DateRec rec;
      DayNumberToDateRec(target, &rec);
      ++rec.year;
      DateRecToDayNumber(rec, &target);
      targetYearEnd = false;
    } else {
      targetYearEnd = true;
    }
    before = PlaceOf(target, targetYearEnd);
  }
  return FiguresAt(item, target, targetYearEnd, before);
}
