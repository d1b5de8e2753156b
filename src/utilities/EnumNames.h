// Run-time names of the program's enumerations: each named enum keeps its declaration as text,
// and that text is parsed once, at its first use, into a table from value to constant name.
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

// The names of one enum, parsed once from its declaration text and then only read, so one table
// may serve every thread.
class EnumNameTable {
public:
    EnumNameTable(const char* enumName, const char* declaration);
    // The value -> name table (a shared copy: changing it changes no other caller's).
    QMap<qint32, QString> namesByValue() const { return m_names; }
    // The name of the constant with that value, else "<unknown <enumName>: <value>>".
    QString describe(qint32 value) const;

private:
    QString m_enumName;
    QMap<qint32, QString> m_names;
};

// Declares an enum whose constants can be named at run time:
//
//     VH_NAMED_ENUM(Season, kSeaSeason = 1, kFireSeason, kNoMoreSeasons = 999)
//
// gives `enum Season : int { ... }` together with
//     QString SeasonDeclaration()                   the declaration text
//     QMap<qint32, QString> SeasonNamesByValue()    the value -> name table
//     QString SeasonDescription(qint32 value)       "kFireSeason", or "<unknown Season: 7>"
// The text is parsed at the first call on any thread; the table it gives is kept for the program's
// life (a function-local static, whose construction the language makes safe across threads).
#define VH_NAMED_ENUM(Name, ...)                                                                  \
    enum Name : int { __VA_ARGS__ };                                                              \
    inline QString Name##Declaration() { return QString::fromLatin1(#__VA_ARGS__); }              \
    inline const EnumNameTable& Name##NameTable()                                                 \
    {                                                                                             \
        static const EnumNameTable table(#Name, #__VA_ARGS__);                                    \
        return table;                                                                             \
    }                                                                                             \
    inline QMap<qint32, QString> Name##NamesByValue() { return Name##NameTable().namesByValue(); } \
    inline QString Name##Description(qint32 value) { return Name##NameTable().describe(value); }
