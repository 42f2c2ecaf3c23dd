// Category allocation: spreading a transaction's category over its lines
// as allocation entries (posting writes one allocation record of kind 130
// per entry), reading the category a recorded transaction keeps, and
// deciding whether that category may still change.
//
// Of a TransactionLine this uses the amounts, the source document
// (`document`, the sale or purchase a payment settles), the source line
// (`valueA`, the journal line a deposit takes in), the line state word
// (`windowValue4`: 1 the line is left alone, 2 its source line is dropped
// once read), and for payments of foreign-currency invoices the line's
// exchange difference (`windowValue1`) and line kind (`windowValue5`).
//
// Such a payment carries its exchange differences on a pair of exchange
// lines appended at its end, marked exchange-processed and no-currency
// but not as the exchange lines posting inserts itself: the first on the
// currency's exchange account for sales or purchases, the second on its
// exchange gains and losses account. A category's share of a difference
// goes on the first on the difference's own side and on the second on the
// other side, so both stay balanced.
#pragma once

#include <cstdint>
#include <string>

#include "objects/transaction_lines.h"

// The category a transaction takes from its source: -1 each line its own
// source's, -2 the first line's source category for every line.
constexpr std::int32_t kCategoryFromSource = -1;
constexpr std::int32_t kCategoryFromFirstSource = -2;
constexpr std::int16_t kLineStateIgnored = 1;
constexpr std::int16_t kLineStateDropSource = 2;

// Record types a recorded transaction may be named by.
constexpr std::int16_t kCategoryRefJournalLine = 7;
constexpr std::int16_t kCategoryRefType8 = 8;
constexpr std::int16_t kCategoryRefSalePurchase = 15;
constexpr std::int16_t kCategoryRefRecurring = 21;

struct CategoryRecordRef {
  std::int16_t recordType = 0;
  std::int32_t recordId = 0;
};

// Builds every line's category list from categoryId: above 0 that
// category, 0 none, or one of the source forms above. Nothing while
// tracking is off.
void Transaction_AssignCategories(TransactionLine* lines, std::int32_t categoryId);
// The same walk for a payment settling foreign-currency invoices: the
// exchange pair is left out unless categoryId is above 0, and each
// category taken from a source also takes its share of the line's
// exchange difference onto the pair (appended for the currency when
// missing). The shares of one line's entries add up to its difference.
void Transaction_AssignCategoriesFx(TransactionLine** lines, std::int32_t currency, std::int32_t categoryId);
// Appends an entry of the line's own amounts to lines first to last.
void AddLineCategory(TransactionLine* lines, std::int32_t categoryId, std::int32_t first, std::int32_t last);
// AddLineCategory for the two exchange lines.
void AddExchangeLineCategory(TransactionLine* lines, std::int32_t categoryId);

// The indexes of the exchange pair; false when the lines have none.
bool FindExchangeLinePair(const TransactionLine* lines, std::int32_t* first, std::int32_t* second);
// Appends the exchange pair for the currency: the first line on the
// currency's exchange account for purchases or sales, the second on its
// exchange gains and losses account; amounts 0.
void AppendExchangeLines(TransactionLine** lines, std::int32_t currency, bool purchase);
// A category's share of an exchange difference onto the pair; nothing for
// a zero amount, no category or no pair.
void AddExchangeAllocation(TransactionLine* lines, std::int32_t categoryId, double amount);
// Each line settling a sale or purchase takes the exchange difference of
// its amount in the document's currency, and the document's category its
// share of it onto the pair.
void AssignExchangeCategories(TransactionLine** lines, std::int32_t currency);
void DisposeLineCategoryLists(TransactionLine* lines);
std::int32_t TransactionLineCount(const TransactionLine* lines);

// The category of the first or next (first false) category allocation of a
// journal line, 0 when there is none; cursor carries the position.
std::int32_t AllocationObject_FindCategory(std::int32_t journalLineId, bool first, std::int32_t* cursor);
std::int32_t StoredCategoryOfSalePurchase(std::int32_t documentId);
std::int32_t StoredCategoryOfRecord(const CategoryRecordRef& ref);
bool CategoryEditableForRecord(const CategoryRecordRef& ref);
// True when a transaction may be recorded with the category; with report
// a refusal that has a message shows it.
bool CategoryField_Validate(std::int32_t categoryId, const CategoryRecordRef& ref, std::int16_t windowKind,
                            bool report);

// How a category field edit ended: by Return, Tab or Shift-Tab, or
// otherwise (an arrow key or a click elsewhere).
enum class CategoryEditExit { kNavigation, kOther };

// The end of a category field edit: the typed text against the field's
// category. Gives the category the field takes; reopen is set when the
// edit must open again with the category lookup (a name that names no
// category, or an empty field left by Return or Tab while a category is
// required).
std::int32_t CategoryField_EditEnd(const std::string& typed, std::int32_t current, CategoryEditExit exit,
                                   bool* reopen);
