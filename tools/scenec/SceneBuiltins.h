// The built-in functions scenes may call, as the scene guide lists them.
#pragma once

#include <QString>

// Every built-in function by topic, with the arguments each takes, as Markdown: a "###" heading
// per topic and a table of names. Read from the engine's registry of built-ins, so that the
// guide's list and what the game and the assembler accept cannot differ.
QString BuiltinFunctionsMarkdown();
