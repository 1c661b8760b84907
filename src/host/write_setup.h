// The set-up both programs make before they write anything, so that they
// treat the files they replace alike: a write past the file size limit
// (`ulimit -f`) or into a closed pipe fails as a write, which the program
// reports and after which the policy of replace.h removes its temporary
// file, instead of ending the process by a signal that leaves the temporary
// file behind. The other half is replace.h's own: the first file a run
// writes into a folder clears what dead runs left there.
#pragma once

// Ignores SIGXFSZ and SIGPIPE for the rest of the process where the host
// has them (POSIX); elsewhere (Windows) such a write fails by itself and
// nothing is done.
void prepare_file_writes();
