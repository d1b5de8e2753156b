// A built-in function registered for one test, the previous entry restored afterwards.
#pragma once

#include "script/ScriptFunctionRegistry.h"

#include <QString>

class ScopedBuiltin {
public:
    ScopedBuiltin(const QString& selector, ScriptFunction function) : m_selector(selector)
    {
        m_previous = ScriptFunctionRegistry::shared().replace(selector, function);
    }
    ~ScopedBuiltin() { ScriptFunctionRegistry::shared().replace(m_selector, m_previous); }
    ScopedBuiltin(const ScopedBuiltin&) = delete;
    ScopedBuiltin& operator=(const ScopedBuiltin&) = delete;

private:
    QString m_selector;
    ScriptFunction m_previous = nullptr;
};
