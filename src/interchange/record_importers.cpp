// Hands each built record importer to the import run under its kind.
#include "interchange/record_importers.h"

#include "interchange/account_budget_import.h"
#include "interchange/activity_import.h"
#include "interchange/slip_import.h"
#include "interchange/timesheet_import.h"
#include "interchange/account_import.h"
#include "interchange/bank_transaction_import.h"
#include "interchange/card_import.h"
#include "interchange/combined_import.h"
#include "interchange/consolidated_tax_code_import.h"
#include "interchange/contact_log_import.h"
#include "interchange/custom_list_import.h"
#include "interchange/export_run.h"
#include "interchange/general_journal_import.h"
#include "interchange/import_run.h"
#include "interchange/inventory_adjustment_import.h"
#include "interchange/item_import.h"
#include "interchange/job_import.h"
#include "interchange/payment_import.h"
#include "interchange/sale_purchase_import.h"
#include "interchange/tax_code_import.h"

// Ties import kinds to the functions that read and record their data, so that the import run can
// find the importer by kind; several kinds share one function.
void RegisterRecordImporters() {
  SetExportRun(RunExportFile);
  SetImporterOfKind(kAccountImportKind, ImportAccountRecord);
  // Four journal kinds share one importer; a further journal format needs its kind added to this
  // list, or it gets no importer here.
  for (std::int32_t kind : {kGeneralJournalImportKind, kTaxInclusiveJournalImportKind, kTaxedJournalImportKind,
                            kPayrollServiceJournalImportKind}) {
    SetImporterOfKind(kind, ImportGeneralJournalRecord);
  }
  SetImporterOfKind(kCombinedJournalImportKind, ImportCombinedRecord);
  SetImporterOfKind(kSpendMoneyImportKind, ImportBankTransactionRecord);
  SetImporterOfKind(kReceiveMoneyImportKind, ImportBankTransactionRecord);
  SetImporterOfKind(kTaxCodeImportKind, ImportTaxCodeRecord);
  SetImporterOfKind(kConsolidatedTaxCodeImportKind, ImportConsolidatedTaxCodeRecord);
  SetImporterOfKind(kAccountBudgetImportKind, ImportAccountBudgetRecord);
  SetImporterOfKind(kJobImportKind, ImportJobRecordOfRun);
  SetImporterOfKind(kItemImportKind, ImportItemRecordOfRun);
  SetImporterOfKind(kActivityImportKind, ImportActivityRecordOfRun);
  SetImporterOfKind(kSlipImportKind, ImportSlipRecordOfRun);
  SetImporterOfKind(kTimesheetImportKind, ImportTimesheetRecordOfRun);
  SetImporterOfKind(kInventoryAdjustmentImportKind, ImportInventoryAdjustmentRecord);
  SetImporterOfKind(kContactLogImportKind, ImportContactLogRecord);
  SetImporterOfKind(kCustomListImportKind, ImportCustomListRecord);
  // Counts from the first sale kind to the last purchase kind, both included, so these kinds have
  // to stay consecutive. The importer derives the layout from a kind's distance to the first of
  // its side, which makes their order matter too.
  for (std::int32_t kind = kFirstSaleImportKind; kind <= kLastPurchaseImportKind; ++kind) {
    SetImporterOfKind(kind, ImportSalePurchaseRecord);
  }
  SetImporterOfKind(kCustomerPaymentImportKind, ImportPaymentRecord);
  SetImporterOfKind(kVendorPaymentImportKind, ImportPaymentRecord);
  // Relies on the card kinds lying next to each other from customer to personal; a kind numbered
  // between them would get ImportCardRecord as well.
  for (std::int32_t kind = kCustomerImportKind; kind <= kPersonalImportKind; ++kind) SetImporterOfKind(kind, ImportCardRecord);
}
