// Account row fields: the account's type code and type name, its number
// and name texts, its period amount at the period cursor, and two balances
// at the report's from-date that the record lists use too (an account's
// balance and the value of the items held in an asset account).
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The name of the account's classification (asset and liability from the
// text formats list, the others from the classification names); empty for
// a missing account.
sys::CString AccountTypeName(std::int32_t accountId);

// The account's amount at the report's from-date, from the start of the
// from-date's period of its fiscal year; a double at out.
void AccountBalanceAtFromDate(std::int32_t accountId, char* out);
// The value at the report's from-date of every item whose asset account is
// the account, to the cent; a double at out.
void ItemsValueAtFromDate(std::int32_t accountId, char* out);

void AccountTypeCodeField(std::int32_t accountId, char* out);       // 25732
void AccountTypeNameField(std::int32_t accountId, char* out);       // 25747
void AccountTypeTotalField(std::int32_t accountId, char* out);      // 25362, 26064
void AccountStatementTextField(std::int32_t rowId, char* out);      // 26018
void AccountNumberNameMarkField(std::int32_t accountId, char* out);  // 26036, 26786
void FirstAccountOfTypeField(std::int32_t accountId, char* out);    // 26031
void AccountCursorPeriodField(std::int32_t accountId, char* out);   // 26269
void AccountSignedOpeningField(std::int32_t accountId, char* out);  // 26287
void AccountStoredTypeField(std::int32_t accountId, char* out);     // 26877
