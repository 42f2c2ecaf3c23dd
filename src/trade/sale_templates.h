// Recurring sale and purchase templates: a header record of type 21 (record
// kind 30 for a sale, 31 for a purchase) with its schedule, a text record
// (ship-to, journal memo, comment), a shared terms record, and one record of
// type 22 per line (kind 32 or 33) with its description. A template is
// saved from the document of the sales or purchases window, loaded back as
// a new document dated today, copied for another card and deleted.
//
// The writers run inside the caller's update and set the error flag on a
// failure; the readers leave the document empty for a missing template.
#pragma once

#include <cstdint>

#include "ledger/recurring_templates.h"
#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// Line record fields (type 22); key index 2 is (template, position).
namespace stpl_line {
constexpr std::int16_t kRecordType = 22;
constexpr std::int16_t kSaleKind = 32;
constexpr int kQuantity = 16;
constexpr int kPrice = 24;
constexpr int kAmount = 32;
constexpr int kDiscount = 40;
constexpr int kTemplate = 48;
constexpr int kItem = 52;
constexpr int kJob = 56;
constexpr int kDescriptionText = 60;
constexpr int kAccount = 64;
constexpr int kTaxCode = 68;
constexpr int kPosition = 72;
constexpr int kLineDate = 76;
constexpr int kFlags = 80;  // bit 1: the line holds amounts with tax
constexpr int kPriceLevel = 84;
constexpr int kLineKind = 86;
constexpr int kBaseAmount = 88;
constexpr int kAmountIncludingTax = 96;
constexpr int kPriceIncludingTax = 104;
constexpr int kLocation = 112;
constexpr int kSize = 116;
constexpr std::int16_t kIndexOfTemplate = 2;
constexpr std::int32_t kFieldWhole = 11550;
}  // namespace stpl_line

// Header fields of the template record beyond the schedule (stpl).
namespace stpl_doc {
constexpr int kFreight = 16;
constexpr int kFreightIncludingTax = 24;
constexpr int kCard = 32;
constexpr int kSalesperson = 36;
constexpr int kTextRecord = 40;
constexpr int kShipVia = 44;
constexpr int kFreightTaxCode = 48;
constexpr int kTerms = 52;
constexpr int kReferralSource = 60;
constexpr int kStage = 86;
constexpr int kCardOptionWord = 140;
constexpr std::uint32_t kFlagYearEnd = 1u << 0;
constexpr std::uint32_t kFlagTaxInclusive = 1u << 2;
}  // namespace stpl_doc

// Saves the document as a template with the schedule (its name and number
// included): over the template id when that record exists, else as a new
// one. Gives the template's id.
std::int32_t SaleTemplate_Save(std::int32_t id, const SalePurchaseDocument& document, const RecurringSchedule& s);
// Writes the lines over the template's line records in position order,
// making more when needed and deleting the surplus with their descriptions.
void SaleTemplate_SaveLines(const SalePurchaseDocument& document, std::int32_t id);
// A new document for today built from the template, for the card given
// (0: the template's own); a given transaction currency takes the card's.
// False, with an empty document, when the template is missing.
bool SaleTemplate_Load(std::int32_t id, SalePurchaseDocument* document, TransactionCurrency* currency,
                       std::int32_t card = 0);
// Deletes the template, its lines, texts and its terms when nothing else
// uses them.
void SaleTemplate_Delete(std::int32_t id);
void SaleTemplate_DeleteLines(std::int32_t id);
// A copy of the template for the card under the schedule; its id, 0 when
// the template is missing.
std::int32_t SaleTemplate_CopyForCard(std::int32_t id, std::int32_t card, const RecurringSchedule& s);

// Records the template, due for automatic recording, as a new sale or
// purchase dated the date through the checks before recording, asking
// nothing; its id, or 0 with the error flag set when it was refused.
std::int32_t SaleTemplate_RecordDue(std::int32_t id, DayNumber date);

// The location a line of the item takes without several locations: 1 (the
// primary one) for an inventoried item, else 0.
std::int32_t Item_DefaultLocation(std::int32_t item);

// The copy of the window's document that Save as Recurring saves: back
// orders join the quantities and the payment stays behind.
SalePurchaseDocument SaleTemplate_CopyForSaving(const SalePurchaseDocument& document);
// Hands a copy over for the Save as Recurring window, which saves it
// through the hooks installed by InstallSaleTemplateHooks.
void SaleTemplate_HandForSaving(SalePurchaseDocument document);
// Hands the copy over and opens Save as Recurring for the window kind with
// the copy's memo, date, category and its card's currency.
void SaleTemplate_OpenSaveAsRecurring(SalePurchaseDocument copy, std::int32_t kind);
void InstallSaleTemplateHooks();
