// The payroll tax engine: the employee taxes of one paycheck from the tax
// tables, the payroll tax records and the employee's year-to-date history.
//
// The caller zero-fills a PayCalcRecord, writes the inputs marked "in",
// runs PayCalc_RunEmployeeTaxes and reads the fields marked "out". Fields
// marked "work" belong to the steps. The engine writes nothing to the
// company file and never fails: a missing record or row gives the step's
// "none" value (mostly 0, or the extra withholding), a missing history the
// rule for an employee without one. Every tax but the earned income credit
// and the health-care, workforce, family-leave and work-state taxes is
// capped by what is left of the pay, in the order social security,
// Medicare, federal, state, supplementary state, local, disability,
// unemployment.
//
// Texts are NUL-terminated in fixed arrays; every copy into one is cut to
// the array. Codes are four characters, blank-padded. Letters are single
// bytes, amounts doubles in dollars.
#pragma once

#include <cstdint>

struct PayCalcRecord {
  // Letters.
  char eicEligible;            // in: 'Y' when the employee takes the credit advance
  char payFrequency;           // in: 'W', 'E', 'T', 'M' (or 'A': annual rows as they are)
  char eicStatus;              // in: status letter of the "EIC " rows
  char federalStatus;          // in: status letter of the "FED " rows
  char secondByStatus;         // work
  char secondStatus;           // in
  char stateStatus;            // in
  char localPeriod;            // work
  char stateAnnual;            // work
  char statePeriod;            // work
  char federalAnnual;          // work
  char stateByStatus;          // work
  char medicareApplies;        // in
  char socialSecurityApplies;  // in
  char noSecondTable;          // in 'N'; the set-up makes it 'Y' for NJ and CT
  char railroadTier1Applies;   // in 'N': no railroad retirement tax is withheld
  char railroadTier2Applies;   // in 'N'
  char disabilityApplies;      // in
  char unemploymentApplies;    // in
  char localAnnual;            // work
  char formulaStatus;          // work
  std::int16_t stateByFormulaRow;  // work
  std::int16_t stateByBrackets;    // work

  // Texts.
  char stateTableCode[5];  // work
  char localTableCode[5];  // work; a reciprocity code is work state, resident state
  char employeeKey[10];    // in: the card id in decimal, blank-padded to 9
  char secondKey[7];       // work
  char localKey[7];        // work
  char stateKey[7];        // work
  char secondTableCode[5]; // work
  char localCode[5];       // work
  char stateTaxCode[5];    // in
  char stateMainCode[5];   // in, work: the state's two letters and two blanks
  char rowCode[5];         // work
  char localTaxCode[5];    // in: its two letters name the unemployment state

  // Inputs.
  double stateAllowances;
  double federalExtra;
  double secondExtra;
  double stateExtra;
  double federalWages;
  double medicareWages;
  double socialSecurityWages;
  double futaWages;
  double grossWages;
  double localGrossWages;
  double secondWages;
  double stateWages;
  double disabilityWages;
  double unemploymentWages;
  std::int16_t federalAllowances;  // 99: only the extra is withheld
  std::int16_t secondAllowances;   // 99: only the extra is withheld

  // Outputs.
  double eicAmount;  // zero or negative: paid to the employee
  double federalTax;
  double medicareTax;
  double socialSecurityTax;
  double stateTax;
  double secondStateTax;
  double localTax;
  double unemploymentTax;
  double disabilityTax;
  double healthCareTax;
  double workforceTax;
  double familyLeaveTax;

  // Work.
  double medicareWageBase, medicareRate, medicareMaxTax;
  double socialSecurityWageBase, socialSecurityRate, socialSecurityMaxTax;
  double healthCareWages, healthCareWageBase, healthCareRate;
  double workforceWages, workforceWageBase, workforceRate;
  double familyLeaveWages, familyLeaveWageBase, familyLeaveRate;
  double disabilityWageBase, disabilityRate;
  double unemploymentWageBase, unemploymentRate;
  double federalAllowanceAmount;
  double stateAllowanceAmount;
  double secondAllowanceAmount;
  double localAllowanceAmount;
  double stateCredit;
  double residentStateTax;
  double annualWages;
  double taxableAmount;
  double rowFixedAmount, rowPerAllowance, rowPercentage, rowMinimum, rowMaximum;
  double rowLowerBound, rowUpperBound, rowBaseTax, rowRate, rowExcessOver;
  char rowStatus;
  char rowPeriod;
  double netAvailable, netAfterSocialSecurity, netAfterMedicare, netAfterFederal, netAfterState, netAfterSecond,
      netAfterLocal, netAfterDisability, netAfterUnemployment;
  double yearTax, yearWages;
  double yearHealthCareWages, yearWorkforceWages, yearFamilyLeaveWages, yearDisabilityWages, yearUnemploymentWages;
  std::int16_t periodsPerYear;
};

// Runs the steps in their order over the record. Uses the program-wide
// lookup slots of the tax tables: one record at a time.
void PayCalc_RunEmployeeTaxes(PayCalcRecord& r);

// x times 10 to the n, plus one half, cut toward zero, divided back:
// 2.125 gives 2.13, -2.125 gives -2.12, 0.004 gives 0. Amounts beyond what
// 32 bits of units hold are cut the same way in 64 bits; a value that is no
// finite number gives 0.
double RoundHalfUp(double x, int decimals);
