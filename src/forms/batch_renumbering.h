// Renumbering the checks or receipts of a forms batch from the next number
// the user gave: the batch is put in order of reference (digit references
// by value, the others as text without case), each transaction takes the
// next number in turn, wrapping to 1 above 9,999,999 for checks and above
// 999,999,999 for receipts; the bank account keeps the number of the last
// check, the company record the number of the last receipt. Also the
// delivery status an e-mailed record takes once it is sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kLargestChequeNumber = 9999999;
constexpr std::size_t kChequeReferenceWidth = 8;
constexpr std::int32_t kLargestReceiptNumber = 999999999;
constexpr std::size_t kReceiptReferenceWidth = 10;

// The reference as it sorts: digits only padded on the left with blanks to
// the width, any other reference as it is.
std::string ReferenceSortKey(const std::string& reference, std::size_t width);
// The records in increasing order of their references' keys, compared
// without case; equal references keep their order.
std::vector<std::int32_t> SortedByReference(const std::vector<std::int32_t>& records,
                                            const std::vector<std::string>& references, std::size_t width);
// count numbers from next on, each above the largest wrapping to 1.
std::vector<std::int32_t> NumbersFrom(std::int32_t next, std::size_t count, std::int32_t largest);

// The reference of a check's or receipt's journal record; empty when it
// cannot be read.
std::string ChequeReference(std::int32_t line);
// Inside the caller's update: sorts the checks (their journal records) by
// reference and gives each transaction its number from next on, leaving a
// transaction whose reference already is its number untouched; the account
// keeps the last number given. The checks in their new order.
std::vector<std::int32_t> RenumberCheques(const std::vector<std::int32_t>& cheques, std::int32_t next,
                                          std::int32_t bankAccount);

// The same for receipts (their first journal records), the company record
// keeping the last number given.
std::vector<std::int32_t> RenumberReceipts(const std::vector<std::int32_t>& receipts, std::int32_t next);
// The last receipt number a batch gave; 0 before any.
std::int32_t LastReceiptNumber();

// True when one of the count numbers from next on is already the reference
// of a journal record of the bank account outside the checks' own
// transactions.
bool ChequeNumbersTaken(const std::vector<std::int32_t>& cheques, std::int32_t next, std::int32_t bankAccount);
// True when one of the numbers from next on is already the reference of a
// receipt outside the batch's own transactions.
bool ReceiptNumbersTaken(const std::vector<std::int32_t>& receipts, std::int32_t next);

// After an e-mail is sent: to be printed and e-mailed (2) becomes to be
// printed (0), to be e-mailed (1) becomes done (3); others stay.
std::int16_t DeliveryStatusAfterEmail(std::int16_t status);
