#include "Log.h"

#include <QDebug>

void Log::message(const QString& text) { qInfo().noquote() << text; }
void Log::error(const QString& text) { qWarning().noquote() << text; }
