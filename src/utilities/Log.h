// The program's trace and error channel.
#pragma once

#include <QString>

class Log {
public:
    static void message(const QString& text);
    static void error(const QString& text);
};
