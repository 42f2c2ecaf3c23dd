// Selling prices from costs: an item's cost per selling unit (its average
// cost, or its purchase or last cost), the new price a margin, a markup or
// an amount over that cost gives once rounded to decimals, to a multiple
// or to an ending, and the writing of a price into the base price and the
// price levels. A count of items per unit of 0 or less gives no cost, and
// a calculation whose multiple or margin cannot give a price gives none.
#pragma once

#include <cstdint>
#include <optional>

enum PriceRounding : std::int32_t { kRoundDecimals = 0, kRoundMultiple = 1, kRoundEnding = 2 };
enum PriceChange : std::int32_t { kChangeMargin = 0, kChangeMarkup = 1, kChangeAmount = 2 };
enum PriceDirection : std::int32_t { kRoundDown = 0, kRoundNearest = 1, kRoundUp = 2 };

struct PriceCalculation {
  std::int32_t rounding = kRoundDecimals;
  std::int32_t change = kChangeMargin;
  std::int32_t direction = kRoundNearest;
  double multiple = 0;
  double ending = 0;
  double margin = 0;  // percent of the price
  double markup = 0;  // percent of the cost
  double amount = 0;
};

// The cost of one selling unit to 4 decimals: with useAverage the average
// cost of an inventoried item with nothing below zero on hand, else the
// purchase price per item of a bought item or the last cost of an
// inventoried one; negative when there is none.
double GetItemSellingUnitCost(const std::uint8_t* itemRecord, bool useAverage);
// The base price and level A take the price; levels B to F only where they
// hold none. Inside the caller's update.
void SetItemPriceLevels(std::int32_t item, double price);

// Whether the calculation dialog takes a value: a margin above -10000 and
// below 100, a markup above -100 and below 10000, a multiple above 0.
bool PriceMarginAccepted(double margin);
bool PriceMarkupAccepted(double markup);
bool PriceMultipleAccepted(double multiple);
// The new price of an item of that cost, 4 decimals; none when the
// calculation gives none (no cost for a margin or markup, an amount that
// takes the whole cost, a margin of 100 or more, a multiple of 0 or less).
// A negative result keeps the current price.
std::optional<double> CalculateItemPrice(double cost, const PriceCalculation& calculation);
// Applies a calculation to the items, inside the caller's update: each
// item that exists and is sold, with a cost on the basis (average cost or
// purchase and last cost) that gives a price, takes the new price when it
// differs from its base price. Gives the number of items repriced.
std::int32_t ApplyPriceCalculation(const std::int32_t* items, std::int32_t count, const PriceCalculation& calculation,
                                   bool averageCost);
