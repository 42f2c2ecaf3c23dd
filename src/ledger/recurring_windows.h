// The recurring transactions windows over record lists of templates:
//  - kind 214, the recurring transactions list (list 287): every template
//    by name, used, edited in its transaction window or deleted;
//  - kind 216, the reminders (list 289): the signed-on user's due
//    reminders, recorded now, skipped this time, or reminded again later;
//  - kind 217, the transactions recorded automatically (list 288), opened
//    from here; closing the window acknowledges them.
// Rows show a selection cell and the template's texts (RecurringRowTexts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kRecurringListKind = 214;
constexpr std::int32_t kRecurringRemindersKind = 216;
constexpr std::int32_t kRecurringRecordedKind = 217;
constexpr std::int16_t kRecurringListRecords = 287;
constexpr std::int16_t kRecurringRecordedRecords = 288;
constexpr std::int16_t kRecurringRemindersRecords = 289;
constexpr std::int16_t kFrequencyTexts = 521;
constexpr std::int16_t kRecurringListTexts = 2600;
constexpr std::int16_t kRecurringReminderTexts = 3700;
// Buttons (control id 0x4000 + n) of kind 214 and of kinds 216 and 217.
constexpr std::int32_t kRecurringCloseButton = 0x400A;
constexpr std::int32_t kRecurringUseButton = 0x400B;
constexpr std::int32_t kRecurringScheduleButton = 0x400C;
constexpr std::int32_t kRecurringEditButton = 0x400D;
constexpr std::int32_t kRecurringDeleteButton = 0x400F;
constexpr std::int32_t kRecurringPrintButton = 0x4010;
// The recurring transactions report reads the templates through record
// list 450, where journal templates are negative and sale and purchase
// templates positive: the signs of list 287 flipped.
constexpr std::int32_t kRecurringReport = 200;
constexpr std::int32_t kRecurringReportGroup = 1;
constexpr std::int32_t kRecurringReportList = 450;
constexpr std::int32_t kNoticeCloseButton = 0x4001;
// The default buttons (open, record now) take the list's Open id, which
// the list enables only while a row is selected.
constexpr std::int32_t kNoticeOpenButton = kOpenButtonId;
constexpr std::int32_t kReminderRecordButton = kOpenButtonId;
constexpr std::int32_t kReminderSkipButton = 0x4013;
constexpr std::int32_t kReminderTomorrowButton = 0x4014;
constexpr std::int32_t kReminderOnDateButton = 0x4015;

// What a row shows of a template (the id of its line 0).
struct RecurringRow {
  bool found = false;
  std::string name;
  std::string kind;
  std::string frequency;
  std::string lastUse;
  std::string nextDate;
  std::string amount;
};
RecurringRow RecurringRowTexts(std::int32_t id);
// The template's amount as a row shows it: the first line's amount, negated
// for spend-money and transfer templates not marked credit and for
// receive-money templates marked credit.
double RecurringTemplateAmount(std::int32_t id);
// Fills list 287: every template's line 0 in name order.
void BuildRecurringTemplateList(std::int16_t n);

// The list windows' shared base: rows of text cells after the selection
// cell, the selection drawn in the last column.
class RecurringRowsWindow : public ListWindowController {
 public:
  RecurringRowsWindow(std::int32_t kind, std::int16_t list, std::int32_t columns);
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return columns_ - 1; }
  std::int32_t Revert() override { return 1; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  // The texts of a row's cells between the first and the mark; the right
  // aligned cells are flagged.
  virtual std::vector<std::string> CellTexts(std::int32_t id) = 0;
  virtual bool RightAligned(std::int32_t column) = 0;

 protected:
  std::int32_t columns_;
};

class RecurringListWindow : public RecurringRowsWindow {
 public:
  RecurringListWindow() : RecurringRowsWindow(kRecurringListKind, kRecurringListRecords, 7) {}
  std::int32_t OnItemHit(win::HWND control) override;
  // Edit and Delete need a template; an empty list says so in its middle.
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  std::vector<std::string> CellTexts(std::int32_t id) override;
  bool RightAligned(std::int32_t column) override { return column >= 3; }
  // Posts the selected template to its transaction window (-id) and closes
  // the list; false without a selection.
  bool UseSelected();
  // Deletes the selected template after the question; true when deleted.
  bool DeleteSelected();
  // Prints the templates the list shows, in its order.
  std::int32_t OnPrint() override;
};

class RecurringRemindersWindow : public RecurringRowsWindow {
 public:
  RecurringRemindersWindow() : RecurringRowsWindow(kRecurringRemindersKind, kRecurringRemindersRecords, 5) {}
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OpenSelected() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t ClickRow(std::int32_t cellId, std::int32_t extend) override;
  bool SelectRecord(std::int32_t id) override;
  std::vector<std::string> CellTexts(std::int32_t id) override;
  bool RightAligned(std::int32_t column) override { return column >= 2; }
  // The buttons' work on the selected reminder; false when nothing changed.
  bool RecordNow();
  bool SkipThisTime();
  bool RemindTomorrow();
  bool RemindOnTheDate();

 private:
  // Remind Tomorrow and Remind on Due Date only for a reminder due later.
  void UpdateButtons();
};

class RecurringRecordedWindow : public RecurringRowsWindow {
 public:
  RecurringRecordedWindow() : RecurringRowsWindow(kRecurringRecordedKind, kRecurringRecordedRecords, 5) {}
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OpenSelected() override;
  std::int32_t OnClose() override;
  std::vector<std::string> CellTexts(std::int32_t id) override;
  bool RightAligned(std::int32_t column) override { return column >= 2; }
};

// The Use Recurring window (kind 21) over list 29: the templates of one
// transaction window; Use hands the chosen one back to that window as -id.
constexpr std::int32_t kUseRecurringKind = 21;
constexpr std::int16_t kUseRecurringRecords = 29;
constexpr std::int32_t kUseRecurringUseButton = kRecurringUseButton;
constexpr std::int32_t kUseRecurringCancelButton = 0x4000;
constexpr std::int16_t kOverdueItem = 38;

// Sets the window's return kind and subset selector and opens it; the
// transaction windows call it from their Use Recurring command.
void OpenUseRecurring(std::int32_t returnKind, std::int32_t selector);
// The source kind list 29 holds for the return kind and selector (0: every
// template).
std::int32_t UseRecurringSourceKind(std::int32_t returnKind, std::int32_t selector);
void BuildUseRecurringList(std::int16_t n);
// Whether a template is overdue on the date: it recurs and its next date,
// stepped back to a working day, is not after the date.
bool IsRecurringOverdue(std::int32_t id, DayNumber sessionDate);

class UseRecurringWindow : public RecurringRowsWindow {
 public:
  UseRecurringWindow() : RecurringRowsWindow(kUseRecurringKind, kUseRecurringRecords, 7) {}
  std::int32_t OnOpen() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OpenSelected() override;
  std::vector<std::string> CellTexts(std::int32_t id) override;
  bool RightAligned(std::int32_t column) override { return column >= 2; }
  // Hands the selected template back and closes; only closes without one.
  bool UseSelected();
};

// The journal entry a template's mark names, 0 when none.
std::int32_t RecurringRecordedEntry(std::int32_t id);
// Clears the marks of the listed templates, each in an update of its own.
void AcknowledgeRecordedTemplates(const std::int32_t* ids, std::int32_t count);

void RegisterRecurringWindowProcedures();
