// The forms batch filter window (kind 74), opened from the batch window's
// Advanced Filters button: it edits a copy of the batch selection for the
// selection's form group. Groups that filter by ranges show a box for
// records still to be printed or sent, a date range and a number range,
// each behind its own box, with field and control ids of their group;
// field 200 names the group (string list 4019). OK checks the copy
// (batch_filter_checks.h), refusing it with its message on the offending
// field, and a layout must be chosen; otherwise the copy becomes the batch
// selection, list 44 is built again and the batch window comes up. Cancel leaves the selection as it
// was.
#pragma once

#include <cstdint>

constexpr std::int32_t kBatchFilterCaptionField = 200;
// Each group that may be limited to one card: all cards or one, by a pair
// of radios, the card typed by name in a field of the group's. Sales and
// statements: a customer in field 3; purchases: a vendor in field 3;
// mailing labels and payment notices: a card of the card type in field 1;
// card mail merge: one in field 28; the employee year-end and summary
// forms: an employee in field 33 (the employee forms of form type 26 go to
// every employee); vendor year-end forms: a vendor in field
// 36; pay stubs: an employee in field 49.
constexpr std::int32_t kAllCustomersRadio = 52;
constexpr std::int32_t kOneCustomerRadio = 53;
constexpr std::int32_t kAllVendorsRadio = 56;
constexpr std::int32_t kOneVendorRadio = 57;
constexpr std::int32_t kCustomerField = 3;
constexpr std::int32_t kAllMergeCardsRadio = 70;
constexpr std::int32_t kOneMergeCardRadio = 71;
constexpr std::int32_t kMergeCardField = 28;
constexpr std::int32_t kAllCardsRadio = 72;
constexpr std::int32_t kOneCardRadio = 73;
constexpr std::int32_t kCardField = 1;
constexpr std::int32_t kAllEmployeesRadio = 81;
constexpr std::int32_t kOneEmployeeRadio = 82;
constexpr std::int32_t kEmployeeField = 33;
constexpr std::int32_t kAllReportingVendorsRadio = 88;
constexpr std::int32_t kOneReportingVendorRadio = 89;
constexpr std::int32_t kReportingVendorField = 36;
constexpr std::int32_t kAllPaidEmployeesRadio = 98;
constexpr std::int32_t kOnePaidEmployeeRadio = 99;
constexpr std::int32_t kPaidEmployeeField = 49;
constexpr std::int16_t kBatchFilterGroupTitles = 4019;
// The layout the forms print on (every group but card mail merge and the
// employee forms), a pop-up of the form type's layouts; Design opens the
// form designer on it, which comes back to this window, and Preview shows
// a sample form on it. OK, Design and Preview keep the layout as the one
// the user prints the form type on.
constexpr std::int32_t kBatchFilterLayoutField = 48;
// Sales and purchases: which documents are listed by their status, a
// pop-up of six choices: 0 open, 1 credit, 2 closed, 3 all of those three,
// 4 orders, 5 quotes.
constexpr std::int32_t kBatchFilterStatusField = 55;
// Mailing labels, card mail merge and payment notices: the type of the
// cards listed (1 customers to 4 personal, 5 all), a pop-up in the status
// field's place.
constexpr std::int32_t kBatchFilterCardTypeField = 63;
// The card identifiers the cards listed must all have, typed as capital
// letters (at most ten keys) and kept as the set of distinct letters; a
// field of the group's: statements 23, mailing labels 24, card mail merge
// 29, the employee forms 34, vendor year-end forms 37, pay stubs and
// payment notices 44.
constexpr std::int32_t kStatementIdentifiersField = 23;
constexpr std::int32_t kLabelIdentifiersField = 24;
constexpr std::int32_t kMergeIdentifiersField = 29;
constexpr std::int32_t kEmployeeIdentifiersField = 34;
constexpr std::int32_t kVendorIdentifiersField = 37;
constexpr std::int32_t kPaymentIdentifiersField = 44;
// The groups of cards chosen by the cards' own facts: the ZIP code the
// cards' main address begins with (mailing labels 27, card mail merge 32,
// the employee forms 35, vendor year-end forms 38) and, for mailing labels
// and card mail merge, the date the cards were last contacted before (25,
// 30) and the date they are due to be contacted again by (26, 31).
constexpr std::int32_t kLabelContactedBeforeField = 25;
constexpr std::int32_t kLabelRecontactByField = 26;
constexpr std::int32_t kLabelZipField = 27;
constexpr std::int32_t kMergeContactedBeforeField = 30;
constexpr std::int32_t kMergeRecontactByField = 31;
constexpr std::int32_t kMergeZipField = 32;
constexpr std::int32_t kEmployeeZipField = 35;
constexpr std::int32_t kVendorZipField = 38;
// The groups that choose cards by their custom lists: an entry of each of
// the three lists of the card type (batch_selection.h CustomListCardType)
// in pop-ups 45 to 47, the first choice any entry, each labelled by the
// list's name in field 201 to 203.
constexpr std::int32_t kBatchFilterFirstCustomListField = 45;
constexpr std::int32_t kBatchFilterFirstCustomListLabel = 201;
// The form options chosen here for the forms printed: sales and
// purchases their layout option (54), statements their kind (60), payment
// notices the kind of payment (61), the employee year-end forms one form
// each or the summary form (67), vendor year-end forms the same (68). The
// layout is chosen again when the form type changes.
constexpr std::int32_t kBatchFilterLayoutOptionField = 54;
constexpr std::int32_t kBatchFilterStatementKindField = 60;
constexpr std::int32_t kBatchFilterNoticeKindField = 61;
constexpr std::int32_t kBatchFilterEmployeeYearEndField = 67;
constexpr std::int32_t kBatchFilterVendorYearEndField = 68;
// Activity statements: the first and last dates of the activity shown;
// a last date turns the date range on.
constexpr std::int32_t kBatchFilterActivityFromField = 21;
constexpr std::int32_t kBatchFilterActivityToField = 22;
// Checks: which payments are listed, a pop-up of string list 580 (0 every
// payment, 1 spend money, 2 vendor payments, 3 customer refunds, 4
// paychecks) in the status field's place.
constexpr std::int32_t kBatchFilterChequeSourceField = 66;
constexpr std::int16_t kChequeSourceNames = 580;
constexpr std::int32_t kChequeSources = 5;
// Checks: the bank account whose payments are listed, typed by number
// (field 6, its name shown beside in field 69) or, while accounts are
// shown by name, by name (field 7); the List... button (control 8) opens
// the accounts to choose from. Without any bank account the window does
// not open (4010 item 73).
constexpr std::int32_t kBatchFilterAccountField = 6;
constexpr std::int32_t kBatchFilterAccountByNameField = 7;
constexpr std::int32_t kBatchFilterAccountNameField = 69;
constexpr std::int32_t kBatchFilterAccountListButton = 8;
constexpr std::int16_t kFilterNoBankAccountItem = 73;
// Checks: the number the first check printed takes (empty keeps theirs),
// at most 9,999,999.
constexpr std::int32_t kBatchFilterNextChequeField = 8;
// Receipts: the number the first receipt printed takes, at most
// 999,999,999.
constexpr std::int32_t kBatchFilterNextReceiptField = 39;
constexpr std::int32_t kBatchFilterDesignButton = 2;
constexpr std::int32_t kBatchFilterPreviewButton = 3;
// List... beside the card field opens the cards the group chooses from;
// List... beside the layout pop-up opens the layouts of the form type.
constexpr std::int32_t kBatchFilterCardListButton = 6;
constexpr std::int32_t kBatchFilterLayoutListButton = 7;
// Statements: the customers whose balance is zero are listed too (the
// option word's bit of the mode). Vendor year-end forms: only the vendors
// marked for year-end reporting are listed.
constexpr std::int32_t kBatchFilterZeroBalancesBox = 50;
constexpr std::int32_t kBatchFilterReportingVendorsBox = 92;
// Receipts: the batch window starts on the copies rather than on the next
// receipt number.
constexpr std::int32_t kBatchFilterStartOnCopiesBox = 49;
// Invoice statements: limited to their as-of date (the batch window's
// box of the same meaning), and each line with the running balance (the
// mode's own choice).
constexpr std::int32_t kBatchFilterAsOfLimitBox = 90;
constexpr std::int32_t kBatchFilterRunningBalancesBox = 96;
// Sales re-title the window by the kind of form their layout option prints
// (items of string list 4010): invoices, packing slips, shipping labels.
constexpr std::int16_t kFilterInvoicesTitleItem = 44;
constexpr std::int16_t kFilterPackingSlipsTitleItem = 45;
constexpr std::int16_t kFilterShippingLabelsTitleItem = 46;

// The ids one group's range filters take in the window.
struct BatchFilterIds {
  std::int32_t group;
  std::int32_t stillToDeliverBox, dateRangeBox, numberRangeBox;
  std::int32_t fromDateField, toDateField, fromNumberField, toNumberField;
};
// The group's ids; null for a group without range filters.
const BatchFilterIds* BatchFilterIdsOfGroup(std::int32_t group);

void RegisterBatchFilterWindow();
// The preference that opens this window together with the batch window
// from the print commands.
constexpr std::int16_t kPrefFilterWithBatch = 1000;
// Opens the window together with the batch window, as the print commands do
// while the user's preference asks for it: Cancel then closes the batch
// window too.
void OpenBatchFilterWithBatch();
// Opens the window from the batch window's Advanced Filters. While the
// preference is on, Cancel closes the batch window unless it opened this
// window; the batch window forgets that when it closes.
void OpenBatchFilterFromBatch();
void ForgetBatchFilterOpenedFromBatch();
