#!/usr/bin/python3
"""Prints the benchmarks' results as the table docs/benchmarks.md quotes.

Reads the JSON files the benchmark programs wrote (--benchmark_out) in a
folder and prints one row per benchmark: its figure (the counter it names
as its result, else its wall time), its CPU time, the floor measured in the
same run (plain SQLite doing the same work, or the posting core for the
journal window) and the ratio of the two, the goal, and its other counters.
Usage: bench_table.py FOLDER
"""
import json
import os
import sys

# The counter that is a benchmark's result, where it is not the wall time.
FIGURES = ["seconds", "verify_s", "engine_us", "window_us", "startup_ms", "longest_step_ms", "slowest_s"]
# The counter that is its floor.
FLOORS = ["libzip_floor_s", "sqlite_floor_s", "sqlite_floor_ms", "sqlite_floor_us", "sqlite_scan_ms", "sqlite_us", "core_us",
          "window_floor_ms", "pdf_floor_ms", "pdf_floor_s", "file_floor_ms", "paybills_floor_s"]
# Counters shown with the figure, floor or ratio already, or of no use in the table.
SHOWN = set(FIGURES) | set(FLOORS) | {"ratio"}

GOALS = {
    "CreateLines": "15 µs",
    "BM_Post10000EachInItsOwnUpdate": "4.5 s",
    "BM_Post100000EachInItsOwnUpdate": "34 s",
    "BM_Post100000InUpdatesOf1000": "5 s",
    "BM_Import10000JournalEntriesEachInItsOwnUpdate": "8 s",
    "BM_Import10000CustomerCardsEachInItsOwnUpdate": "5 s",
    "VerifyAMillionJournalLines": "30 s",
    "JournalEntryThroughWindow": "1.5 × the core",
    "BM_LineTax100Lines": "20 µs",
    "BM_CardsListSearchKeystroke": "30 ms",
    "BM_OpenCard": "10 ms",
    "BM_BuildCardsListOf100000": "150 ms",
    "BM_CardLookupAmong100000": "50 µs",
    "OpenAccountsListAllTabs": "50 ms",
    "HeaderBalanceAtYearEnd": "1 ms",
    "FindTransactionsByAccount": "200 ms",
    "JobsAnalysisOfHeaderJob": "50 ms",
    "BM_CreateCompanyFileFromLargestTemplate": "1 s",
    "ItemsListBuild": "150 ms",
    "ItemsListTypeAhead": "30 ms",
    "ItemsRegisterOpen": "200 ms",
    "ItemsRegisterScrollStep": "16 ms",
    "OpenItemWithFiveYearsOfHistory": "50 ms",
    "RecordTwentyLineAdjustment": "200 ms",
    "RecordTwentyLineTransfer": "200 ms",
    "AverageCostOfTheBusyItem": "1 ms",
    "QuantityAsOfTheFirstOfJune": "20 ms",
    "ConvertLayersAtOpen": "5 s",
    "BM_BackUpAGigabyteCompanyFile": "1.5 × the floor",
    "BM_RestoreAGigabyteBackup": "1.5 × the floor",
    "RunEveryIntegrityCheck": "3 × the floor",
    "PurgeTheTwoOldestYears": "3 × the floor",
    "StartANewFiscalYear": "3 × the floor",
    "SpellingDialogOpenAndSteps": "200 ms",
    "AddOnMenusFromTwoFiles": "200 ms",
    "ChartOfThirteenValues": "200 ms",
    "BM_CashBasisProfitAndLossOfAMillionLines": "1 s",
    "StatementAtQuarterEnds": "50 ms, no journal line",
    "OpenReportList": "200 ms",
    "DisplayReportInPreview": "200 ms",
    "ChangePreviewDates": "200 ms",
    "TwentyLineInvoiceToPdf": "50 ms",
    "RenumberTenThousandChecks": "2 s",
    "LayoutFileOf500Written": "5 ms",
    "LayoutFileOf500Read": "5 ms",
    "BatchListOf100000Sales": "200 ms",
    "ThousandInvoicesToPdf": "20 s",
    "FiveThousandStatementsToPdf": "30 s",
    "ActivityLogOfJune": "50 ms",
    "CustomersWithOpenSlips": "500 ms",
    "BillTwoHundredSlipsOntoOneSale": "1 s",
    "TimesheetWeek": "50 ms",
    "LineIdAmongTenThousandEntriesOfOneKey": "10 ms",
    "BalanceSheetAnalysisStoredYears": "50 ms, no journal line",
    "BalanceSheetAnalysisOfYearMinus2": "1 s",
    "BalanceSheetWindowSteps": "200 ms",
    "AgingViewOf100000OpenSales": "300 ms",
    "ToDoListSalesTabOf100000": "500 ms",
    "AgingWindowSteps": "200 ms",
    "ToDoListWindowSteps": "200 ms",
    "PayFiveHundredMarkedBills": "10 s",
    "SwitchCategoryListTab": "100 ms",
    "SelectAllEmployeesOfCategory": "2 s",
    "PayrollTotalsOfTwoHundredCategories": "50 ms",
    "InsertClassificationAmongTenThousand": "20 ms",
    "ExportPayrollYearFromPaychecks": "3 s",
    "ExportPayrollYearFromHistory": "1 s",
    "W3TotalsOf500Employees": "200 ms",
    "AccrualLineGroupsOfAMillionLines": "2 s",
    "BuildPayRunOf200Employees": "1 s",
    "RecordPayRunOf200Paychecks": "3 s",
    "EngineRunForOneEmployee": "100 µs",
    "CellEditRecalculatesThePaycheck": "20 ms",
    "PayLiabilitiesOfAMonth": "300 ms",
    "LoadThe2026TaxTableFile": "2 s",
    "PostThirtyLinePaycheckAmong1000Employees": "20 ms",
    "W2BoxesOneToEighteenOf1000Employees": "1 s",
}

