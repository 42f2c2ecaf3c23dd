// Registers the cases of the record lists and the completion of lookup
// fields, and connects the record lists and the internal event queues to
// the data layer at start-up: the purge's list step, the readiness facts and
// handlers of the event queues, and the deferral of messages while the data
// file is locked.
#pragma once

void InstallRecordListServices();
