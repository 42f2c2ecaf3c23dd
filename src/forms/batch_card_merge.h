// The card mail merge of the forms batch (its card merge group): the
// marked cards, in list order, merged into a word-processor template. Print
// asks which word processor when several can merge and none is chosen yet,
// then opens the list of the merge templates for the batch window; the
// template chosen there runs the card merge report of those cards into the
// word processor. While no word processor can merge, Print exports the
// report to a file in the form the user picks instead.
#pragma once

#include <cstdint>
#include <vector>

// Starts the merge of the marked cards; true when the template list
// opened for the batch window (the marks then kept for the choice).
// Nothing marked says so; a user who may not merge is told and nothing
// runs.
bool CardMergeBatch_Start(const std::vector<std::int32_t>& marked);
// The template chosen (its number in the template list): the report runs
// for the marked cards; false when it did not start.
bool CardMergeBatch_Merge(const std::vector<std::int32_t>& marked, std::int32_t templateNumber);