UNITS = {"ns": "ns", "us": "µs", "ms": "ms", "s": "s"}


def number(value):
    if value == 0:
        return "0"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    if abs(value) >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def with_unit(name, value):
    """A counter's value with the unit its name ends in."""
    if name == "seconds":
        return f"{number(value)} s"
    for suffix, unit in (("_s", "s"), ("_ms", "ms"), ("_us", "µs")):
        if name.endswith(suffix):
            return f"{number(value)} {unit}"
    return number(value)


def row(program, bench):
    name = bench["name"]
    counters = {k: v for k, v in bench.items() if isinstance(v, (int, float)) and k not in (
        "iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
        "family_index", "per_family_instance_index")}
    unit = UNITS.get(bench.get("time_unit", "ns"), bench.get("time_unit", ""))
    figure_name = next((f for f in FIGURES if f in counters), None)
    figure = with_unit(figure_name, counters[figure_name]) if figure_name else f"{number(bench['real_time'])} {unit}"
    cpu = f"{number(bench['cpu_time'])} {unit}"
    floor_name = next((f for f in FLOORS if f in counters), None)
    floor = with_unit(floor_name, counters[floor_name]) if floor_name else "—"
    ratio = number(counters["ratio"]) if "ratio" in counters else "—"
    others = ", ".join(f"{k} {number(v)}" for k, v in sorted(counters.items()) if k not in SHOWN)
    goal = GOALS.get(name.split("/")[0], "")
    return f"| {program} | {name} | {figure} | {cpu} | {floor} | {ratio} | {goal} | {others} |"


def main():
    folder = sys.argv[1]
    print("| Program | Benchmark | Figure | CPU | Floor, same run | Ratio | Goal | Other counters |")
    print("|---|---|---|---|---|---|---|---|")
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, file)) as f:
                results = json.load(f)
        except (OSError, ValueError):
            print(f"| {file[:-5]} | (no results) | | | | | | |")
            continue
        for bench in results.get("benchmarks", []):
            if bench.get("error_occurred"):
                print(f"| {file[:-5]} | {bench['name']} | failed: {bench.get('error_message', '')} | | | | | |")
            else:
                print(row(file[:-5], bench))


if __name__ == "__main__":
    main()
