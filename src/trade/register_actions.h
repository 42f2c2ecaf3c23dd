// What the sales and purchases registers do with their selected row. Each
// action hands over to another window by a posted open and a small
// hand-over; the register itself changes records only when it erases.
//  - zoom (a row's arrow, a double click): the window that recorded the
//    document, or the template in its transaction window to change it;
//  - New: a new quote, order or invoice (bill) on the tabs of those
//    stages, else a new transaction of the window's own stage;
//  - convert: a stored quote or order opened in the sales or purchases
//    window turned into an order, an invoice or bill, or (purchases) an
//    order's items received;
//  - erase: a quote (only while it is still a quote) or a template;
//  - pay: Receive Payments or Pay Bills for the card of the filter or of
//    the selected row, paying the selected row; without a card the window
//    opens empty;
//  - refund or apply a credit in the settlement window;
//  - use a template for a new transaction, or change its schedule;
//  - copy a sale's lines into a new purchase order (an item sale keeps only
//    the items that are bought);
//  - print the report of the tab (Print posts the File menu's print, which
//    comes back to the register's print procedure).
// A button that acts on a row with nothing selected says so and changes
// nothing; a row deleted meanwhile makes the register build its list again.
#pragma once

#include <cstdint>

#include "objects/report_print_order.h"
#include "sys/cstring.h"

// The button's action on the register of the side; true when records
// changed or went missing, so that the list is built again.
bool Register_ButtonClick(std::int32_t side, std::int32_t control);
void Register_Zoom(std::int32_t side, std::int32_t record);
void Register_ZoomToCard(std::int32_t side, std::int32_t card);
// The Edit menu's erase item: its text for the tab and selection (the
// default text and disabled elsewhere), and the erasing itself; true when
// something was erased.
std::int32_t Register_EraseCommand(std::int32_t side, sys::CString& text);
bool Register_EraseSelected(std::int32_t side);

// Edit > Save as Recurring with the register in front: the selected
// recorded sale or purchase, without its payment and with back orders
// joining the quantities, goes to the Save as Recurring window to become a
// new template of the side. Offered for a document that is neither closed
// nor entered as historical; false otherwise, with nothing selected (and
// on the recurring tab) or when the document is gone.
bool Register_CanSaveSelectedAsRecurring(std::int32_t side);
bool Register_SaveSelectedAsRecurring(std::int32_t side);

// The register's report for its tab: all documents, quotes, orders and open
// documents, credits, closed documents or the recurring templates (reports
// 218/151, 154, 219/153, 155, 152 and 19 of the side's report group), on
// the register's card and dates. A date left empty takes the listed rows'
// earliest (latest, or today when later) date, today when the list is
// empty; the credits tab ignores the dates, as its rows do.
ReportPrintOrder Register_PrintOrder(std::int32_t side);
// Prints the order's report (Print's way back through the File menu).
void Register_Print(std::int32_t side);
