// The schedule side of sale and purchase templates (record type 21): their
// schedule fields, their rows in the recurring lists and the hooks through
// which the sales and purchases area saves, deletes and copies them (see
// recurring_templates.h).
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

// Reads and writes the schedule held in sale and purchase template records, and tells which of
// them are due. Functions that open a record take its positive id, while ids put into lists or
// returned as due are negated, so that they can share a list with the other templates. Saving and
// deleting go through the installed hooks inside an update opened here. The setters for schedule
// and mark open no update of their own, so they belong inside one held by the caller.
constexpr std::int16_t kTemplatesByKind = 3;
constexpr std::int16_t kLineType = 22;
constexpr std::int16_t kLinesOfTemplate = 2;
// Offsets into two different records: the line amount lies in a line record, the freight in the
// template record itself.
constexpr int kLineAmount = 32;
constexpr int kFreight = 16;
constexpr std::int32_t kTimeBillingLayout = 3;

// Replaced as a whole by SetSaleTemplateHooks. A member may be null, so callers test the one they
// need before using it.
SaleTemplateHooks hooks;

// Builds just the schedule bits; PutSaleTemplateSchedule merges them with the rest of the stored
// flags. A bit added here must also be in stpl::kScheduleMask, or it would stay set in the record
// after its option is switched off.
std::uint32_t SaleScheduleFlags(const RecurringSchedule& s) {
  std::uint32_t flags = 0;
  if (s.monthEnd) flags |= stpl::kMonthEnd;
  if (s.indefinitely) flags |= stpl::kIndefinitely;
  if (s.untilEndDate) flags |= stpl::kUntilEndDate;
  if (s.numberOfTimes) flags |= stpl::kNumberOfTimes;
  if (s.remind) flags |= stpl::kRemind;
  if (s.automatic) flags |= stpl::kAutomatic;
  if (s.useNextNumber) flags |= stpl::kUseNextNumber;
  if (s.useGivenNumber) flags |= stpl::kUseGivenNumber;
  if (s.furtherOption) flags |= stpl::kFurtherOption;
  return flags;
}

