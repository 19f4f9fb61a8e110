#pragma once
// Commands that work over a whole register touch a lot of fresh memory (the
// tables' mirror, result rows, workbook cells). Faulting it in page by page
// costs more than the work itself on some machines; with transparent huge
// pages it is a fraction of that. The C library backs its heap with them
// only when told so at start (GLIBC_TUNABLES), so such a command starts the
// program once more with the setting.

namespace qor::cli {

// In a process started by restartWithHugePages: gives the environment back
// as it was (children started later see the caller's settings) and returns
// true. Call first thing in main.
bool restoreEnvironmentAfterRestart();

// Starts this program again with the same arguments and huge pages asked
// for, when the system offers them, the C library can be told so and the
// caller has not said otherwise; returns only when it did not (the program
// goes on as it is). Never call it in a restarted process.
void restartWithHugePages(char** argv);

}  // namespace qor::cli
