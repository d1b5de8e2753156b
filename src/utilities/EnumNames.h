// Run-time names of the program's enumerations: each named enum keeps its declaration as text,
// and that text is parsed on demand into a table from value to constant name.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// One constant of a declaration text, in the order the text gives it.
struct EnumConstant {
    QString name;
    qint32 value = 0;
    friend bool operator==(const EnumConstant&, const EnumConstant&) = default;
};

// Parses a declaration text: constants separated by commas, each a name optionally followed by
// "=" and a value (decimal with optional sign, "0x" hexadecimal, or "1 << n"). Whitespace of any
// kind carries no meaning and a trailing comma is allowed. A constant without a value is the
// previous constant's value plus 1; the first one without a value is 0.
QList<EnumConstant> ParseEnumDeclaration(const QString& declaration);

// A new table from value to name; where two constants share a value the later one wins.
QMap<qint32, QString> EnumNamesByValue(const QString& declaration);

// The name of the constant with that value, else "<unknown <enumName>: <value>>".
QString DescribeEnumValue(const QString& declaration, const QString& enumName, qint32 value);

// Declares an enum whose constants can be named at run time:
//
//     VH_NAMED_ENUM(Season, kSeaSeason = 1, kFireSeason, kNoMoreSeasons = 999)
//
// gives `enum Season : int { ... }` together with
//     QString SeasonDeclaration()                   the declaration text
//     QMap<qint32, QString> SeasonNamesByValue()    a fresh value -> name table
//     QString SeasonDescription(qint32 value)       "kFireSeason", or "<unknown Season: 7>"
// Nothing is cached: every call parses the text again, so the helpers are safe on any thread.
#define VH_NAMED_ENUM(Name, ...)                                                                  \
    enum Name : int { __VA_ARGS__ };                                                              \
    inline QString Name##Declaration() { return QString::fromLatin1(#__VA_ARGS__); }              \
    inline QMap<qint32, QString> Name##NamesByValue() { return EnumNamesByValue(Name##Declaration()); } \
    inline QString Name##Description(qint32 value)                                                \
    {                                                                                             \
        return DescribeEnumValue(Name##Declaration(), QStringLiteral(#Name), value);              \
    }
