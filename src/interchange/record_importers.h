// The record importers of the import kinds that the program imports: the
// shell hands them to the import run at start-up.
#pragma once

void RegisterRecordImporters();
