// The sales (kind 143) and purchases (kind 144) set-up pages, reached from
// the set-up assistant's entry and drawn from one layout: nine steps listed
// down the left, a bullet and a label each (a click on either goes to that
// step, when the user may use it). Step 1 chooses the layout new cards of
// the side start with, step 2 their account and credit limit (and on sales
// their price level), step 3 their tax code, step 4 the payment method new
// customers pay by and the side's default credit terms, step 5 sets the
// linked accounts the side needs, step 6 lists the side's cards (New, Open, Delete, Import), step 7 lists
// its documents with the cards' total against the receivables or payables
// account (in the currency chosen there, while the company keeps several)
// and checks them; steps 0 and 8 introduce and close the page. The
// account, tax code, payment method, linked account and currency fields
// take a record chosen in their lookup lists, opened by the arrow beside
// each or by the Display List command.
// Every change is stored at once; the page may be left by Next or Back
// from step 5, or closed, only with the side's linked accounts set.
// Each list row's arrow and name (amount for documents) take the keyboard:
// Tab and the arrow keys walk them, and a move onto another row selects
// its record. The step under the mouse is marked over the background
// picture; a taller window shows more rows in each list.
#pragma once

#include <cstdint>
#include <string>

#include "setup/sales_purchases_setup.h"

// Controls and fields of the layout.
constexpr int kSetupNew = 1, kSetupOpen = 2, kSetupDelete = 3, kSetupImport = 4;
constexpr int kSetupCheck = 5, kSetupOpenDocument = 6, kSetupDeleteDocument = 7;
// The lists' controls (lists 1 and 2: cells from 4001 and 8002).
constexpr int kSetupCardList = 9, kSetupDocumentList = 17;
constexpr int kSetupNext = 10, kSetupBack = 11, kSetupClose = 12;
constexpr int kSetupFirstLayoutRadio = 80;  // 80 none, 81 to 85 layouts 0 to 4
constexpr std::int32_t kSetupAccountField = 26, kSetupCreditLimitField = 31, kSetupTaxCodeField = 33;
// The zoom arrow beside the default tax code, which opens the code's window.
constexpr std::int32_t kSetupTaxCodeZoom = 38;
constexpr std::int32_t kSetupLinkField = 62, kSetupLink4Field = 68, kSetupPaymentMethodField = 52;
constexpr std::int32_t kSetupPriceLevelPopup = 430;
// The name of the price level chosen, as the company names it.
constexpr std::int32_t kSetupPriceLevelName = 24;
// The list arrows, each beside its field (id less one).
constexpr std::int32_t kSetupAccountArrow = 27, kSetupTaxCodeArrow = 34, kSetupPaymentMethodArrow = 53;
constexpr std::int32_t kSetupLinkArrow = 63, kSetupLink4Arrow = 69, kSetupCurrencyArrow = 76;
// The currency of the documents step, shown while several are kept.
constexpr std::int32_t kSetupCurrencyField = 75;
// The default terms: the type, the discount and balance-due days (typed)
// or days of the month (pop-ups), the discount and the late charge.
constexpr std::int32_t kSetupTermsTypePopup = 440, kSetupDiscountDayPopup = 450, kSetupBalanceDayPopup = 460;
constexpr std::int32_t kSetupDiscountDaysField = 57, kSetupBalanceDaysField = 58;
constexpr std::int32_t kSetupDiscountField = 59, kSetupLateChargeField = 60;
constexpr std::int32_t kSetupCardTotal = 77, kSetupAccountBalance = 78, kSetupDifference = 79;
// The step label of step n is field 3 + 2n, its bullet 4 + 2n; the area
// over both that marks the step under the mouse is 103 + 2n.
constexpr std::int32_t kSetupFirstLabel = 3, kSetupFirstStepArea = 103;

void OpenSalesSetupPage(std::int32_t unused);
void OpenPurchasesSetupPage(std::int32_t unused);
// The step of the open page of the side; -1 while it is closed.
int SalesPurchasesSetupStep(int side);
// Whether step n was visited (state 2) or is current (state 1): 0 not
// visited.
int SalesPurchasesSetupStepState(int side, int step);
// A text typed into an edit field of the open page of the side.
void TypeSalesPurchasesSetupText(int side, std::int32_t field, const char* text);
std::string SalesPurchasesSetupText(int side, std::int32_t field);
// The card or document selected on step 6 or 7.
std::int32_t SalesPurchasesSetupSelection(int side);
// The step whose label is marked as under the mouse; -1 for none.
int SalesPurchasesSetupHoverStep(int side);
void RegisterSalesPurchasesSetupPages();
