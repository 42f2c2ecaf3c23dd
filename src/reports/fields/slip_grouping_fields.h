// How the time-billing reports group activity slips (record type 32): with
// the report's alternative labels on, by card, by activity or by job as the
// kind choice says. These fields give the groups' captions, names, texts
// and ids, the switches that layouts test, and the slip's times, labelled
// names and billing state.
#pragma once

#include <cstdint>

void GroupFirstCaptionField(std::int32_t id, char* out);    // 25696
void GroupSecondCaptionField(std::int32_t id, char* out);   // 25697
void GroupFirstNameField(std::int32_t slip, char* out);     // 25698
void GroupSecondNameField(std::int32_t slip, char* out);    // 25699
void GroupingNumberField(std::int32_t id, char* out);       // 26330
void AlternativeLabelsField(std::int32_t id, char* out);    // 26665
void GroupingByKind1Field(std::int32_t id, char* out);      // 26890
void NotGroupingOtherThan2Field(std::int32_t id, char* out);  // 26891
// The catalogue's group texts and ids of groups 1, 2 and 3.
void CardOrActivityGroupTextField(std::int32_t slip, char* out);  // 26335
void CardOrActivityGroupIdField(std::int32_t slip, char* out);    // 26888
void CardGroupTextField(std::int32_t slip, char* out);            // 26336
void CardGroupIdField(std::int32_t slip, char* out);              // 26889
void JobGroupTextField(std::int32_t slip, char* out);             // 26988
void JobGroupIdField(std::int32_t slip, char* out);               // 26989
void SlipStartTimeField(std::int32_t slip, char* out);      // 26347
void SlipStopTimeField(std::int32_t slip, char* out);       // 26348
void ActivityNameLabelField(std::int32_t slip, char* out);  // 26351
void SecondCardNameLabelField(std::int32_t slip, char* out);  // 26352
void FirstCardNameLabelField(std::int32_t slip, char* out);   // 26353
void JobTextLabelField(std::int32_t slip, char* out);       // 26991
// 1 when the slip was billed through a sale whose journal line exists, 2
// when that line is gone, 0 when it was not billed through a sale.
void SlipSaleBillingField(std::int32_t slip, char* out);    // 27128
