// The job expenses billed-status window (kind 132): the reimbursable
// expenses of one job, in two tabs, unbilled (radio 11, record list 84)
// and billed (radio 12, list 85). Rows of five cells from 4001 over list
// control 9: the mark (clicked), the card paid, the expense's text, its
// date and amount. Field 15 shows the job's customer, 42 the job, 44 the
// total of the tab's expenses. The user marks expenses and with OK (button
// 1) marks them billed (first tab) or unbilled again (second tab) without
// making a sale; OK with nothing marked closes the window, and OK with
// marks only on the other tab moves to that tab's button and changes
// nothing. Button 4 marks or unmarks every row of the tab; 2 closes. The
// arrow in front of a row's card opens the transaction the expense came
// from; a click on the customer opens its card.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/report_print_order.h"
#include "windows/window_controller.h"

constexpr std::int32_t kJobExpenseStatusKind = 132;
constexpr std::int32_t kStatusColumns = 5;

enum StatusColumn : std::int32_t {
  kStatusMark = 0,
  kStatusCard = 1,
  kStatusText = 2,
  kStatusDate = 3,
  kStatusAmount = 4,
};

class JobExpenseStatusWindow : public WindowController {
 public:
  JobExpenseStatusWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t job, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  // A job deleted elsewhere closes the window with a message.
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnPrint() override;

  sys::CString ShownText(std::int32_t fieldId) const;
  std::int32_t Tab() const { return tab_; }
  // The File menu's print: the job's expenses (and those of the jobs under
  // it) of the tab, unbilled or billed (report 97).
  ReportPrintOrder PrintOrder() const;
  const std::vector<std::int32_t>& Members() const { return members_[tab_]; }
  const std::vector<std::int32_t>& Marks(std::int32_t tab) const { return marks_[tab]; }
  void ChooseTab(std::int32_t tab);
  void ToggleMark(std::int32_t row);
  void MarkAll();
  // OK: true when marks were written.
  bool Confirm();

 private:
  void ReloadLists();
  void RefreshRows();
  void RefreshStates();
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void OpenCustomer() const;

  std::int32_t job_ = 0;
  std::int32_t tab_ = 0;
  std::vector<std::int32_t> members_[2];
  std::vector<std::int32_t> marks_[2];
};

JobExpenseStatusWindow* JobExpenseStatusController();
void RegisterJobExpenseStatusClass();
