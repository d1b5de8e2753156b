#include "platform/PropertyList.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace PropertyList {
namespace {

constexpr int kMaxDepth = 256;

// The kinds of value a property list holds, each with its element: the one table that reading,
// both writers and the dictionary writer's comparison go by.
enum class Kind { Dict, Array, String, Integer, Real, True, False, Date, Data };

struct KindInfo {
    Kind kind;
    const char* tag;
    // The element's text for a value of the kind (the kinds written as a text element).
    QString (*text)(const QVariant&);
    // The value an element's text stands for; false when the text is not of the kind.
    bool (*read)(const QString& text, QVariant& out);
    // Whether two values of the kind, of the same type, are written alike: by what their text
    // follows from (a date to the second, as it is written).
    bool (*alike)(const QVariant& a, const QVariant& b);
};

const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");

constexpr KindInfo kKinds[] = {
    {Kind::Dict, "dict", nullptr, nullptr, nullptr},
    {Kind::Array, "array", nullptr, nullptr, nullptr},
    {Kind::String, "string", [](const QVariant& v) { return v.toString(); },
     [](const QString& text, QVariant& out) {
         out = text;
         return true;
     },
     // Only a string itself: another type written as its text does not compare by it.
     [](const QVariant& a, const QVariant& b) { return a.typeId() == QMetaType::QString && a.toString() == b.toString(); }},
    {Kind::Integer, "integer", [](const QVariant& v) { return QString::number(v.toLongLong()); },
     [](const QString& text, QVariant& out) {
         bool ok = false;
         const qint64 v = text.trimmed().toLongLong(&ok);
         if (ok) out = v;
         return ok;
     },
     [](const QVariant& a, const QVariant& b) { return a.toLongLong() == b.toLongLong(); }},
    {Kind::Real, "real", [](const QVariant& v) { return QString::number(v.toDouble(), 'g', 17); },
     [](const QString& text, QVariant& out) {
         bool ok = false;
         const double v = text.trimmed().toDouble(&ok);
         if (ok) out = v;
         return ok;
     },
     [](const QVariant& a, const QVariant& b) {
         // Bit for bit: 0 and -0 compare equal and are written apart.
         const double x = a.toDouble();
         const double y = b.toDouble();
         return std::memcmp(&x, &y, sizeof x) == 0;
     }},
    {Kind::True, "true", nullptr, nullptr, [](const QVariant& a, const QVariant& b) { return a.toBool() == b.toBool(); }},
    {Kind::False, "false", nullptr, nullptr, [](const QVariant& a, const QVariant& b) { return a.toBool() == b.toBool(); }},
    {Kind::Date, "date", [](const QVariant& v) { return v.toDateTime().toUTC().toString(kDateFormat); },
     [](const QString& text, QVariant& out) {
         const QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
         if (d.isValid()) out = d.toUTC();
         return d.isValid();
     },
     [](const QVariant& a, const QVariant& b) {
         const QDateTime x = a.toDateTime();
         const QDateTime y = b.toDateTime();
         return x.isValid() && y.isValid() && x.toSecsSinceEpoch() == y.toSecsSinceEpoch();
     }},
    {Kind::Data, "data", [](const QVariant& v) { return QString::fromLatin1(v.toByteArray().toBase64()); },
     [](const QString& text, QVariant& out) {
         out = QByteArray::fromBase64(text.toLatin1());
         return true;
     },
     [](const QVariant& a, const QVariant& b) { return a.toByteArray() == b.toByteArray(); }},
};

// The table stands in the order of the kinds: a kind's row is found by its number.
constexpr bool kindsInOrder()
{
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (int(kKinds[i].kind) != i) return false;
    return int(std::size(kKinds)) == int(Kind::Data) + 1;
}
static_assert(kindsInOrder());

const KindInfo& info(Kind kind) { return kKinds[int(kind)]; }

// The kind a value is written as: any type not named here is written as its text.
Kind kindOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap: return Kind::Dict;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return Kind::Array;
    case QMetaType::Bool: return v.toBool() ? Kind::True : Kind::False;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    case QMetaType::QDateTime: return Kind::Date;
    case QMetaType::QByteArray: return Kind::Data;
    default: return Kind::String;
    }
}

// The kind an element names, or null.
const KindInfo* kindNamed(QStringView tag)
{
    for (const KindInfo& k : kKinds)
        if (tag == QLatin1String(k.tag)) return &k;
    return nullptr;
}

