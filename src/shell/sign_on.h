// The signed-on user and the two steps that finish every opening of a
// company file: VerifySignOnUser checks the typed name and password against
// the user's record (its disabled word and stored password form) and stamps
// the day of the sign-on; FinishCompanyFileOpen runs it and then reloads the
// company settings and shows the file's name. Passwords are kept in the
// user record only in the hashed form of shell/passwords.h.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kSignOnMessageList = 2054;
constexpr std::int16_t kSignOnRefusedItem = 12;
constexpr std::int16_t kSignOnDisabledItem = 16;

// The sign-on window's choices: the typed user name (at most 25 characters)
// and the password as typed; the user-class word of the signed-on user.
extern std::string SignOnUserName;
extern std::string SignOnPassword;
extern std::int16_t SignedOnUserClass;
// Both start set; an outside open request clears the first, which lets a
// file whose users are unnamed open without a user.
extern bool SignOnNameRequired[2];

// 0 signed on, 1 the session asks for an exclusive reopen, 2 back to the
// sign-on window (unknown or disabled user, wrong password), 3 failure.
std::int32_t VerifySignOnUser();
// 0 signed on, or refused with the sign-on window posted again; 1 reopen
// exclusively; 3 failure (the file is closed).
std::int32_t FinishCompanyFileOpen();

// Below this many free bytes on the company file's disk a warning shows.
constexpr double kLowDiskSpaceBytes = 5242880;
// The warning's amount and unit for a free byte count: the count divided
// by 1024 while above 1024, plus 1, with up to 10 decimals (trailing zeros
// dropped); the unit is empty, item 53 of list 20045 after one division
// and item 54 after more.
void FreeSpaceAmount(double bytes, std::string* amount, std::string* unit);

// Inside an update: stores the hashed form of password in the user's
// record. False when the record cannot be used.
bool SetUserPassword(std::int32_t userId, const std::string& password);

// The name last signed on with to the company file being opened
// (CompanyFileSpec); for a file no one has signed on to from here, the name
// the start-up texts offer first.
std::string GetLastSignOnUserName();

// Shows the company file's name (the path's file name part) in the frame's
// status bar and title.
using ShowFileNameProc = void (*)(const std::string& path);
void SetShowFileNameProc(ShowFileNameProc proc);