// The ids of the templates of a record kind (30 sales, 31 purchases), in
// key order.
std::vector<std::int32_t> TemplatesOfKind(std::int16_t kind) {
  std::vector<std::int32_t> ids;
  // The search key is the two bytes of kind as they lie in memory. It points at the parameter,
  // which lives as long as the walk.
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  for (std::uint8_t* r = FindRecord(stpl::kRecordType, kTemplatesByKind, prefix, 2, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(stpl::kRecordType, kTemplatesByKind, prefix, 2, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // Time billing templates are left out when that feature is not available. A record too short
    // to contain the layout field is shown, and the size is tested first so the field is not read
    // past its end.
    const bool shown = TimeBillingAvailable || GetRecordSize(r) < stpl::kLayout + 2 ||
                       GetField<std::int16_t>(r, stpl::kLayout) != kTimeBillingLayout;
    // Released before the test for a completed round, so leaving the loop does not leave the
    // record in use.
    ReleaseRecord(stpl::kRecordType, id);
    if (!ids.empty() && id == ids.front()) break;
    if (shown) ids.push_back(id);
  }
  return ids;
}

}  // namespace

void SetSaleTemplateHooks(const SaleTemplateHooks& installed) { hooks = installed; }
const SaleTemplateHooks& GetSaleTemplateHooks() { return hooks; }

// Writes into a record that the caller has open; marking it changed and releasing it stay with the
// caller. Currency, record kind and revision are not touched, so a schedule read and written back
// leaves them as they were.
void PutSaleTemplateSchedule(std::uint8_t* r, const RecurringSchedule& s) {
  PutField<DayNumber>(r, stpl::kLastUse, s.lastUse);
  PutField<DayNumber>(r, stpl::kNextDate, s.nextDate);
  PutField<DayNumber>(r, stpl::kFirstDate, s.firstDate);
  const std::uint32_t flags = GetField<std::uint32_t>(r, stpl::kFlags);
  // Clears the old schedule bits and sets the new ones, while flags outside the mask keep their
  // values.
  PutField<std::uint32_t>(r, stpl::kFlags, (flags & ~stpl::kScheduleMask) | SaleScheduleFlags(s));
  PutField<std::int16_t>(r, stpl::kSourceKind, static_cast<std::int16_t>(s.sourceKind));
  PutField<std::int16_t>(r, stpl::kFrequency, static_cast<std::int16_t>(s.frequency));
  PutFieldText(r, stpl::kName, s.name.c_str(), stpl::kNameLength);
  PutField<std::int32_t>(r, stpl::kCategory, s.category);
  PutField<DayNumber>(r, stpl::kEndDate, s.endDate);
  PutField<DayNumber>(r, stpl::kSecondDate, s.secondDate);
  PutField<std::int32_t>(r, stpl::kUser, s.user);
  // Counts and day numbers of the reminder are stored in 16 bits, so values above 32767 would not
  // survive.
  PutField<std::int16_t>(r, stpl::kCount, static_cast<std::int16_t>(s.count));
  PutField<std::int16_t>(r, stpl::kRemaining, static_cast<std::int16_t>(s.remaining));
  PutField<std::int16_t>(r, stpl::kReminderKind, static_cast<std::int16_t>(s.reminderKind));
  PutField<std::int16_t>(r, stpl::kDaysInAdvance, static_cast<std::int16_t>(s.daysInAdvance));
  PutField<std::int16_t>(r, stpl::kDaysCurrent, static_cast<std::int16_t>(s.daysCurrent));
  const bool givenNumber = s.useGivenNumber;
  // The text is blanked when the template has no number of its own, so an old number does not
  // linger in the record.
  PutFieldText(r, stpl::kNumberText, givenNumber ? s.numberText.c_str() : "", stpl::kNumberTextLength);
}

// Fills the schedule from the record; on false, *s is unchanged. Fields this function does not
// take from a sale template, such as sourceFlag and carriedBits, are set to 0 so that a reused
// structure keeps no values from another template.
bool ReadSaleTemplateSchedule(std::int32_t id, RecurringSchedule* s) {
  const std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = GetField<std::uint32_t>(r, stpl::kFlags);
  // Derived from the record kind and not from the stored source kind: purchases become 27,
  // anything else 26.
  s->sourceKind = GetField<std::int16_t>(r, stpl::kKind) == stpl::kPurchaseKind ? 27 : 26;
  s->sourceFlag = 0;
  s->frequency = GetField<std::int16_t>(r, stpl::kFrequency);
  s->lastUse = GetField<DayNumber>(r, stpl::kLastUse);
  s->nextDate = GetField<DayNumber>(r, stpl::kNextDate);
  s->firstDate = GetField<DayNumber>(r, stpl::kFirstDate);
  s->endDate = GetField<DayNumber>(r, stpl::kEndDate);
  s->secondDate = GetField<DayNumber>(r, stpl::kSecondDate);
  s->count = GetField<std::int16_t>(r, stpl::kCount);
  s->remaining = GetField<std::int16_t>(r, stpl::kRemaining);
  s->reminderKind = GetField<std::int16_t>(r, stpl::kReminderKind);
  s->daysInAdvance = GetField<std::int16_t>(r, stpl::kDaysInAdvance);
  s->daysCurrent = GetField<std::int16_t>(r, stpl::kDaysCurrent);
  s->user = GetField<std::int32_t>(r, stpl::kUser);
  s->monthEnd = (flags & stpl::kMonthEnd) != 0;
  s->indefinitely = (flags & stpl::kIndefinitely) != 0;
  s->untilEndDate = (flags & stpl::kUntilEndDate) != 0;
  s->numberOfTimes = (flags & stpl::kNumberOfTimes) != 0;
  s->remind = (flags & stpl::kRemind) != 0;
  s->automatic = (flags & stpl::kAutomatic) != 0;
  s->useNextNumber = (flags & stpl::kUseNextNumber) != 0;
  s->useGivenNumber = (flags & stpl::kUseGivenNumber) != 0;
  s->furtherOption = (flags & stpl::kFurtherOption) != 0;
  s->carriedBits = 0;
  s->carried184 = 0;
  s->currency = GetField<std::int32_t>(r, stpl::kCurrency);
  s->category = GetField<std::int32_t>(r, stpl::kCategory);
  s->revision = GetField<std::int16_t>(r, stpl::kStamp);
  ReleaseRecord(stpl::kRecordType, id);
  s->name = RecordText(stpl::kRecordType, id, stpl::kName, stpl::kNameLength);
  s->numberText = RecordText(stpl::kRecordType, id, stpl::kNumberText, stpl::kNumberTextLength);
  return true;
}

bool WriteSaleTemplateSchedule(std::int32_t id, const RecurringSchedule& s) {
  std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return false;
  PutSaleTemplateSchedule(r, s);
  // Marked while the record is still in use, before the release.
  MarkRecordChanged(stpl::kFieldWhole, id);
  ReleaseRecord(stpl::kRecordType, id);
  return true;
}

void SetSaleTemplateAutoMark(std::int32_t id, std::int32_t documentId) {
  std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, stpl::kAutoMark, documentId);
  MarkRecordChanged(stpl::kFieldWhole, id);
  ReleaseRecord(stpl::kRecordType, id);
}

