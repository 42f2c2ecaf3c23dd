// Parameterised alerts: a message from a string list item (or given
// directly) with up to four "^0" to "^3" parameters, asked as a question or
// shown as a note, answering whether the user went ahead (any button but
// 2).
#pragma once

#include <cstdint>

constexpr std::int16_t kListParamAlertBase = 143;
constexpr std::int16_t kLongQuestionAlertBase = 161;
constexpr std::int32_t kAlertPieceLength = 255;

// The message is list item with text, p1, p2, p3 as "^0" to "^3", or text
// itself when list and item are both 0. Asked as a caution question, a
// plain question with its variant, or a note with its variant.
std::int32_t ShowStringAlert(std::int16_t list, std::int16_t item, const char* text, const char* p1, const char* p2,
                             const char* p3);
std::int32_t ShowStringParamAlert(const char* format, const char* p1, const char* p2, const char* p3, const char* p4);
std::int32_t ShowQuestionAlert(std::int16_t list, std::int16_t item, std::int16_t variant, const char* text,
                               const char* p1, const char* p2, const char* p3);
std::int32_t ShowQuestionParamAlert(const char* format, std::int16_t variant, const char* p1, const char* p2,
                                    const char* p3, const char* p4);
std::int32_t ShowNoteAlert(std::int16_t list, std::int16_t item, std::int16_t variant, const char* text,
                           const char* p1, const char* p2, const char* p3);
// Alert 143 + offset with the substituted item; true on button 1.
std::int32_t AlertFromStringListParams(std::int16_t list, std::int16_t item, std::int16_t offset, const char* p1,
                                       const char* p2, const char* p3, const char* p4);
// The large question 138 with the substituted item; true unless button 2.
std::int32_t ConfirmFromStringList(std::int16_t list, std::int16_t item, const char* p1, const char* p2,
                                   const char* p3, const char* p4);
// A question of up to 1020 characters in pieces of 255 ("^0" to "^3"), on
// alert 161 + 4 flagA + 2 long + flagB; a text ending in a letter gets "?".
std::int32_t ShowLongQuestionAlert(const char* text, std::int16_t flagA, std::int16_t flagB, const char* p1,
                                   const char* p2, const char* p3, const char* p4);
// Whether a question is long: over 120 characters, or over 120 less 20 for
// each line break in it.
bool IsLongQuestion(const char* text);
void ShowParamAlert(std::int16_t list, std::int16_t item, const char* text, const char* p1, const char* p2,
                    const char* p3);

// Tells the user a set-up step is needed (alert 313, text as "^0"); pages
// 1 to 3 also offer the set-up navigator, which opens at that page after
// the alert.
void ShowSetupNeededAlert(const char* text, std::int32_t page);
