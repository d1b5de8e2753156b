// Sends the bytecode trace to a temporary file for one test, whatever the trace did before,
// and hands it back to the log's file afterwards.
#pragma once

#include "TestSupport.h"
#include "script/ScriptDump.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

class TraceCapture {
public:
    TraceCapture() : m_logFile(ScriptDumpStream())
    {
        ResetScriptDump();
        m_file = std::tmpfile();
        EnableScriptDump(m_file);
    }
    ~TraceCapture()
    {
        ResetScriptDump();
        if (m_logFile) EnableScriptDump(m_logFile);
        std::fclose(m_file);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    QString text() { return ReadWrittenText(m_file); }
    // Traces each position in turn and returns the whole text.
    QString trace(const std::vector<uint16_t>& words, std::initializer_list<uint32_t> positions)
    {
        for (uint32_t p : positions) DumpScriptInstructionAt(words, p);
        return text();
    }

private:
    FILE* m_logFile = nullptr;
    FILE* m_file = nullptr;
};
