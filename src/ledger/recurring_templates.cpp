// Recurring journal-type templates (see recurring_templates.h).
#include "ledger/recurring_templates.h"

#include <cstring>
#include <vector>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/stored_chains.h"

namespace {

constexpr std::int16_t kSetIndex = 2;
constexpr int kLineJob = 44;
constexpr int kLineCard = 36;
constexpr int kLineTaxCode = 60;
constexpr int kLineText = 140;
constexpr std::int32_t kMaxNameShown = 30;
constexpr std::int32_t kMaxCount = 99;
constexpr std::int16_t kMessageList = 42;
constexpr std::int16_t kRemindList = 289;
constexpr std::int16_t kParameterListKind = 639;
constexpr std::int16_t kParameterUser = 1344;

void SendList(std::int16_t list, std::int16_t parameter, std::int32_t value) {
  void* params = nullptr;
  if (parameter != 0) AppendPackedParameter(&params, parameter, 2, &value);
  NotifyListUpdate(list, params, false);
}

// The record ids of the template's set, line 0 first.
std::vector<std::int32_t> TemplateSet(std::int32_t id) {
  std::vector<std::int32_t> ids;
  const std::uint8_t* first = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (first == nullptr) return ids;
  std::uint8_t prefix[4];
  std::memcpy(prefix, first + rtpl::kSetId, 4);
  ReleaseRecord(kRecurringTemplateType, id);
  for (std::uint8_t* r = FindRecord(kRecurringTemplateType, kSetIndex, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecurringTemplateType, kSetIndex, prefix, 4, kRelationEqual)) {
    const std::int32_t lineId = RecordImageId(r);
    ReleaseRecord(kRecurringTemplateType, lineId);
    if (!ids.empty() && lineId == ids.front()) break;  // a chain that loops
    ids.push_back(lineId);
  }
  return ids;
}

std::uint32_t ScheduleFlags(const RecurringSchedule& s) {
  std::uint32_t flags = 0;
  if (s.monthEnd) flags |= rtpl::kMonthEnd;
  if (s.indefinitely) flags |= rtpl::kIndefinitely;
  if (s.untilEndDate) flags |= rtpl::kUntilEndDate;
  if (s.numberOfTimes) flags |= rtpl::kNumberOfTimes;
  if (s.remind) flags |= rtpl::kRemind;
  if (s.automatic) flags |= rtpl::kAutomatic;
  if (s.useNextNumber) flags |= rtpl::kUseNextNumber;
  if (s.useGivenNumber) flags |= rtpl::kUseGivenNumber;
  if (s.furtherOption) flags |= rtpl::kFurtherOption;
  return flags;
}

constexpr std::uint32_t kScheduleFlagMask = rtpl::kMonthEnd | rtpl::kIndefinitely | rtpl::kUntilEndDate |
                                            rtpl::kNumberOfTimes | rtpl::kRemind | rtpl::kAutomatic |
                                            rtpl::kUseNextNumber | rtpl::kUseGivenNumber | rtpl::kFurtherOption;

// Writes the schedule into one record of the set.
void PutSchedule(std::uint8_t* r, const RecurringSchedule& s) {
  PutField<DayNumber>(r, rtpl::kLastUse, s.lastUse);
  PutField<DayNumber>(r, rtpl::kNextDate, s.nextDate);
  PutField<DayNumber>(r, rtpl::kFirstDate, s.firstDate);
  const std::uint32_t flags = GetField<std::uint32_t>(r, rtpl::kFlags);
  PutField<std::uint32_t>(r, rtpl::kFlags, (flags & ~kScheduleFlagMask) | ScheduleFlags(s));
  PutField<std::int16_t>(r, rtpl::kSourceFlag, static_cast<std::int16_t>(s.sourceFlag));
  PutField<std::int16_t>(r, rtpl::kSourceKind, static_cast<std::int16_t>(s.sourceKind));
  PutField<std::int16_t>(r, rtpl::kFrequency, static_cast<std::int16_t>(MapFrequencyForSource(s.frequency, s.sourceKind)));
  PutFieldText(r, rtpl::kName, s.name.c_str(), rtpl::kNameLength);
  PutField<std::int32_t>(r, rtpl::kCurrency, s.currency);
  PutField<DayNumber>(r, rtpl::kEndDate, s.endDate);
  PutField<DayNumber>(r, rtpl::kSecondDate, s.secondDate);
  PutField<std::int16_t>(r, rtpl::kCount, static_cast<std::int16_t>(s.count));
  PutField<std::int16_t>(r, rtpl::kRemaining, static_cast<std::int16_t>(s.remaining));
  PutField<std::int16_t>(r, rtpl::kReminderKind, static_cast<std::int16_t>(s.reminderKind));
  PutField<std::int16_t>(r, rtpl::kDaysInAdvance, static_cast<std::int16_t>(s.daysInAdvance));
  PutField<std::int16_t>(r, rtpl::kDaysCurrent, static_cast<std::int16_t>(s.daysCurrent));
  PutField<std::int32_t>(r, rtpl::kUser, s.user);
  PutFieldText(r, rtpl::kNumberText, s.numberText.c_str(), rtpl::kNumberTextLength);
}

bool WriteScheduleToSet(std::int32_t id, const RecurringSchedule& s) {
  if (IsSaleTemplateEntry(id)) return WriteSaleTemplateSchedule(-id, s);
  const std::vector<std::int32_t> ids = TemplateSet(id);
  for (const std::int32_t lineId : ids) {
    std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, lineId, rtpl::kSize);
    if (r == nullptr) return false;
    PutSchedule(r, s);
    MarkRecordChanged(4200, lineId);
    ReleaseRecord(kRecurringTemplateType, lineId);
  }
  return !ids.empty();
}

