// The saga's text file: appending, paragraph breaks, writing out, loading with its year index,
// reading a year, the otherworld pieces, the shareable copy and the saga screen's table.
#include "game/Saga.h"

#include "platform/AtomicFile.h"
#include "script/Chapter.h"
#include "platform/Paths.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>

namespace {

Q_LOGGING_CATEGORY(lcSaga, "varnhol.saga")

// Each saga of a run has a working file of its own, so a game built aside (a load that may
// still fail) never touches the running game's file.
QString nextWorkingFilePath(const QString& chapterID)
{
    static std::atomic<int> serial{0};
    const int n = ++serial;
    const QString name = n == 1 ? QStringLiteral("Saga-%1.txt").arg(chapterID)
                                : QStringLiteral("Saga-%1-%2.txt").arg(chapterID).arg(n);
    return QDir(PrivateTemporaryFolder()).filePath(name);
}

quint64 nextLineage()
{
    static std::atomic<quint64> lineage{0};
    return ++lineage;
}

QByteArray yearHeader(int year)
{
    return QByteArray::number(year).rightJustified(4, '0') + '\n';
}

// A line of exactly four digits: the year it names, or -1.
int headerYear(const QByteArray& bytes, qint64 lineStart)
{
    if (lineStart + 5 > bytes.size() || bytes.at(lineStart + 4) != '\n') return -1;
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = bytes.at(lineStart + i);
        if (c < '0' || c > '9') return -1;
        year = year * 10 + (c - '0');
    }
    return year;
}

}  // namespace

Saga::Saga(const Chapter& chapter) : Saga(chapter.chapterID(), chapter.firstYear(), chapter.seasonYearStyle()) {}

Saga::Saga(const QString& chapterID, int nominalFirstYear, int yearStyle)
    : m_nominalFirstYear(nominalFirstYear), m_yearStyle(yearStyle)
{
    m_yearStarts.fill(-1);
    m_url = nextWorkingFilePath(IsPlainFileName(chapterID, 64) ? chapterID : QStringLiteral("Chapter"));
    openWorkingFile();
}

Saga::~Saga()
{
    close();
    QFile::remove(m_url);
}

void Saga::openWorkingFile()
{
    m_lineage = nextLineage();
    m_file.close();
    m_written.clear();
    m_file.setFileName(m_url);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw SagaLoadException(QStringLiteral("url=%1 errno=%2").arg(m_url).arg(errno));
}

// --- Appending -----------------------------------------------------------------------------------

void Saga::append(const QString& text, int year)
{
    if (year != kNoYear && (year < 0 || year >= kMaxYears)) {
        // A game kept going past the index would report it every turn: once is enough.
        if (!m_reportedYearTooLarge) qCWarning(lcSaga).noquote() << QStringLiteral("append:year: %1 too large").arg(year);
        m_reportedYearTooLarge = true;
        return;
    }
    if (text.isEmpty()) return;
    // Time never runs backwards: text given for a year before the latest joins the latest.
    if (year != kNoYear && m_lastYear != kNoYear && year < m_lastYear) year = m_lastYear;
    if (year != kNoYear && year != m_lastYear) {
        // The pending text belongs to the year before; it is written out under that year.
        finishEntry();
        m_appendedNewYear = true;
        m_breakWasLast = false;
        m_lastYear = year;
        m_spaceWasLast = true;
    }
    if (year != kNoYear) m_appendedYear = year;
    if (!m_spaceWasLast) {
        m_appendedText += QLatin1Char(' ');
        m_spaceWasLast = true;
        m_newlineWasLast = false;
    }
    m_appendedText += text;
    m_breakWasLast = false;
    const QChar last = text.back();
    m_spaceWasLast = last == QLatin1Char('\n') || last == QLatin1Char(' ');
    m_newlineWasLast = last == QLatin1Char('\n');
}

void Saga::appendBreak()
{
    if (!m_breakWasLast) {
        m_spaceWasLast = true;  // the break itself separates; no space before it
        append(m_newlineWasLast ? QStringLiteral("\n") : QStringLiteral("\n\n"), kNoYear);
    }
    m_breakWasLast = true;
    m_newlineWasLast = true;
    m_spaceWasLast = true;
}

void Saga::write(const QByteArray& bytes)
{
    m_written.append(bytes);
    if (m_file.write(bytes) != bytes.size())
        qCWarning(lcSaga).noquote() << QStringLiteral("could not write the saga: %1").arg(m_file.errorString());
}