struct Reader {
    QXmlStreamReader xml;
    QString error;

    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(why);
        return false;
    }

    // Reads the element the reader stands on (a start element) into `out`.
    bool readValue(QVariant& out, int depth)
    {
        if (depth > kMaxDepth) return fail(QStringLiteral("nested too deeply"));
        const QString tag = xml.name().toString();
        const KindInfo* kind = kindNamed(tag);
        if (!kind) return fail(QStringLiteral("unknown element <%1>").arg(tag));
        switch (kind->kind) {
        case Kind::Dict: {
            QVariantMap map;
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("key")) return fail(QStringLiteral("expected <key> in <dict>"));
                const QString key = xml.readElementText();
                if (!xml.readNextStartElement()) return fail(QStringLiteral("key %1 has no value").arg(key));
                QVariant value;
                if (!readValue(value, depth + 1)) return false;
                map.insert(key, value);
            }
            out = map;
            return !xml.hasError() || fail(xml.errorString());
        }
        case Kind::Array: {
            QVariantList list;
            while (xml.readNextStartElement()) {
                QVariant value;
                if (!readValue(value, depth + 1)) return false;
                list.append(value);
            }
            out = list;
            return !xml.hasError() || fail(xml.errorString());
        }
        case Kind::True:
        case Kind::False:
            out = kind->kind == Kind::True;
            xml.skipCurrentElement();
            return true;
        default: break;
        }
        const QString text = xml.readElementText();
        if (xml.hasError()) return fail(xml.errorString());
        if (!kind->read(text, out)) return fail(QStringLiteral("bad %1 '%2'").arg(QLatin1String(kind->tag), text));
        return true;
    }
};

void writeValue(QXmlStreamWriter& w, const QVariant& v)
{
    const KindInfo& kind = info(kindOf(v));
    switch (kind.kind) {
    case Kind::Dict: {
        w.writeStartElement(QLatin1String(kind.tag));
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            w.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        return;
    }
    case Kind::Array: {
        w.writeStartElement(QLatin1String(kind.tag));
        for (const QVariant& item : v.toList()) writeValue(w, item);
        w.writeEndElement();
        return;
    }
    case Kind::True:
    case Kind::False:
        w.writeEmptyElement(QLatin1String(kind.tag));
        return;
    default:
        w.writeTextElement(QLatin1String(kind.tag), kind.text(v));
        return;
    }
}

// What every property list begins with, up to its root value.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">";

// The same text as writeValue under toXml's settings, written straight into one buffer: the
// declaration, the DTD, one element a line indented by tabs, "<dict/>" for an empty container,
// and "&lt;", "&gt;", "&amp;" and "&quot;" in text. A text with a character that takes more than
// those (a control character, a surrogate, U+FFFE or U+FFFF) sets `refused`; toXml then writes
// the whole list through QXmlStreamWriter.
struct DirectWriter {
    QByteArray out;
    bool refused = false;

    void indent(int level)
    {
        out += '\n';
        out.append(level, '\t');
    }
    void text(const QString& s)
    {
        // Plain ASCII, as most texts here are, goes straight in; anything else through UTF-8.
        const qsizetype start = out.size();
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x80) {
                out.truncate(start);
                return textThroughUtf8(s);
            }
            switch (u) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += char(u); break;
            }
        }
    }
    void textThroughUtf8(const QString& s)
    {
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0xFFFE || c.isSurrogate()) {
                refused = true;
                return;
            }
        }
        const QByteArray utf8 = s.toUtf8();
        for (const char c : utf8) {
            switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
            }
        }
    }
    void textElement(int level, const char* tag, const QString& s)
    {
        indent(level);
        out += '<';
        out += tag;
        out += '>';
        text(s);
        out += "</";
        out += tag;
        out += '>';
    }
    void container(int level, const char* tag, qsizetype count, const std::function<void()>& children)
    {
        indent(level);
        out += '<';
        out += tag;
        if (count == 0) {
            out += "/>";
            return;
        }
        out += '>';
        children();
        indent(level);
        out += "</";
        out += tag;
        out += '>';
    }
    void value(const QVariant& v, int level)
    {
        if (refused) return;
        const KindInfo& kind = info(kindOf(v));
        switch (kind.kind) {
        case Kind::Dict: {
            const QVariantMap map = v.toMap();
            container(level, kind.tag, map.size(), [&] {
                for (auto it = map.begin(); it != map.end(); ++it) {
                    textElement(level + 1, "key", it.key());
                    value(it.value(), level + 1);
                }
            });
            return;
        }
        case Kind::Array: {
            const QVariantList list = v.toList();
            container(level, kind.tag, list.size(), [&] {
                for (const QVariant& item : list) value(item, level + 1);
            });
            return;
        }
        case Kind::True:
        case Kind::False:
            indent(level);
            out += '<';
            out += kind.tag;
            out += "/>";
            return;
        default:
            textElement(level, kind.tag, kind.text(v));
            return;
        }
    }
};

