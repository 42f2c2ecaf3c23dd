// The last sign-on's choices kept in a settings file between runs: the open
// mode (single user or shared), the connection kind and the user name, and
// in a section of its own the last user of each company file by its path.
// The file, its sections and its keys are the items of string list 20046;
// the connection kinds are the items of string list 310.
#pragma once

#include <string>

// Sets the open mode and connection kind from the settings file, writing
// the open-mode and connection keys back so that they exist afterwards.
void ReadLastSignOnChoices();

// Records the open mode, the user who signed on and the connection kind,
// and the user as the last of the open company file (CompanyFileSpec).
void RecordSignOnChoices(const std::string& userName);
// The user last signed on to the company file of that path (at most 26
// characters); empty when none is recorded.
std::string ReadCompanyLastUserName(const std::string& path);

// The user name last signed on with, read from the settings file (at most
// 26 characters); empty when none is recorded.
std::string ReadLastSignOnName();
