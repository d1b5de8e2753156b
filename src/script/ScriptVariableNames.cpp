// The list of the shared script-variable names, made from the one table.
#include "script/ScriptVariableNames.h"

QStringList SharedScriptVariableNames()
{
#define VH_LIST_SCRIPT_VARIABLE(name) QStringLiteral(#name),
    static const QStringList names{VH_SHARED_SCRIPT_VARIABLES(VH_LIST_SCRIPT_VARIABLE)};
#undef VH_LIST_SCRIPT_VARIABLE
    return names;
}
