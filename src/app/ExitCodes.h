// The exit codes of the project's programs (varnhol-play, varnhol-scenec), one set for all, in
// the numbering of the BSD sysexits convention that shells and build tools know.
#pragma once

enum ExitCode : int {
    kExitDone = 0,     // did what was asked
    kExitOther = 1,    // anything else: a file that cannot be written, an internal fault
    kExitUsage = 64,   // the command line is wrong: an unknown option, a bad value, a missing slot
    kExitBadData = 65, // the input is wrong: a scene source with errors, an unreadable save or chapter
};

// The table as "--help" prints it.
inline constexpr const char* kExitCodesHelp =
    "Exit codes: 0 done, 64 wrong command line, 65 bad input data (scene sources, saves, content),\n"
    "1 anything else (a file that cannot be written, an internal fault).\n";
