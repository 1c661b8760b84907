// Ctrl-C, Ctrl-Break and the closing of the console window. The console
// calls its handler on a thread of its own; the handler only records the
// event and wakes the main flow, which restores the console and ends.
#pragma once

// Installs the handler.
void ctrl_install();
// Takes the handler away again.
void ctrl_remove();

// An event object that turns signalled when an event has been recorded, for
// WaitForMultipleObjects; null before ctrl_install().
void* ctrl_wake();

// Whether an event that ends the program has been recorded. It stays
// recorded.
bool ctrl_ending();

// Tells a handler that holds the process for a closing window that the
// console has been restored, so the process may end.
void ctrl_restored();
