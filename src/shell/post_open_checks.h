// One-time corrections of a company file's data, run after it is opened.
// Each is guarded by a bit of the fix-up flag word of the company record: it
// runs at most once per company file, and its bit is set in the same update
// as its work. When the work fails the whole update is aborted, bit and all,
// so nothing half-done is kept and the correction runs again at the next
// open; a correction whose update cannot begin runs again at the next open
// too.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kCompanyFixUpFlagsOffset = 44;

// The corrections' bits and the record field ids they mark.
constexpr std::uint32_t kFixUpOklahomaEmployees = 0x80;
constexpr std::int32_t kFieldFixUpOklahoma = 758;
constexpr std::uint32_t kFixUpLiabilityHistory = 0x100;
constexpr std::int32_t kFieldFixUpLiabilityHistory = 644;
constexpr std::uint32_t kFixUpPayrollHistory = 0x8000;
constexpr std::int32_t kFieldFixUpPayrollHistory = 1031;
constexpr std::uint32_t kFixUpMarylandEmployees = 0x200000;
constexpr std::int32_t kFieldFixUpMaryland = 1042;
constexpr std::uint32_t kFixUpNewJerseyNotice = 0x400000;
constexpr std::int32_t kFieldFixUpNewJersey = 1049;

bool IsFixUpDone(std::uint32_t bit);

// The employee cards (card kind 17), in id order.
std::vector<std::int32_t> EmployeeCards();

// The work of one correction, run inside its update; false when it failed.
using FixUpWork = bool (*)();
// Runs the work once per company file: in one update, when the bit is
// clear, runs it and sets the bit. True when the work ran and committed.
bool RunOnceFixUp(std::uint32_t bit, std::int32_t fieldId, FixUpWork work);

// Whether the payroll tax tables are dated at or after 1 February 2008,
// respectively 1 January 2009.
bool TaxTablesFrom2008();
bool TaxTablesFrom2009();

// The corrections of employee cards by the state code of their payroll taxes
// (the first two characters of the tax's name): "OK" employees (state tax at
// card offset 308) keep at most 1 in their word at 338; "MD" employees (tax
// at 312) get their word at 336 copied to 340, once the tax tables are from
// 2008 on, with alert 20700 when any card changed (the answer); "NJ"
// employees (tax at 308) are noticed with alert 20701 once the tables are
// from 2009 on. Each runs once per company file.
void FixOklahomaEmployees();
bool FixMarylandEmployees();
void NoticeNewJerseyEmployees();
