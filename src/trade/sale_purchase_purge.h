// What a purge of closed sales and purchases asks of this area: a purged
// document's lines go without their effects being undone (the books keep
// every balance), and a document purged whole is deleted with its own
// dependants.
#pragma once

void InstallDocumentPurgeHooks();
