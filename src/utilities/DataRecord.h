// Typed readers of records loaded from Lua data files. A record (a QVariantMap) may hold under
// "_proto" another record that supplies every key it lacks; that one may have its own
// "_proto", and so on. Numbers convert as the data's numbers always have: toward zero for
// integers, non-zero is true, and strings read by their leading number.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The value of `key` in the first record of the chain that has it; invalid when none has.
QVariant valueFromProto(const QVariantMap& record, const QString& key);

// The value as it is (a null string / an empty list when absent everywhere).
QString stringFromProto(const QVariantMap& record, const QString& key);
QVariantList arrayFromProto(const QVariantMap& record, const QString& key);

// Converted; the default when absent everywhere (or when the value is a table).
bool boolFromProto(const QVariantMap& record, const QString& key);
qint32 int32FromProto(const QVariantMap& record, const QString& key, qint32 defaultValue = 0);
qint64 integerFromProto(const QVariantMap& record, const QString& key, qint64 defaultValue = 0);
float floatFromProto(const QVariantMap& record, const QString& key, float defaultValue = 0);

// The conversions above for a single value; false in `ok` for a table or nothing.
bool DataBool(const QVariant& value, bool* ok = nullptr);
qint64 DataInteger(const QVariant& value, bool* ok = nullptr);
double DataDouble(const QVariant& value, bool* ok = nullptr);
