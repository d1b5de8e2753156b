// Parsing of enum declaration texts into (name, value) lists and value -> name tables.
#include "utilities/EnumNames.h"

#include <limits>

namespace {

// The leading decimal integer of text: an optional sign and digits, stopping at the first other
// character; no digits gives 0. Values beyond 32 bits are clamped.
qint32 LeadingDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1) magnitude = qint64(std::numeric_limits<qint32>::max()) + 1;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    return qint32(value);
}

// The hexadecimal number at the start of text, as an unsigned 32-bit number (clamped).
quint32 LeadingHexadecimal(QStringView text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        int digit;
        if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f') digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
        else break;
        value = qMin<quint64>(value * 16 + quint64(digit), std::numeric_limits<quint32>::max());
    }
    return quint32(value);
}

// The value written after "=": "1 << n", "0x..." or a decimal integer.
qint32 ParseEnumValue(QStringView text)
{
    const qsizetype shift = text.indexOf(u"<<");
    if (shift >= 0) {
        const qint32 bits = LeadingDecimal(text.mid(shift + 2));
        return qint32(quint32(1) << (quint32(bits) & 31u));
    }
    if (text.startsWith(u"0x")) return qint32(LeadingHexadecimal(text.mid(2)));
    return LeadingDecimal(text);
}

} // namespace

QList<EnumConstant> ParseEnumDeclaration(const QString& declaration)
{
    QString text;
    text.reserve(declaration.size());
    for (const QChar c : declaration)
        if (!c.isSpace()) text.append(c);
    if (text.endsWith(u',')) text.chop(1);

    QList<EnumConstant> constants;
    quint32 running = 0;
    for (const QStringView piece : QStringView(text).split(u',')) {
        if (piece.isEmpty()) continue; // an empty text, or two commas in a row, names nothing
        const qsizetype equals = piece.indexOf(u'=');
        EnumConstant constant;
        if (equals < 0) {
            constant.name = piece.toString();
            constant.value = qint32(running);
        } else {
            constant.name = piece.left(equals).toString();
            QStringView written = piece.mid(equals + 1);
            const qsizetype nextEquals = written.indexOf(u'=');
            if (nextEquals >= 0) written = written.left(nextEquals);
            constant.value = ParseEnumValue(written);
        }
        running = quint32(constant.value) + 1u;
        constants.append(std::move(constant));
    }
    return constants;
}

QMap<qint32, QString> EnumNamesByValue(const QString& declaration)
{
    QMap<qint32, QString> names;
    for (const EnumConstant& constant : ParseEnumDeclaration(declaration))
        names.insert(constant.value, constant.name);
    return names;
}

EnumNameTable::EnumNameTable(const char* enumName, const char* declaration)
    : m_enumName(QString::fromLatin1(enumName)), m_names(EnumNamesByValue(QString::fromLatin1(declaration)))
{
}

QString EnumNameTable::describe(qint32 value) const
{
    const auto found = m_names.constFind(value);
    if (found != m_names.constEnd()) return *found;
    return QStringLiteral("<unknown %1: %2>").arg(m_enumName).arg(value);
}
