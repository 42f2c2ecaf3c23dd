// The forms batch window (kind 75): the records of the batch selection's
// form group (record list 44 over list control 9), one row each with a
// tick cell, the record's number, date, name and amount. A click on a tick
// cell marks or unmarks its record, dragging over further rows does the
// same to them; Mark All (button 2) marks every listed record or none.
// Above the list: the copies (field 1), the next check number (27, checks
// only), the next receipt number (16, receipts only) and, for sales, the packing-slip (2) and shipping-label (3) copies
// that follow each invoice (packing slips for the first three layouts,
// labels for the first four). Sales and purchases offer the layout pop-up
// (field 7 in print mode, 9 in e-mail mode): the layout chosen is kept in
// the user's options and the list shows the records of that layout.
// Print (button 1) prints the marked records
// through the batch run, marked afterwards; Advanced Filters (14) opens
// the batch filter window (kind 74); Cancel closes.
//
// Statements show the statement kind pop-up (field 10, invoice or
// activity) and their dates: an activity statement's period from field 19
// to field 20, an invoice statement's as-of date (54) with the box (88)
// that limits it to that date, later payments taken back; Print refuses an
// activity period without a start or ending before it starts.
//
// Groups that may e-mail their forms offer the radio buttons Print (12)
// and E-mail (13); a switch empties the marks and lists the records still
// to be sent the new way (all, without that limit). In e-mail mode Send (17)
// takes Print's place and sends each marked record's form; below the list
// the current record's address (field 4, at first its card's first
// e-mail address), subject (5) and message (6, at first the company's
// stored texts for the record) are edited, each record keeping its own
// while the list is built again; the pop-up beside the address (field 8,
// not for pay stubs) takes another of the card's five addresses.
//
// For the employee forms of form type 26 every employee listed starts
// marked; above the list stand the copies of the form's two parts (fields
// 53 and 52, one of them may be 0) and a text the run requires (51, at
// first the company's name), which the window starts on. Print refuses an
// empty text, then opens the page that checks the marked employees before
// it prints them (kind 226).
//
// For the card merge, Print merges the marked cards into a word-processor
// template chosen from the template list it opens (batch_card_merge.h); the
// window closes once the merge starts.
//
// For W-2s, the zoom arrow of an employee's row (or a double click on it)
// opens the employee's W-2 form (kind 122), and W-3 Totals (button 4) the
// W-3 totals (kind 176) over the marked employees (record list 402, kept
// as the marks change). Closing the batch closes both.
//
// When list 44 is built again (a record changed by this or another user)
// the marks of records no longer listed are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/batch_next_numbers.h"
#include "services/forms_mail_batch.h"

constexpr std::int32_t kFormsBatchWindowKind = 75;
constexpr std::int32_t kFormsBatchFilterKind = 74;
constexpr std::int32_t kFormsBatchCopiesField = 1;
constexpr std::int32_t kFormsBatchPackingSlipField = 2;
constexpr std::int32_t kFormsBatchShippingLabelField = 3;
constexpr std::int32_t kFormsBatchNextChequeField = 27;
constexpr std::int32_t kFormsBatchNextReceiptField = 16;
constexpr std::int32_t kFormsBatchStatementKindField = 10;
// Employee forms: the text the run requires, the copies of the form's
// second part and the copies of its first, in place of field 1.
constexpr std::int32_t kFormsBatchGroup9TextField = 51;
constexpr std::int32_t kFormsBatchSecondCopiesField = 52;
constexpr std::int32_t kFormsBatchEmployeeCopiesField = 53;
constexpr std::int32_t kFormsBatchGroup9TextLength = 40;
constexpr std::int16_t kGroup9NoTextItem = 117;
// Vendor year-end forms: one form each or the summary form.
constexpr std::int32_t kFormsBatchVendorYearEndField = 28;
// Employee year-end forms: a W-2 for each employee or the W-3 summary.
constexpr std::int32_t kFormsBatchEmployeeYearEndField = 29;
// Payment notifications: the kind of payment, printed and e-mailed.
constexpr std::int32_t kFormsBatchNoticeKindField = 30;
constexpr std::int32_t kFormsBatchEmailNoticeKindField = 31;
constexpr std::int32_t kFormsBatchPeriodFromField = 19;
constexpr std::int32_t kFormsBatchPeriodToField = 20;
constexpr std::int32_t kFormsBatchAsOfField = 54;
constexpr std::int32_t kFormsBatchAsOfBox = 88;
constexpr std::int32_t kFormsBatchAddressField = 4;
constexpr std::int32_t kFormsBatchSubjectField = 5;
constexpr std::int32_t kFormsBatchMessageField = 6;
constexpr std::int32_t kFormsBatchAddressChoiceField = 8;
constexpr std::int32_t kFormsBatchEmailTextLength = 255;
// The user option the as-of box keeps.
constexpr std::int16_t kStatementAsOfOption = 1041;
constexpr std::int32_t kFormsBatchPrintButton = 1;
constexpr std::int32_t kFormsBatchMarkAllButton = 2;
constexpr std::int32_t kFormsBatchFilterButton = 14;
constexpr std::int32_t kFormsBatchPrintMode = 12;
constexpr std::int32_t kFormsBatchEmailMode = 13;
constexpr std::int32_t kFormsBatchSendButton = 17;
constexpr std::int32_t kFormsBatchW3TotalsButton = 4;
// Mark/Unmark toggles the current row's mark and Open opens its record
// (the rows of W-2s and 1099s also by their zoom arrow); in e-mail mode
// E-mail Defaults... opens the form messages window on the group's page.
constexpr std::int32_t kFormsBatchMarkButton = 21;
constexpr std::int32_t kFormsBatchOpenButton = 24;
constexpr std::int32_t kFormsBatchEmailDefaultsButton = 15;
constexpr std::int32_t kFormsBatchCellsPerRow = 5;
constexpr std::int16_t kFormsBatchCheckTexts = 4010;
constexpr std::int16_t kCopiesZeroItem = 93;

// The marked records, in marking order.
const std::vector<std::int32_t>& PrintFormsBatch_Marked();
// Marks (1), unmarks (0) or toggles (-1) the record.
void SetRecordMark(std::int32_t state, std::int32_t record);
// Every listed record marked, or none.
void MarkAllRecords(bool on);
// List 44 was built again: marks of records no longer listed go.
void PrintFormsBatch_ListChanged();
// The filter window was cancelled: the open batch takes back the layout
// option, statement kind, year-end form, notice kind, card type and one
// card it had when it opened or sent the user to the filter window.
void PrintFormsBatch_PutBackOpeningChoices();
// Switches between print (12) and e-mail (13) mode; the marks go.
void PrintFormsBatch_SetMode(std::int32_t mode);
// The e-mail entries of the listed records, in list order (empty in print
// mode).
const std::vector<FormMailEntry>& PrintFormsBatch_EmailJobs();

// The e-mail address of a card's address 1 to 5 for a form type, which
// the shell, which keeps the cards' e-mail addresses, installs.
using BatchCardEmail = std::string (*)(std::int32_t card, std::int32_t addressNumber, std::int32_t formType);
void SetBatchCardEmail(BatchCardEmail lookup);

// The batch window and the list of its layouts (list 130).
void RegisterBatchWindow();
