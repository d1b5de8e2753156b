// Small helpers shared by the engine's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fixture file under tests/fixtures.
QString FixturePath(const QString& relative);
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
