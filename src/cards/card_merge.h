// The mail merge of one card, from the card window's Mail Merge and the
// cards list's: the user who may merge picks a word-processor template in
// the merge template list opened for the asking window (which word
// processor is asked first when several can merge and none is chosen
// yet); the template handed back runs the card merge report of that card
// into the word processor.
#pragma once

#include <cstdint>

// Whether a word processor can merge (the Mail Merge buttons are offered).
bool CardMerge_Available();
// Moves the focus of the asking window (its number) to its default button
// and opens the template list for its kind; false, with nothing open and
// the focus where it was, for no card, for a user who may not merge (who
// is told) or while no word processor can merge.
bool CardMerge_Start(std::int32_t card, std::int32_t window);
// The template chosen (its number in the template list): the report runs
// for the card; false when it did not start.
bool CardMerge_Run(std::int32_t card, std::int32_t templateNumber);
