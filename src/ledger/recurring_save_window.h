// The Save as Recurring window (kind 20): the schedule of a recurring
// transaction, edited for a new template made from the transaction a
// transaction window prepared, or for a stored template opened with its id.
// The name, the frequency and reminder pop-ups, the dates, the count, the
// days in advance and the transaction number are fields; the end rule, the
// reminder or automatic recording and the numbering are radio buttons. The
// user reminded and the user notified of an automatic recording are typed
// by name or picked from the users' lookup list, which the arrow beside
// each opens; the signed-on user is proposed.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/recurring_templates.h"
#include "objects/transaction_lines.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSaveRecurringKind = 20;
constexpr std::int16_t kReminderKindTexts = 1143;
// Fields.
constexpr std::int32_t kSaveNameField = 1;
constexpr std::int32_t kSaveFrequencyField = 2;
constexpr std::int32_t kSaveNextDateField = 12;
constexpr std::int32_t kSaveNumberField = 13;
constexpr std::int32_t kSaveReminderField = 15;
constexpr std::int32_t kSaveDaysField = 16;
constexpr std::int32_t kSaveEndDateField = 17;
constexpr std::int32_t kSaveCountField = 18;
constexpr std::int32_t kSaveSecondDateField = 19;
constexpr std::int32_t kSaveRemainingField = 20;
constexpr std::int32_t kSaveRemindUserField = 21;
constexpr std::int32_t kSaveNotifyUserField = 24;
// The users' list arrow of each user field, and the box around both.
constexpr std::int32_t kSaveRemindUserArrow = 22;
constexpr std::int32_t kSaveRemindUserFrame = 23;
constexpr std::int32_t kSaveNotifyUserArrow = 25;
constexpr std::int32_t kSaveNotifyUserFrame = 26;
// Radio buttons.
constexpr std::int32_t kSaveIndefinitely = 51;
constexpr std::int32_t kSaveUntilEndDate = 52;
constexpr std::int32_t kSaveNumberOfTimes = 53;
constexpr std::int32_t kSaveRemind = 54;
constexpr std::int32_t kSaveAutomatic = 55;
constexpr std::int32_t kSaveNextNumber = 56;
constexpr std::int32_t kSaveGivenNumber = 57;

// What a transaction window hands over before the window opens plainly: the
// transaction (copied), its memo (the default name), its source kind, date,
// category and currency (0 for the local one). Then opens the window.
void OpenSaveAsRecurring(std::int32_t sourceKind, const TransactionLine* lines, const std::string& memo,
                         DayNumber date, std::int32_t category, std::int32_t currency);

class SaveRecurringWindow : public WindowController {
 public:
  SaveRecurringWindow();
  ~SaveRecurringWindow() override;
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The radio buttons' and OK's work; OK is false while a check keeps the
  // window open.
  bool ChooseOption(std::int32_t radio);
  bool Save();
  void ChooseFrequency(std::int32_t code);
  void ChooseReminderKind(std::int32_t kind);
  const RecurringSchedule& Schedule() const { return schedule_; }

 private:
  void ShowOptions();
  bool IsFieldUsable(std::int32_t fieldId) const;
  void Refuse(std::int32_t field, std::int16_t item);
  bool TakeUser(const sys::CString& text);

  RecurringSchedule schedule_;
  std::int32_t templateId_ = 0;
};

void RegisterSaveRecurringProcedures();