StoredTransaction StoredFrom(const RecurringSchedule& s, const TransactionLine* lines, const std::string& memo) {
  StoredTransaction stored;
  stored.name = s.name;
  stored.memo = memo;
  stored.sourceKind = s.sourceKind;
  stored.value136 = s.carriedBits;
  stored.value84 = s.category;
  stored.value144 = s.carried184;
  stored.lines = const_cast<TransactionLine*>(lines);
  return stored;
}

std::string FirstLineOf(const std::string& memo) {
  std::string name = memo.substr(0, memo.find("\r\n"));
  if (name.size() > static_cast<std::size_t>(kMaxNameShown)) name.resize(kMaxNameShown);
  return name;
}

}  // namespace

// The first save's values: the first date, the remaining count and a
// count's end date; the month-end flag on every save.
void PrepareRecurringForSave(RecurringSchedule& s) {
  if (s.firstDate == 0) {
    s.firstDate = s.nextDate;
    s.remaining = s.count;
    s.daysCurrent = s.daysInAdvance;
    if (s.numberOfTimes && s.count > 0) {
      s.endDate = EndDateForCount(s.nextDate, s.frequency, s.monthEnd, s.count, s.secondDate);
    }
  }
  s.monthEnd = DayOfMonth(s.nextDate) == 31;
}

RecurringSchedule NewRecurringSchedule(std::int32_t sourceKind, const std::string& memo, DayNumber sessionDate,
                                       std::int32_t frequency) {
  RecurringSchedule s;
  s.name = FirstLineOf(memo);
  s.sourceKind = sourceKind;
  s.frequency = sourceKind == kCardSourceKind ? frequency : kFrequencyMonthly;
  s.nextDate = sessionDate;
  return s;
}

std::int16_t ValidateRecurringStartDate(DayNumber date, bool automatic, DayNumber sessionDate) {
  if (automatic && date < sessionDate) return 58;
  switch (ClassifyDate(date, false)) {
    case kDateBeforeFiscalYear: return 52;
    case kDateLocked: return 54;
    case kDateBeforeEarliest: return 56;
    default: return 0;
  }
}

