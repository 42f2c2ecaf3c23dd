// One transaction typed straight into the bank register: its type (a check,
// another payment, a deposit, a customer payment, a bill payment, a sale or
// a purchase paid in full), date, number, card, amount, the account on the
// other side, tax code, job and memo, and its recording against the
// register's account through the same recording as the full windows: Spend
// Money's for payments out, Receive Money's for deposits, the payments'
// for customer and bill payments, the sales and purchases' for a paid sale
// or purchase.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

struct SpendMoneyPayment;
struct ReceiveMoneyReceipt;

enum RegisterEntryType : std::int32_t {
  kEntrySpendCheck = 0,
  kEntrySpendOther = 1,
  kEntryDeposit = 2,
  kEntryCustomerPayment = 3,
  kEntryBillPayment = 4,
  kEntryPaidSale = 5,
  kEntryPaidPurchase = 6,
};

constexpr std::int16_t kRegisterEntryTexts = 2700;

struct RegisterEntry {
  RegisterEntryType type = kEntrySpendCheck;
  std::int32_t account = 0;  // the register's account
  DayNumber date = 0;
  bool dateFlag = false;
  std::string number;  // the to-be-assigned marker until one is typed
  std::int32_t card = 0;
  double amount = 0;
  std::int32_t allocation = 0;  // the account on the other side
  std::int32_t taxCode = 0;     // paid sales and purchases only
  std::int32_t job = 0;
  std::string memo;
  std::int32_t templateId = 0;  // the recurring template it was made from
};

bool RegisterEntry_IsPayment(RegisterEntryType type);
bool RegisterEntry_IsMoneyOut(RegisterEntryType type);

// A new entry of the type on the account, keeping the date.
void RegisterEntry_Reset(RegisterEntry* entry, RegisterEntryType type, std::int32_t account, DayNumber date);

// The rate a tax-inclusive amount of the code carries, as a fraction: the
// code's rate, a consolidated code's components' rates but those without
// tax, 0 for a code without tax.
double RegisterEntry_InclusiveRate(std::int32_t taxCode);
// Whether the code may tax an entry of the type: a consolidated code needs
// its components (20071/42), a deposit's or paid sale's no tax of types 1,
// 4 or 9 (2700/34, 2700/71), and one whose rates come to -100% leaves no
// amount before tax (2700/72). The check says why with the failure flag;
// TaxCodeFits only answers.
bool RegisterEntry_TaxCodeFits(RegisterEntryType type, std::int32_t taxCode);
bool RegisterEntry_CheckTaxCode(RegisterEntryType type, std::int32_t taxCode);
// The amount before tax of a tax-inclusive amount: amount / (1 + rate),
// to cents.
double RegisterEntry_AmountBeforeTax(double amount, std::int32_t taxCode);

// Whether the entry holds anything typed: a card, an amount, the other
// side's account, a tax code or a memo.
bool RegisterEntry_HasData(const RegisterEntry& entry);

// The recurring templates of a check or another payment are Spend Money's
// (kind 22), a deposit's Receive Money's (kind 23).
std::int32_t RegisterEntry_TemplateKind(RegisterEntryType type);
// Opens Save as Recurring on the entry of a check, another payment or a
// deposit, its lines as the full window would save them; false when it
// names no account for the other side.
bool RegisterEntry_OfferTemplate(const RegisterEntry& entry);
// Fills the entry from a recurring template of its kind: the card, the
// amount, the account of its one allocation row with that row's job, and
// the memo; recording the entry then steps the template's schedule on.
// A template allocating to several accounts fits only the full window.
enum RegisterTemplateUse : std::int32_t { kTemplateTaken, kTemplateGone, kTemplateNeedsFullWindow };
RegisterTemplateUse RegisterEntry_UseTemplate(RegisterEntry* entry, std::int32_t templateId);
// The source window kind of a stored template, 0 when it is missing.
std::int32_t RegisterEntry_KindOfTemplate(std::int32_t templateId);

// The entry of a check, another payment or a deposit as Spend Money's
// payment or Receive Money's receipt from the register's account: the
// allocation line when the amount is not 0, or for a hand-over to the full
// window whenever an account is chosen.
void RegisterEntry_ToPayment(const RegisterEntry& entry, bool handOver, SpendMoneyPayment* payment);
void RegisterEntry_ToReceipt(const RegisterEntry& entry, bool handOver, ReceiveMoneyReceipt* receipt);
// Hands the journal the entry would post to the recap window's table,
// built as recording builds it and writing nothing: a check, another
// payment or a deposit its one transaction; a customer or bill payment its
// amount applied to the card's open documents; a sale or purchase paid in
// full the document's journal and its payment's.
void RegisterEntry_BuildRecap(const RegisterEntry& entry);
// Checks and records the entry, each group in one update of its own; a
// refusal says why (a message or question of list 2700) and writes
// nothing. Gives the new transaction's first journal line, or for a paid
// sale or purchase its document; 0 when nothing was recorded.
std::int32_t RegisterEntry_Record(RegisterEntry* entry);