// Adds the freight and the line amounts, and negates the sum for a purchase. Freight 10.00 with
// lines of 25.50 and 4.50 gives 40.00 for a sale and -40.00 for a purchase. A record that cannot
// be read gives 0.
double SaleTemplateAmount(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
  if (r == nullptr) return 0;
  double total = GetField<double>(r, kFreight);
  const bool purchase = GetField<std::int16_t>(r, stpl::kKind) == stpl::kPurchaseKind;
  ReleaseRecord(stpl::kRecordType, id);
  // The lines are found by the template's id, used as a four-byte key.
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&id);
  for (std::uint8_t* line = FindRecord(kLineType, kLinesOfTemplate, prefix, 4, kRelationEqual); line != nullptr;
       line = NextMatchingRecord(kLineType, kLinesOfTemplate, prefix, 4, kRelationEqual)) {
    const std::int32_t lineId = RecordImageId(line);
    total += GetField<double>(line, kLineAmount);
    ReleaseRecord(kLineType, lineId);
  }
  // Rounds to whole cents after adding, with halves going away from zero.
  total = static_cast<double>(std::llround(total * 100)) / 100;
  // A zero total is returned as it is, since negating it would give a negative zero that could be
  // shown with a minus sign.
  return purchase && total != 0 ? -total : total;
}

void AppendSaleTemplates(std::int16_t n, std::int32_t sourceKind) {
  for (const std::int16_t kind : {stpl::kSaleKind, stpl::kPurchaseKind}) {
    // Maps the record kind to the source kind: 30 - 30 + 26 is 26 for sales, 31 - 30 + 26 is 27
    // for purchases. Source kind 0 lets both through.
    if (sourceKind != 0 && sourceKind != kind - stpl::kSaleKind + 26) continue;
    for (const std::int32_t id : TemplatesOfKind(kind)) AppendToRecordList(n, -id);
  }
}

bool IsSaleTemplateDue(std::int32_t id, DayNumber date) {
  RecurringSchedule s;
  if (!ReadSaleTemplateSchedule(id, &s) || !s.automatic || s.frequency <= 0 || s.nextDate > date) return false;
  // With an end date it is the next date that must not lie beyond it, not today's date. Next date
  // 100 and end date 105 are therefore still due on day 110. A schedule with none of the three
  // duration options is not due.
  return s.indefinitely || (s.numberOfTimes && s.remaining > 0) || (s.untilEndDate && s.nextDate <= s.endDate);
}

// Returns negated ids, sales before purchases; CollectDueRecurringTemplates does the ordering by
// date.
std::vector<std::int32_t> DueSaleTemplates(DayNumber date) {
  std::vector<std::int32_t> due;
  for (const std::int16_t kind : {stpl::kSaleKind, stpl::kPurchaseKind}) {
    for (const std::int32_t id : TemplatesOfKind(kind)) {
      if (IsSaleTemplateDue(id, date)) due.push_back(-id);
    }
  }
  return due;
}

// Accepts a signed list id and gives 0 when a sale template cannot be read.
std::int32_t RecurringTemplateWindowKind(std::int32_t signedId) {
  if (!IsSaleTemplateEntry(signedId)) return GetRecurringSourceKind(signedId, kRecurringTemplateType);
  RecurringSchedule s;
  return ReadSaleTemplateSchedule(-signedId, &s) ? s.sourceKind : 0;
}

std::int32_t SaveRecurringSaleFromWindow(RecurringSchedule& s) {
  // The hook is tested first, so a missing one returns before an update is opened that would need
  // closing.
  if (hooks.save == nullptr || BeginUpdate() == 0) return 0;
  PrepareRecurringForSave(s);
  const std::int32_t id = hooks.save(s);
  // The schedule is prepared first, because the hook stores what it is given. An id of 0 from the
  // hook means failure and aborts the update.
  if (id == 0) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  return id;
}

// True tells that the hook was called within an update; the hook's own outcome is not examined.
bool DeleteSaleTemplate(std::int32_t id) {
  if (hooks.remove == nullptr || BeginUpdate() == 0) return false;
  hooks.remove(id);
  EndUpdate();
  return true;
}