RecurringCheck CheckRecurringSchedule(const RecurringSchedule& s, bool editing, DayNumber sessionDate) {
  const auto pick = [editing](std::int16_t fresh, std::int16_t edited) { return editing ? edited : fresh; };
  if (s.name.find_first_not_of(' ') == std::string::npos) return {1, 37};
  if (const std::int16_t r = ValidateRecurringStartDate(s.nextDate, s.automatic, sessionDate); r != 0) {
    return {12, static_cast<std::int16_t>(editing ? r + 1 : r)};
  }
  if (s.frequency == kFrequencyTwiceMonthly && s.secondDate <= s.nextDate) return {19, pick(42, 49)};
  if (s.frequency == kFrequencyTwiceMonthly && !editing && IsOtherMonth(s.secondDate, s.nextDate)) return {19, 51};
  if (s.untilEndDate && s.endDate < s.nextDate) return {17, pick(43, 50)};
  if (s.numberOfTimes && (s.count < 1 || s.count > kMaxCount)) return {18, 44};
  if (s.remind && s.reminderKind == 2 && (s.daysInAdvance < 1 || s.daysInAdvance > kMaxCount)) return {16, 45};
  if (s.remind && s.reminderKind > 0 && s.user == 0) return {21, 46};
  if (s.automatic && s.user == 0) return {24, 46};
  if (s.sourceKind != kCardSourceKind && s.useGivenNumber && s.numberText.empty()) return {13, 47};
  return {};
}

std::int32_t SaveRecurringFromWindow(RecurringSchedule& s, const TransactionLine* lines, const std::string& memo) {
  if (!CheckLinesRecordable(lines, s.sourceKind, true, 0, 0)) return 0;
  if (BeginUpdate() == 0) return 0;
  PrepareRecurringForSave(s);
  const std::int32_t id = StoreTransactionChain(0, StoredFrom(s, lines, memo));
  const bool stored = id != 0 && WriteScheduleToSet(id, s);
  if (!stored) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  return stored ? id : 0;
}

namespace {

// The schedule as the template's record stores it, its remaining count too.
bool ReadStoredSchedule(std::int32_t id, RecurringSchedule* s) {
  if (IsSaleTemplateEntry(id)) return ReadSaleTemplateSchedule(-id, s);
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = GetField<std::uint32_t>(r, rtpl::kFlags);
  s->sourceKind = GetField<std::int16_t>(r, rtpl::kSourceKind);
  s->sourceFlag = GetField<std::int16_t>(r, rtpl::kSourceFlag);
  s->frequency = StoredToWindowFrequency(GetField<std::int16_t>(r, rtpl::kFrequency), s->sourceKind);
  s->name = RecordText(kRecurringTemplateType, id, rtpl::kName, rtpl::kNameLength);
  s->lastUse = GetField<DayNumber>(r, rtpl::kLastUse);
  s->nextDate = GetField<DayNumber>(r, rtpl::kNextDate);
  s->firstDate = GetField<DayNumber>(r, rtpl::kFirstDate);
  s->endDate = GetField<DayNumber>(r, rtpl::kEndDate);
  s->secondDate = GetField<DayNumber>(r, rtpl::kSecondDate);
  s->count = GetField<std::int16_t>(r, rtpl::kCount);
  s->remaining = GetField<std::int16_t>(r, rtpl::kRemaining);
  s->reminderKind = GetField<std::int16_t>(r, rtpl::kReminderKind);
  s->daysInAdvance = GetField<std::int16_t>(r, rtpl::kDaysInAdvance);
  s->daysCurrent = GetField<std::int16_t>(r, rtpl::kDaysCurrent);
  s->user = GetField<std::int32_t>(r, rtpl::kUser);
  s->numberText = RecordText(kRecurringTemplateType, id, rtpl::kNumberText, rtpl::kNumberTextLength);
  s->monthEnd = (flags & rtpl::kMonthEnd) != 0;
  s->indefinitely = (flags & rtpl::kIndefinitely) != 0;
  s->untilEndDate = (flags & rtpl::kUntilEndDate) != 0;
  s->numberOfTimes = (flags & rtpl::kNumberOfTimes) != 0;
  s->remind = (flags & rtpl::kRemind) != 0;
  s->automatic = (flags & rtpl::kAutomatic) != 0;
  s->useNextNumber = (flags & rtpl::kUseNextNumber) != 0;
  s->useGivenNumber = (flags & rtpl::kUseGivenNumber) != 0;
  s->furtherOption = (flags & rtpl::kFurtherOption) != 0;
  s->carriedBits = static_cast<std::int32_t>((flags >> 10) & 3);
  s->currency = GetField<std::int32_t>(r, rtpl::kCurrency);
  s->category = GetField<std::int32_t>(r, rtpl::kCategory);
  s->carried184 = GetField<std::int16_t>(r, rtpl::kCarried184);
  s->revision = GetField<std::int16_t>(r, 14);
  ReleaseRecord(kRecurringTemplateType, id);
  return true;
}

// What a missing template leaves in the settings: a fresh twice-monthly
// schedule on the session date, of a general journal entry or a sale, with
// no currency, category, end or second date, month-end mark or number
// text; the reminder, the end rule and the number of times stay as they were.
void SetMissingTemplateDefaults(std::int32_t id, RecurringSchedule* s) {
  constexpr std::int32_t kSourceGeneralJournal = 19;
  constexpr std::int32_t kSourceSale = 26;
  s->name.clear();
  s->frequency = kFrequencyTwiceMonthly;
  s->nextDate = s->firstDate = s->lastUse = TodayDayNumber;
  s->sourceKind = IsSaleTemplateEntry(id) ? kSourceSale : kSourceGeneralJournal;
  s->sourceFlag = 0;
  s->currency = 0;
  s->category = 0;
  s->endDate = 0;
  s->secondDate = 0;
  s->carriedBits = 0;
  s->carried184 = 0;
  s->monthEnd = false;
  s->numberText.clear();
}

}  // namespace

