// The cases of the record lists of items, accounts, cards, jobs and
// categories, tax codes, currencies, list entries and users, and the shared walkers they use
// beyond the key walks: the list-entry chains and the components of a tax
// code. InstallRecordListCases registers every case with the build frame.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kTaxComponentsList = 140;
// Appended after the components of a tax code in list 140.
constexpr std::int32_t kListEndMarker = -1;
// The marker before the first detail account of classification k in list
// 236 is -(k + 1).
constexpr std::int16_t kClassMarkedAccountsList = 236;

void InstallRecordListCases();

// True when list n holds exactly the keys of its own lookup key group
// (lookup_keys.h), in the index's order.
bool IsKeyGroupList(std::int16_t n);

// Appends the entries of a list-entry chain from its head, following each
// entry's next id. A chain that comes back to an entry it has passed is a
// damaged file: the walk stops there, the damage is reported and the
// failure flag set.
void AppendListEntryChain(std::int16_t n, std::int32_t head);

// List 74 holds the entries of the information list the information
// lists window shows: its tab 0 the comments in their chain's order, tabs
// 1 to 3 the shipping methods, referral sources and payment methods by
// name. The window hands its tab before the list is built.
constexpr std::int16_t kInfoListsList = 74;
void SetInfoListsTab(std::int32_t tab);

// Appends the component tax codes of a consolidated code, in position
// order; a build of list 140 ends them with the end marker.
void AppendTaxCodeComponents(std::int16_t n, std::int32_t taxCode);

// The tax code whose components list 140 shows (the tax code window's);
// with none set the list builds empty.
using TaxCodeSource = std::int32_t (*)();
void SetTaxComponentsSource(TaxCodeSource source);

// The categories of list 141 (record kind 128 of record type 13, by name);
// the categories list sets a filter that keeps only the categories its
// search matches, none while its search is off.
using CategoryListFilter = bool (*)(std::int32_t categoryId);
void SetCategoryListFilter(CategoryListFilter filter);

// The jobs of list 269 (every job in tree order); the jobs list sets a
// filter that keeps only the jobs its search matches.
using JobListFilter = bool (*)(std::int32_t jobId);
void SetJobListFilter(JobListFilter filter);

// What the card information window hands the lists of its pages: the card
// shown, the contact-log date range of list 204 (its entries from the end
// date back to the start date, newest first) and the jobs tab of list 205
// (0 the card's open jobs, 1 the complete ones, 2 all). Handing other
// values frees the two lists.
constexpr std::int16_t kCardContactsList = 204;
constexpr std::int16_t kCardJobsList = 205;
constexpr std::int32_t kOpenJobsTab = 0;
constexpr std::int32_t kCompleteJobsTab = 1;
constexpr std::int32_t kAllJobsTab = 2;
struct CardPageLists {
  std::int32_t card = 0;
  DayNumber contactsFrom = 0;
  DayNumber contactsTo = 0;
  std::int32_t jobsTab = kAllJobsTab;
};
void SetCardPageLists(const CardPageLists& lists);
