/*
 * Finds files beneath one content folder and keeps what is parsed from them. A Bundle makes its
 * root path absolute once; the property list and the strings tables are read on first request and
 * held for the life of the object, so later changes on disk go unseen. localizedString asks
 * stringsTable, which locates the file through pathForResource and passes its text to
 * ParseStringsTable, which drives a small lexer. The caches are filled inside const methods with
 * no lock, so threads sharing a Bundle need their own.
 */
#include "platform/Bundle.h"

#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {
// A function-local static is built at the first call, so the slot is ready even for code that runs
// during static initialisation.
std::unique_ptr<Bundle>& mainSlot()
{
    static std::unique_ptr<Bundle> slot;
    return slot;
}

std::function<void(const QString&)>& problemReporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}
}  // namespace

void Bundle::setProblemReporter(std::function<void(const QString&)> report) { problemReporter() = std::move(report); }

void Bundle::reportProblem(const QString& problem)
{
    // Calling an empty std::function would throw, hence the test. The "%s" keeps percent signs in
    // a path from being read as format directives.
    if (problemReporter()) problemReporter()(problem);
    else qWarning("%s", qPrintable(problem));
}

QString Bundle::defaultBundlePath()
{
    const QString env = qEnvironmentVariable("VARNHOL_BUNDLE");
    if (!env.isEmpty()) return env;
    // Where `cmake --install` puts the sample chapter, relative to the programs in bin/.
    if (QCoreApplication::instance() != nullptr) {
        // applicationDirPath needs the application object, so this step is passed over before one
        // exists. A program in /opt/v/bin gives /opt/v/share/varnhol/content once cleanPath has
        // folded the "..".
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/varnhol/content"));
        if (QFileInfo::exists(installed + QStringLiteral("/Info.plist"))) return installed;
    }
#ifdef VARNHOL_BUILD_CONTENT_DIR
    if (QFileInfo::exists(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR "/Info.plist")))
        return QStringLiteral(VARNHOL_BUILD_CONTENT_DIR);
#endif
#ifdef VARNHOL_CONTENT_DIR
    // Returned without looking for an Info.plist; isValid tells the caller whether the folder
    // exists.
    return QStringLiteral(VARNHOL_CONTENT_DIR);
#else
    return QDir::currentPath();
#endif
}

Bundle& Bundle::mainBundle()
{
    auto& slot = mainSlot();
    if (!slot) slot = std::make_unique<Bundle>(defaultBundlePath());
    return *slot;
}

void Bundle::setMainBundlePath(const QString& path)
{
    // Destroys the previous main bundle, so references obtained from mainBundle, and from its
    // infoDictionary or stringsTable, dangle after this call.
    mainSlot() = std::make_unique<Bundle>(path.isEmpty() ? defaultBundlePath() : path);
}

Bundle::Bundle(const QString& rootPath) : m_root(QDir(rootPath).absolutePath()) {}

bool Bundle::isValid() const { return QFileInfo(m_root).isDir(); }

const QVariantMap& Bundle::infoDictionary() const
{
    if (!m_infoLoaded) {
        // Set before the read, so a missing or broken file is tried and reported once; later calls
        // return the empty map.
        m_infoLoaded = true;
        const QString path = QDir(m_root).filePath(QStringLiteral("Info.plist"));
        if (QFileInfo::exists(path)) {
            QString why;
            const QVariant info = PropertyList::readFile(path, &why);
            if (info.typeId() == QMetaType::QVariantMap) m_info = info.toMap();
            else reportProblem(info.isValid() ? QStringLiteral("%1 is not a dictionary").arg(path) : why);
        }
    }
    return m_info;
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    return infoDictionary().value(key);
}

