// What the To Do List's action button does for the marked rows of a tab:
// exports the report of the marked sales' customers (tab 0), pays the
// marked purchases vendor by vendor (tabs 1 and 5), records the
// marked recurring templates (tabs 2 to 4), turns the marked orders into
// invoices and bills (tab 6), builds the marked items to reorder that are
// built and orders those that are bought from their suppliers (tab 7) and
// clears the follow-up dates
// of the marked contact-log entries (tab 8), every record in an update of
// its own under one file lock, so that one failure undoes nothing else.
// A record that could not be handled goes to the pending list; afterwards
// exactly those rows stay marked, and alert 2200 says so once.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"

constexpr std::int16_t kToDoTexts = 6262;
constexpr std::int16_t kToDoNotProcessedAlert = 2200;

// The date the tab's transactions are recorded on, chosen in the date
// entry pop-up; the session date until then.
DayNumber& ToDoList_ActionDate();

// The records of the last action that could not be handled.
IntArray& ToDoList_PendingList();

// Whether the tab's rows are acted on here: every tab's are.
bool ToDoList_TabHasAction(std::int32_t tab);

// The receivables tab's report: the customers of the marked sales, each
// once in the order first marked, in the hidden To Do List Receivables
// report, exported to a file in the form the user picks.
constexpr std::int32_t kToDoReceivablesReport = kCardMergeReport;
ReportPrintOrder ToDoList_ReceivablesOrder();

// The receivables tab's mail merge, over two events: the start asks which
// word processor when that is open (alert 20200, once a session) and opens
// the list of its merge templates for the To Do List (false when the user
// may not merge or the list could not open); the marks stay. The chosen
// template (its number in the list) then runs the same report of the
// marked sales' customers into the word processor; once it runs no row
// stays marked.
bool ToDoList_StartReceivablesMerge();
bool ToDoList_MergeChoice(std::int32_t entry);

// Runs the action of the tab over the marked rows; false when it could
// not run at all (the file lock refused, the report's format dialog
// cancelled, an unknown tab), the marks then left as they were. The
// receivables tab writes nothing and takes no lock.
bool ToDoList_DoTabAction(std::int32_t tab);

// The steps, each over the marked list and inside the caller's lock.
void ToDoList_PayBills();
void ToDoList_RecordRecurring(std::int32_t tab);
void ToDoList_RecordOrders();
void ToDoList_OrderItems();
void ToDoList_ClearFollowUps();