bool LoadRecurringSchedule(std::int32_t id, RecurringSchedule* s) {
  if (!ReadStoredSchedule(id, s)) {
    SetMissingTemplateDefaults(id, s);
    return false;
  }
  s->remaining = s->count;
  return true;
}

std::int32_t LoadRecurringLines(std::int32_t id, TransactionLine** lines, std::string* memo) {
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, lines);
  const std::vector<std::int32_t> ids = TemplateSet(id);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, ids[i], rtpl::kSize);
    if (r == nullptr) continue;
    const std::int32_t n = LineCount(*lines);
    Lines_Insert(lines, n);
    TransactionLine& line = (*lines)[n];
    const double amount = GetField<double>(r, rtpl::kAmount);
    const bool credit = (GetField<std::uint32_t>(r, rtpl::kFlags) & rtpl::kCredit) != 0;
    (credit ? line.credit : line.debit) = amount;
    line.account = GetField<std::int32_t>(r, rtpl::kAccount);
    line.card = GetField<std::int32_t>(r, kLineCard);
    line.job = GetField<std::int32_t>(r, kLineJob);
    line.taxCode = GetField<std::int32_t>(r, kLineTaxCode);
    const std::int32_t text = GetField<std::int32_t>(r, kLineText);
    ReleaseRecord(kRecurringTemplateType, ids[i]);
    const sys::CString lineMemo = text != 0 ? GetType3Text(1, text) : sys::CString();
    if (!lineMemo.IsEmpty()) line.memo = NewTextBlock(lineMemo.c_str());
  }
  if (memo != nullptr && !ids.empty()) {
    const std::uint8_t* first = UseRecordAtLeast(kRecurringTemplateType, ids.front(), rtpl::kSize);
    const std::int32_t headerText = first != nullptr ? GetField<std::int32_t>(first, 40) : 0;
    if (first != nullptr) ReleaseRecord(kRecurringTemplateType, ids.front());
    *memo = headerText != 0 ? std::string(GetType3Text(1, headerText).c_str()) : std::string();
  }
  return LineCount(*lines);
}