void Saga::finishEntry()
{
    if (m_appendedText.isEmpty() || !m_file.isOpen()) return;
    // Every saga file opens with year 0's header, even when its first text is of a later year.
    if (m_written.isEmpty() && !(m_appendedNewYear && m_appendedYear == 0)) {
        m_yearStarts[0] = 0;
        write(yearHeader(0));
        m_headedYear = 0;
    }
    if (m_appendedNewYear) {
        if (m_appendedYear == 0 && m_written.isEmpty()) {
            m_yearStarts[0] = 0;
            write(yearHeader(0));
            m_headedYear = 0;
        } else if (m_appendedYear > m_headedYear) {
            m_yearStarts[m_appendedYear] = m_written.size() + 2;
            write(QByteArray("\n\n") + yearHeader(m_appendedYear));
            m_headedYear = m_appendedYear;
        }
        // A year that already has its header (or one earlier than the last) joins the last year.
    }
    if (m_lastYear == kNoYear) m_lastYear = m_headedYear;
    m_appendedNewYear = false;
    write(m_appendedText.toUtf8());
    m_appendedText.clear();
}

void Saga::flush()
{
    if (m_file.isOpen()) m_file.flush();
}

void Saga::close()
{
    if (m_file.isOpen()) m_file.close();
}

qint64 Saga::byteSize() const
{
    return m_file.isOpen() ? m_written.size() : 0;
}

QByteArray Saga::fileContents() const
{
    return m_file.isOpen() ? m_written : QByteArray();
}

// --- Copies ------------------------------------------------------------------------------------

bool Saga::saveToURL(const QString& path)
{
    finishEntry();
    flush();
    QString error;
    if (!WriteFileAtomically(path, fileContents(), &error)) {
        qCWarning(lcSaga).noquote() << QStringLiteral("saveToURL: %1: %2").arg(path, error);
        return false;
    }
    return true;
}

QByteArray Saga::finishedContents()
{
    finishEntry();
    flush();
    return fileContents();
}

QByteArray Saga::finishedContentsFrom(qint64 offset)
{
    finishEntry();
    if (!m_file.isOpen()) return {};
    if (offset <= 0) return m_written;
    if (offset >= m_written.size()) return {};
    return m_written.mid(offset);
}

bool Saga::writeTo(AtomicFileWriter& out, QString* error)
{
    if (out.write(finishedContents())) return true;
    if (error) *error = out.errorString();
    return false;
}

bool Saga::loadFromURL(const QString& path, QString* why, qint64 savedBytes)
{
    const auto refuse = [&](const QString& reason) {
        if (why) *why = reason;
        else qCWarning(lcSaga).noquote() << QStringLiteral("loadFromURL: %1: %2").arg(path, reason);
        return false;
    };
    QFile source(path);
    if (!source.exists()) return refuse(QStringLiteral("there is no such file"));
    if (!source.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("it cannot be opened (%1)").arg(source.errorString()));
    QByteArray bytes = source.readAll();
    source.close();
    // A copy saved by another editor may start with a byte-order mark and end its lines with
    // CRLF: the text is the same.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    bytes.replace("\r\n", "\n");
    // A file longer than the save recorded was added to by a save that a stop kept from being
    // written: the text beyond is not this save's.
    if (savedBytes >= 0 && bytes.size() > savedBytes) bytes.truncate(savedBytes);
    if (bytes.isEmpty() && savedBytes == 0) {
        // The game had written nothing yet (a new saga, after an unreadable one was set aside).
        openWorkingFile();
        m_yearStarts.fill(-1);
        m_headedYear = kNoYear;
        m_lastYear = kNoYear;
        m_appendedText.clear();
        m_appendedNewYear = false;
        m_appendedYear = 0;
        m_breakWasLast = true;
        m_newlineWasLast = false;
        m_spaceWasLast = true;
        return true;
    }
    if (bytes.size() < 5 || bytes.at(0) != '0' || bytes.at(4) != '\n')
        return refuse(QStringLiteral("it is not a saga file"));
    // The save wrote the whole saga beside it: a shorter file lost its end.
    if (savedBytes >= 0 && bytes.size() < savedBytes)
        return refuse(QStringLiteral("it is cut short (%1 of the %2 bytes saved with the game)").arg(bytes.size()).arg(savedBytes));

    openWorkingFile();
    m_yearStarts.fill(-1);
    m_yearStarts[0] = 0;
    m_headedYear = 0;
    // A year is indexed by the digits of its header. A header must name a later year than the
    // one before it (and fit the index); any other four-digit line is text.
    for (qint64 lineStart = 5; lineStart < bytes.size();) {
        const int year = headerYear(bytes, lineStart);
        if (year > m_headedYear && year < kMaxYears) {
            m_yearStarts[year] = lineStart;
            m_headedYear = year;
        }
        const qint64 newline = bytes.indexOf('\n', lineStart);
        if (newline < 0) break;
        lineStart = newline + 1;
    }
    write(bytes);
    m_file.flush();

    m_lastYear = m_headedYear;
    m_appendedText.clear();
    m_appendedNewYear = false;
    m_appendedYear = m_lastYear;
    const bool more = bytes.size() > 5;
    const char last = bytes.back();
    m_spaceWasLast = more && (last == '\n' || last == ' ');
    m_breakWasLast = more && last == '\n';
    m_newlineWasLast = more && last == '\n';
    return true;
}

