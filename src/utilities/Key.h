// A key, variable or scene name written in the code as a plain ASCII literal.
#pragma once

#include <QString>

inline QString Key(const char* text) { return QString::fromLatin1(text); }
