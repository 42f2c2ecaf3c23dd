// Reading what the online card and payment services answer, and the track
// a card reader types.
//
// An answer is lines of key-prefixed values ("status=A"). A key counts
// only at the start of a line, so a value that holds a key's text (a
// name "status=A" echoed back) is never taken for that key.
//
// A card track is an ISO/IEC 7813 track 1 text: "%", a format code "A" or
// "B", the card number, "^", the name, "^", the expiry as YYMM and more,
// "?", then the longitudinal redundancy character; a following ";"
// starts track 2. Every read checks the length first: a short or broken
// track is refused, never read past its end.
#pragma once

#include <string>

constexpr short kServiceKeys = 1551;
constexpr short kCardDetailMessages = 1550;
constexpr short kItemStatusKey = 28;
constexpr short kItemBadTrack = 49;

// The value after the key up to the line's end (or the answer's end);
// false and an empty value when no line starts with the key.
bool ServiceAnswer_GetValue(const std::string& answer, const std::string& key, std::string* value);

// Appends the parameter text (a key with its separator, then the value)
// whole: every byte not among the allowed characters becomes "%" and two
// upper-case hex digits. The caller appends "&" after each parameter.
void ServiceRequest_AppendParameter(std::string* request, const std::string& parameter, const std::string& allowed);
// "%" and two hex digits become their byte; a group cut short or holding a
// character that is not a hex digit stays as it is.
std::string ServiceText_PercentDecode(const std::string& text);

// 3 approved (the status value starts with "A"), 2 declined ("D"), 1 an
// error (anything else, or no status line).
int CardPayment_ParseStatus(const std::string& answer, const std::string& statusKey);
// The service's own faults: "E20", "E90" and "E99", compared exactly.
bool CardPayment_IsServiceFault(const std::string& errorCode);

// Whether the text is a whole track 1: the sentinels, the format code and
// two "^" at different places; with checkRedundancy and a track 2 after
// it, the redundancy character must match.
bool CardTrack_IsValid(const std::string& text, bool checkRedundancy);

struct CardTrackFields {
  std::string number;  // grouped by four digits when asked
  std::string name;
  std::string expiry;  // MM/YY
};
// The fields of a track that passed CardTrack_IsValid; false for a track
// too short to hold them.
bool CardTrack_Parse(const std::string& text, bool groupDigits, CardTrackFields* fields);