// --- Reading -------------------------------------------------------------------------------------

qint64 Saga::yearStart(int year) const
{
    if (year < 0 || year >= kMaxYears) return -1;
    return m_yearStarts[year];
}

bool Saga::hasYear(int year) const
{
    return yearStart(year) >= 0;
}

qint64 Saga::yearEnd(int year) const
{
    for (int next = year + 1; next < kMaxYears; ++next)
        if (m_yearStarts[next] >= 0) return m_yearStarts[next] - 2;
    return m_written.size();
}

QString Saga::textOfYear(int year) const
{
    const qint64 start = yearStart(year);
    if (start < 0 || !m_file.isOpen()) return QString();
    const qint64 end = std::min<qint64>(yearEnd(year), m_written.size());
    if (end <= start + 5) return QString();
    QByteArray bytes = m_written.mid(start + 5, end - start - 5);
    while (!bytes.isEmpty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QString Saga::nameOfYear(int year) const
{
    if (m_calendar) return m_calendar->nameOfYear(year);
    return QString::number(m_nominalFirstYear + year);
}

QString Saga::sagaForYear(int year) const
{
    if (!hasYear(year)) return QString();
    return nameOfYear(year) + QLatin1Char('\n') + textOfYear(year);
}

std::optional<QList<SagaPiece>> Saga::attributedTextFor(const QString& text)
{
    if (!text.contains(otherworldMarker())) return std::nullopt;
    QList<SagaPiece> pieces;
    const QStringList parts = text.split(otherworldMarker());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString piece = parts.at(i);
        if (i > 0 && piece.startsWith(QStringLiteral("\n\n"))) piece.remove(0, 1);
        if (piece.isEmpty()) continue;
        pieces.append(SagaPiece{piece, i % 2 == 1});
    }
    return pieces;
}

QString Saga::urlOfSharableSagaWithPrefix(const QString& prefix)
{
    finishEntry();
    QString text = prefix;
    for (int year = 0; year <= m_lastYear; ++year) {
        if (!hasYear(year)) continue;
        QString part = sagaForYear(year);
        part.remove(otherworldMarker());
        part.replace(QStringLiteral("\n\n\n"), QStringLiteral("\n\n"));
        text += year > 0 ? QStringLiteral("\n\n\n") : QStringLiteral("\n\n");
        text += part;
    }
    const QString path = QDir(PrivateTemporaryFolder()).filePath(QStringLiteral("Varnhol-Saga.txt"));
    QString error;
    if (!WriteFileAtomically(path, text.toUtf8(), &error)) {
        qCWarning(lcSaga).noquote() << QStringLiteral("urlOfSharableSagaWithPrefix: %1").arg(error);
        return QString();
    }
    return path;
}

// --- The saga screen's table --------------------------------------------------------------------

int Saga::numberOfSections() const
{
    if (m_yearStyle == 0 || m_lastYear == 0 || !m_calendar) return 1;
    return m_calendar->rulerCount() + 1;
}

int Saga::numberOfRowsInSection(int section) const
{
    if (m_lastYear == kNoYear) return 0;
    if (m_yearStyle == 0 || !m_calendar) return m_lastYear + 1;
    if (section == 0) return 1;
    const int rulers = m_calendar->rulerCount();
    const int end = section < rulers ? m_calendar->yearRulerGainedOffice(section + 1) : m_calendar->currentYear() + 1;
    return std::max(0, end - std::max(1, m_calendar->yearRulerGainedOffice(section)));
}

QString Saga::titleForHeaderInSection(int section) const
{
    if (section == 0 || m_yearStyle == 0 || !m_calendar) return QString();
    return m_calendar->nameOfRulerInYear(m_calendar->yearRulerGainedOffice(section));
}

SagaCell Saga::cellForRow(int section, int row) const
{
    if (m_yearStyle == 0 || !m_calendar) return SagaCell{QString::number(m_nominalFirstYear + row), QString()};
    if (section == 0) return SagaCell{QStringLiteral("Lore"), QString()};
    const int office = m_calendar->yearRulerGainedOffice(section);
    const int year = section == 1 ? row + 1 : office + row;
    SagaCell cell;
    cell.image = m_calendar->sagaImageForSection(section, row);
    if (m_calendar->nameOfYear(year) == QStringLiteral("Finale"))
        cell.text = QStringLiteral("Finale");
    else
        cell.text = QString::number(section > 1 ? row + 1 : row + 2 - m_calendar->yearRulerGainedOffice(1));
    return cell;
}