QString Bundle::pathForResource(const QString& name, const QString& extension,
                                const QString& subfolder) const
{
    if (name.isEmpty()) return {};
    // The name "Faces/Aldra" with extension "png" and subfolder "Art" becomes
    // "Art/Faces/Aldra.png". The checks below run on this joined path, so they cover the subfolder
    // and the extension too.
    QString relative = subfolder.isEmpty() ? name : subfolder + QLatin1Char('/') + name;
    if (!extension.isEmpty()) relative += QLatin1Char('.') + extension;
    if (QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\'))) return {};
    // Folding inner ".." first leaves any escape at the front: "a/../x" becomes "x" and is
    // accepted, "a/../../x" becomes "../x" and is refused.
    const QString cleaned = QDir::cleanPath(relative);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"))) return {};
    const QString path = QDir(m_root).filePath(cleaned);
    // A folder of that name does not count as a resource.
    return QFileInfo(path).isFile() ? path : QString();
}

const QHash<QString, QString>& Bundle::stringsTable(const QString& table) const
{
    // An empty name and "Localizable" thus share one cache entry.
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    auto it = m_tables.find(name);
    if (it != m_tables.end()) return *it;
    QHash<QString, QString> parsed;
    const QString path = pathForResource(name, QStringLiteral("strings"));
    // A missing table is not reported, only one that cannot be opened or parsed. In each case the
    // result is cached, so the file is not tried again.
    if (!path.isEmpty()) {
        QFile file(path);
        QString why;
        if (!file.open(QIODevice::ReadOnly))
            reportProblem(QStringLiteral("%1: %2").arg(path, file.errorString()));
        else if (!ParseStringsTable(QString::fromUtf8(file.readAll()), &parsed, &why))
            reportProblem(QStringLiteral("%1: %2; the entries after it are left out").arg(path, why));
    }
    // The result refers to an entry inside m_tables, and inserting another table may move it; copy
    // whatever must outlive the next stringsTable call.
    return *m_tables.insert(name, parsed);
}

QString Bundle::localizedString(const QString& key, const QString& value, const QString& table) const
{
    const auto& strings = stringsTable(table);
    auto it = strings.find(key);
    // A key present with an empty text returns that empty text; the fallbacks apply only to absent
    // keys.
    if (it != strings.end()) return *it;
    return value.isEmpty() ? key : value;
}

namespace {
// A cursor over the text: `i` is the next unread character and `line` the line it stands on, kept
// for error messages. `s` is a reference, so the text must outlive the lexer.
struct StringsLexer {
    const QString& s;
    int i = 0;
    int line = 1;

    void skipSpaceAndComments()
    {
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == QLatin1Char('\n')) { ++line; ++i; }
            else if (c.isSpace()) ++i;
            else if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
                const int end = s.indexOf(QLatin1String("*/"), i + 2);
                const int stop = end < 0 ? s.size() : end + 2;
                line += s.mid(i, stop - i).count(QLatin1Char('\n'));
                i = stop;
            } else if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/')) {
                while (i < s.size() && s[i] != QLatin1Char('\n')) ++i;
            } else break;
        }
    }

    bool token(QString* out)
    {
        skipSpaceAndComments();
        if (i >= s.size()) return false;
        if (s[i] != QLatin1Char('"')) {
            const int start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') ||
                                    s[i] == QLatin1Char('.') || s[i] == QLatin1Char('-')))
                ++i;
            *out = s.mid(start, i - start);
            // An unquoted word needs at least one character; at a sign such as '=' nothing is
            // consumed and the token fails.
            return i > start;
        }
        ++i;
        QString text;
        while (i < s.size() && s[i] != QLatin1Char('"')) {
            QChar c = s[i++];
            if (c == QLatin1Char('\n')) ++line;
            if (c == QLatin1Char('\\') && i < s.size()) {
                const QChar e = s[i++];
                if (e == QLatin1Char('n')) c = QLatin1Char('\n');
                else if (e == QLatin1Char('t')) c = QLatin1Char('\t');
                else if (e == QLatin1Char('r')) c = QLatin1Char('\r');
                else if ((e == QLatin1Char('U') || e == QLatin1Char('u')) && i + 4 <= s.size()) {
                    bool ok = false;
                    // Four hexadecimal digits make one UTF-16 unit: \U0041 gives "A". A character
                    // beyond 16 bits takes two escapes, one for each surrogate.
                    const ushort code = s.mid(i, 4).toUShort(&ok, 16);
                    if (!ok) return false;
                    i += 4;
                    c = QChar(code);
                } else c = e;
            }
            text.append(c);
        }
        if (i >= s.size()) return false;  // unterminated
        ++i;
        *out = text;
        return true;
    }

    bool expect(QChar c)
    {
        skipSpaceAndComments();
        if (i < s.size() && s[i] == c) { ++i; return true; }
        return false;
    }
};
}  // namespace

bool ParseStringsTable(const QString& text, QHash<QString, QString>* out, QString* error)
{
    StringsLexer lx{text};
    for (;;) {
        lx.skipSpaceAndComments();
        if (lx.i >= text.size()) return true;
        QString key, value;
        // The short-circuit order is the grammar: each call consumes its part only if the one
        // before succeeded.
        if (!lx.token(&key) || !lx.expect(QLatin1Char('=')) || !lx.token(&value) ||
            !lx.expect(QLatin1Char(';'))) {
            if (error) *error = QStringLiteral("strings table syntax error at line %1").arg(lx.line);
            return false;
        }
        // When a key is repeated, the last entry wins.
        out->insert(key, value);
    }
}