QByteArray toXmlThroughStreamWriter(const QVariant& root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1);  // tabs, as property lists are usually written
    w.writeStartDocument();
    w.writeDTD(QStringLiteral(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(w, root);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace

QVariant fromXml(const QByteArray& bytes, QString* error)
{
    Reader r;
    r.xml.addData(bytes);
    QVariant result;
    bool ok = false;
    if (r.xml.readNextStartElement()) {
        if (r.xml.name() == QLatin1String("plist")) {
            if (r.xml.readNextStartElement()) ok = r.readValue(result, 0);
            else r.fail(QStringLiteral("empty property list"));
        } else {
            r.fail(QStringLiteral("not a property list"));
        }
    } else {
        r.fail(r.xml.hasError() ? r.xml.errorString() : QStringLiteral("empty document"));
    }
    if (!ok) {
        if (error) *error = r.error;
        return {};
    }
    return result;
}

QVariant readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return {};
    }
    QString why;
    QVariant v = fromXml(file.readAll(), &why);
    if (!v.isValid() && error) *error = QStringLiteral("%1: %2").arg(path, why);
    return v;
}

QByteArray toXml(const QVariant& root)
{
    DirectWriter w;
    w.out.reserve(1024);
    w.out += kHead;
    w.value(root, 1);
    w.indent(0);
    w.out += "</plist>\n";
    return w.refused ? toXmlThroughStreamWriter(root) : w.out;
}

namespace {

// Whether two values of an entry are written alike: the same type and the same text. Only the
// types whose text follows from what they compare by are taken; a date is written to the second.
bool writtenAlike(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId()) return false;
    const KindInfo& kind = info(kindOf(a));
    return kind.alike && kind.kind == kindOf(b) && kind.alike(a, b);
}

}  // namespace

DictionaryWriter::DictionaryWriter() { begin(); }

void DictionaryWriter::begin()
{
    m_out = QByteArray();
    m_out.reserve(std::max<qsizetype>(1024, m_last.size() + 64));
    m_out += kHead;
    m_out += "\n\t<dict>";
    m_entries.clear();
    m_refused = false;
}

void DictionaryWriter::add(const QString& key, const QVariant& value)
{
    if (m_refused) return;
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        m_refused = true;
        return;
    }
    const size_t at = m_entries.size();
    const qsizetype from = m_out.size();
    if (at < m_lastEntries.size() && m_lastEntries[at].key == key && writtenAlike(m_lastEntries[at].value, value)) {
        m_out.append(m_last.constData() + m_lastEntries[at].from, m_lastEntries[at].size);
    } else {
        DirectWriter w;
        w.out.swap(m_out);
        w.textElement(2, "key", key);
        w.value(value, 2);
        w.out.swap(m_out);
        m_refused = w.refused;
    }
    m_entries.push_back({key, value, from, m_out.size() - from});
}

std::optional<QByteArray> DictionaryWriter::bytes()
{
    if (m_refused) {
        m_last.clear();
        m_lastEntries.clear();
        begin();
        return std::nullopt;
    }
    if (m_entries.empty()) {
        // An empty dictionary is written as one element.
        m_out.chop(qsizetype(sizeof "\n\t<dict>") - 1);
        m_out += "\n\t<dict/>";
    } else {
        m_out += "\n\t</dict>";
    }
    m_out += "\n</plist>\n";
    // The file's bytes are shared with the caller, not copied: the next file is written anew.
    m_last = m_out;
    m_lastEntries.swap(m_entries);
    const QByteArray file = m_out;
    begin();
    return file;
}

bool writeFile(const QString& path, const QVariant& root, QString* error)
{
    return WriteFileAtomically(path, toXml(root), error);
}

}  // namespace PropertyList
