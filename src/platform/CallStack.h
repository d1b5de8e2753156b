// Call stacks of the running program: captured as return addresses (cheap, at every named
// exception) and turned into readable symbol lines only when a report needs them.
#pragma once

#include <QStringList>
#include <vector>

// The return addresses of the stack, this function's own frame first. A failed assertion thus
// reads: 0 this function, 1 VhException, 2 the named exception, 3 VhAssertionFailed, 4 the
// code that failed.
std::vector<void*> CaptureCallStack();
// One line per frame: "<index> <module> 0x<address> <function> + <offset>".
QStringList CallStackSymbols(const std::vector<void*>& frames);
