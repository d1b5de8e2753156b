// Call stacks of the running program: captured as return addresses (cheap, at every named
// exception) and turned into readable symbol lines only when a report needs them.
#pragma once

#include <QStringList>
#include <vector>

// The return addresses of the caller's stack, the caller's own frame first.
std::vector<void*> CaptureCallStack();
// One line per frame: "<index> <module> 0x<address> <function> + <offset>".
QStringList CallStackSymbols(const std::vector<void*>& frames);
