// The activity information window (kind 153), its Profile fields: the
// identifier, name, description, rate, income account and unit of one activity, its
// type (hourly 2 or not 3), status (chargeable 4 or not 5), the rate
// source of a chargeable hourly activity (6-8), and the check
// boxes use description 13, inactive 14 and taxable 15 (tax code 2, clear
// 1), the last two shown for an existing chargeable activity. The type
// and status are chosen before the activity is created and changed
// afterwards unless a slip, sale or recurring line uses the activity. An activity is created as
// soon as its identifier is typed into a new window, and every later edit
// is written at once in its own update. Typing an existing activity's
// identifier shows that activity; over a just-created activity nothing
// else was entered for, it takes the place of the new one, which is
// deleted only when its delete checks pass (a slip entered for it
// meanwhile keeps it, with the check's message). OK (1) closes, New (10)
// starts a new activity. Tab 11 shows the Profile, tab 12 (a chargeable
// activity's) the History: the activity's units, sales and costs month by
// month for the current fiscal year and a comparison year that arrows 51
// and 53 step; the months that have ended take typed figures. Texts are
// list 11000.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

constexpr std::int32_t kActivityInfoKind = 153;
constexpr std::int32_t kActivityIdentifierField = 3;
constexpr std::int32_t kActivityNameField = 4;
// The description a sale line takes under the use-description box, on
// several lines.
constexpr std::int32_t kActivityDescriptionField = 5;
constexpr std::int32_t kActivityRateField = 8;
// The income account's number; a chargeable activity's only.
constexpr std::int32_t kActivityIncomeAccountField = 6;
// A non-hourly activity's unit of measure.
constexpr std::int32_t kActivityUnitField = 7;
constexpr std::int32_t kActivityHourlyRadio = 2;
constexpr std::int32_t kActivityNotHourlyRadio = 3;
constexpr std::int32_t kActivityChargeableRadio = 4;
constexpr std::int32_t kActivityNotChargeableRadio = 5;
// The rate source of a chargeable hourly activity: the employee's rate,
// the customer's or its own.
constexpr std::int32_t kActivityEmployeeRateRadio = 6;
constexpr std::int32_t kActivityCustomerRateRadio = 7;
constexpr std::int32_t kActivityOwnRateRadio = 8;
// The tax code (its arrow 33) and its zoom arrow, never open.
constexpr std::int32_t kActivityTaxCodeField = 32;
constexpr std::int32_t kActivityTaxCodeZoom = 37;
constexpr std::int32_t kActivityUseDescriptionBox = 13;
constexpr std::int32_t kActivityInactiveBox = 14;
constexpr std::int32_t kActivityTaxableBox = 15;
constexpr std::int32_t kActivityOkButton = 1;
constexpr std::int32_t kActivityNewButton = 10;
constexpr std::int32_t kActivityProfileTab = 11;
constexpr std::int32_t kActivityHistoryTab = 12;

struct ActivityInfoState {
  std::int32_t activity = 0;  // 0: a new activity not yet created
  std::string identifier;     // the shown activity's identifier
  bool hourly = true;
  bool chargeable = true;
  bool inactive = false;
  std::int16_t rateSource = 0;  // a chargeable hourly activity's
  // Kept from the last activity shown, for the next one created.
  bool useDescription = false;
  std::int32_t taxCode = 0;
  std::int32_t incomeAccount = 0;
  bool edited = false;  // loaded, or edited since it was created
  std::int32_t tab = kActivityProfileTab;
  std::int16_t comparisonYear = 0;  // the History tab's right-hand year
};

class ActivityInfoWindow : public WindowController {
 public:
  ActivityInfoWindow();

  std::int32_t OnOpenWithRecord(std::int32_t activity, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The account chosen in the look-up list the income account's text
  // opened, for that field's commit.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  const ActivityInfoState& State() const { return state_; }
  // The identifier typed: creates, renames or shows an activity; false
  // when refused (the stored identifier is put back).
  bool CommitIdentifier(const std::string& typed);
  // Commits the edit and shows the tab; false when the edit was refused or
  // the tab is not open to the shown activity.
  bool SelectTab(std::int32_t tab);
  // Moves the comparison year one step; false when it cannot move.
  bool StepYear(bool forward);

 private:
  void Load(std::int32_t activity);
  void Clear();
  bool CommitName(const std::string& typed);
  bool CommitDescription(const std::string& typed);
  bool CommitRate(double rate);
  bool CommitUnit(const std::string& typed);
  // A type, status or check box clicked; false when refused.
  bool ClickOption(std::int32_t control);
  // Writes one field of the shown activity in its own update with its
  // change mark and notices (the field code of the activity record).
  template <typename Write>
  bool WriteActivity(std::int16_t code, bool flag, Write write);
  void CopyActivityFlags();
  bool ChangeHourly(bool hourly);
  bool ChangeChargeable(bool chargeable);
  bool ChangeRateSource(std::int16_t source);
  bool ShowsStoredOptions() const;
  bool CommitHistoryCell(std::int32_t field, double value);
  // The fields, labels and controls of the tab and activity.
  void ShowTab();
  bool FieldOfTab(std::int32_t field) const;
  bool FieldEnabled(std::int32_t field) const;
  std::int32_t FieldValue(std::int32_t field) const;
  std::int16_t CellYear(bool comparison) const;
  void BindHistoryCells();
  bool HistoryRecordsMoved() const;
  void DrawHistoryField(std::int32_t field, const gdi::RECT& rect);
  void BeginTabEdit();
  // The typed account through the account look-up; false while the
  // look-up list is to choose it.
  bool CommitIncomeAccount();
  // Takes the place of a just-created activity with the found one; false
  // when the new activity may not be deleted.
  bool ReplaceNewActivity(std::int32_t found);

  ActivityInfoState state_;
};

void RegisterActivityInfoWindow();
