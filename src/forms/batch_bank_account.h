// The bank account a batch of checks lists the payments of: the one
// another window handed over when it is a bank account; else paychecks
// from the payroll cheque account, vendor payments from the payables
// cheque account, when each is a bank account; otherwise, and for every
// other kind of payment, the first bank account of the lookup of paying
// accounts, or failing that of every bank account. 0 when there is none.
#pragma once

#include <cstdint>

#include "objects/batch_selection.h"

std::int32_t ChooseBatchBankAccount(const BatchSelection& selection);