bool ReplaceRecurringTemplate(std::int32_t id, bool keep, const TransactionLine* lines, const std::string& memo,
                              std::int32_t category) {
  RecurringSchedule s;
  if (!ReadStoredSchedule(id, &s)) return false;
  s.category = category;
  if (keep && !CheckLinesRecordable(lines, s.sourceKind, true, 0, 0)) return false;
  if (BeginUpdate() == 0) return false;
  bool written = true;
  if (!keep) {
    DeleteRecordChain8(id);
  } else if (StoreTransactionChain(id, StoredFrom(s, lines, memo)) != id || !WriteScheduleToSet(id, s)) {
    written = false;
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  return written;
}

void AdvanceRecurringSchedule(std::int32_t id, DayNumber dateUsed) {
  RecurringSchedule s;
  if (!ReadStoredSchedule(id, &s)) return;
  s.nextDate = NextRecurringDate(s.nextDate, s.frequency, s.monthEnd, DayOfMonth(s.nextDate), s.endDate, 1,
                                 &s.secondDate);
  s.lastUse = dateUsed;
  if (s.numberOfTimes && s.remaining > 0) --s.remaining;
  s.daysCurrent = s.daysInAdvance;
  WriteScheduleToSet(id, s);
  if (!IsSaleTemplateEntry(id)) {
    MarkRecordChanged(rtpl::kFieldNextDate, id);
    MarkRecordChanged(rtpl::kFieldSecondDate, id);
    MarkRecordChanged(rtpl::kFieldLastUse, id);
    MarkRecordChanged(rtpl::kFieldRemaining, id);
    MarkRecordChanged(rtpl::kFieldDaysCurrent, id);
  }
  // The message list's kinds: 2 journal-type, 3 sale and 4 purchase templates.
  const std::int32_t listKind = !IsSaleTemplateEntry(id) ? 2 : s.sourceKind == 27 ? 4 : 3;
  SendList(kMessageList, kParameterListKind, listKind);
  if (s.remind && s.user != 0) SendList(kRemindList, kParameterUser, s.user);
}

void SetRecurringAutoMark(std::int32_t id, std::int32_t journalId) {
  if (IsSaleTemplateEntry(id)) return SetSaleTemplateAutoMark(-id, journalId);
  std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return;
  PutField<std::int32_t>(r, rtpl::kAutoMark, journalId);
  MarkRecordChanged(rtpl::kFieldAutoMark, id);
  ReleaseRecord(kRecurringTemplateType, id);
}

namespace {
constexpr std::int32_t kUseFlagKinds[] = {19, 22, 23, 26, 27, 206};
bool useFlags[6] = {};

bool* UseFlagOf(std::int32_t windowKind) {
  for (std::size_t i = 0; i < 6; ++i) {
    if (kUseFlagKinds[i] == windowKind) return &useFlags[i];
  }
  return nullptr;
}
}  // namespace

void SetRecurringUseFlag(std::int32_t windowKind, bool on) {
  if (bool* flag = UseFlagOf(windowKind)) *flag = on;
}

bool TakeRecurringUseFlag(std::int32_t windowKind) {
  bool* flag = UseFlagOf(windowKind);
  if (flag == nullptr || !*flag) return false;
  *flag = false;
  return true;
}

bool UpdateRecurringSchedule(std::int32_t id, RecurringSchedule s, bool force, bool* changedMeanwhile) {
  *changedMeanwhile = false;
  if (BeginUpdate() == 0) return false;
  RecurringSchedule stored;
  bool written = false;
  if (!LoadRecurringSchedule(id, &stored)) {
    ProgramFailureFlag = 1;
  } else if (!force && stored.revision != s.revision) {
    *changedMeanwhile = true;
  } else {
    s.monthEnd = DayOfMonth(s.nextDate) == 31;
    if (s.count != stored.count) {
      if (s.numberOfTimes && s.count > 0) {
        s.endDate = EndDateForCount(s.nextDate, s.frequency, s.monthEnd, s.count, s.secondDate);
      }
      s.remaining = s.count;
    }
    if (!s.automatic) SetRecurringAutoMark(id, 0);
    written = WriteScheduleToSet(id, s);
    if (stored.name != s.name || stored.nextDate != s.nextDate) {
      SendList(kMessageList, kParameterListKind, 2);
      SendList(29, 613, IsSaleTemplateEntry(id) ? stpl::kRecordType : kRecurringTemplateType);
    }
    SendList(287, 0, 0);
    SendList(kRemindList, kParameterUser, s.user);
  }
  if (!written) MarkUpdateForAbort();
  EndUpdate();
  return written;
}
