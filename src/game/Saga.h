// The saga: the clan's chronicle, kept in a plain UTF-8 text file grouped by game year, with an
// index of where each year begins. Scenes and rules append to it, paragraph breaks end a
// passage, and after each interaction the pending text is written out. A copy of the file sits
// beside every saved game; a shareable copy without the otherworld markers can be written.
//
// The file: it starts with the header of year 0 ("0000\n"); each later year that has text
// starts with "\n\n", a line of exactly four digits (the year) and "\n". A passage between two
// "*" is told in the Otherworld.
#pragma once

#include "platform/Assert.h"

#include <QFile>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class AtomicFileWriter;
class Chapter;

// The working file could not be recreated while a saga was loaded.
VH_DECLARE_EXCEPTION(SagaLoadException)

// The year names and rulers the saga screen shows; the game state supplies them.
class SagaCalendar {
public:
    virtual ~SagaCalendar() = default;
    virtual QString nameOfYear(int year) const = 0;
    virtual int currentYear() const = 0;
    virtual int rulerCount() const { return 0; }
    // The year the n-th ruler (1-based) gained office.
    virtual int yearRulerGainedOffice(int ruler) const { return 0; }
    virtual QString nameOfRulerInYear(int year) const { return QString(); }
    // The picture of a row of the saga table; empty when none.
    virtual QString sagaImageForSection(int section, int row) const { return QString(); }
};

// One piece of a text cut at the otherworld markers.
struct SagaPiece {
    QString text;
    bool otherworld = false;
    bool operator==(const SagaPiece&) const = default;
};

// One row of the saga screen's table.
struct SagaCell {
    QString text;
    QString image;  // empty: no icon
};

class Saga {
public:
    // The no-year marker: no year written yet, and the year that a paragraph break carries.
    static constexpr int kNoYear = -12345;
    // Years 0 to 499: a game ends long before; the index has one entry per year.
    static constexpr int kMaxYears = 500;

    // initForChapter: an empty saga with a fresh working file in this run's private
    // temporary folder.
    explicit Saga(const Chapter& chapter);
    Saga(const QString& chapterID, int nominalFirstYear, int yearStyle);
    ~Saga();  // closes and removes the working file
    Saga(const Saga&) = delete;
    Saga& operator=(const Saga&) = delete;

    // Appends text for `year` (kNoYear keeps the pending year) to the pending text.
    void append(const QString& text, int year);
    // Ends the paragraph; consecutive breaks leave a single blank line.
    void appendBreak();
    // Writes the pending text to the file, with the year's header when it opens a year.
    void finishEntry();
    void flush();
    void close();

    // finishEntry, then copies the working file to `path` (written whole or not at all).
    bool saveToURL(const QString& path);
    // finishEntry, then writes the whole file into `out` (the save folders commit it).
    bool writeTo(AtomicFileWriter& out, QString* error = nullptr);
    // finishEntry, then the whole file as a save writes it.
    QByteArray finishedContents();
    // finishEntry, then the file from byte `offset` on (empty past its end).
    QByteArray finishedContentsFrom(qint64 offset);
    // Names this saga's text: a number of this run that changes whenever the text is replaced
    // (a new saga, a load) rather than added to. Two equal lineages and sizes mean equal texts.
    quint64 lineage() const { return m_lineage; }
    // Replaces the working file by the saga at `path` and rebuilds the index. A byte-order mark
    // and CRLF line ends are read as the plain file. A missing or foreign file, and one shorter
    // than `savedBytes` (the size a save recorded beside it; -1 when unknown), is refused and
    // leaves the saga as it was: why in `why`, else logged. A file longer than `savedBytes` (a
    // stop between the saga's end and the save that records it) is read up to that size. Raises
    // SagaLoadException when the working file cannot be recreated.
    bool loadFromURL(const QString& path, QString* why = nullptr, qint64 savedBytes = -1);
    // The size of the file as written so far (pending text not included).
    qint64 byteSize() const;

    // "<year name>\n<the year's text>" without trailing line ends; an empty text for a year
    // that has none (or is out of range).
    QString sagaForYear(int year) const;
    // The year's text alone (no name line); empty when it has none.
    QString textOfYear(int year) const;
    // Whether the year has a header in the file.
    bool hasYear(int year) const;

    static QString otherworldMarker() { return QStringLiteral("*"); }
    // The text cut at each marker, alternating normal and otherworld pieces; std::nullopt when
    // the text holds no marker (the caller shows it plain).
    static std::optional<QList<SagaPiece>> attributedTextFor(const QString& text);
    // Writes out the pending text, then "Varnhol-Saga.txt" in this run's private temporary folder: the prefix, then every
    // year's text without markers. Returns its path (empty when it cannot be written).
    QString urlOfSharableSagaWithPrefix(const QString& prefix);

    // The saga screen's table (year names and rulers from `calendar`; plain numbers without).
    void setCalendar(const SagaCalendar* calendar) { m_calendar = calendar; }
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    QString titleForHeaderInSection(int section) const;
    SagaCell cellForRow(int section, int row) const;
    static QString cellReuseIdentifier() { return QStringLiteral("Saga"); }

    // --- State ----------------------------------------------------------------------------------
    QString url() const { return m_url; }
    int lastYear() const { return m_lastYear; }
    int nominalFirstYear() const { return m_nominalFirstYear; }
    int yearStyle() const { return m_yearStyle; }
    bool breakWasLast() const { return m_breakWasLast; }
    bool newlineWasLast() const { return m_newlineWasLast; }
    bool spaceWasLast() const { return m_spaceWasLast; }
    const QString& appendedText() const { return m_appendedText; }
    // The byte offset of the year's header; -1 when the year has none.
    qint64 yearStart(int year) const;
    // The whole file as written so far (pending text not included).
    QByteArray fileContents() const;

private:
    void openWorkingFile();
    QString nameOfYear(int year) const;
    qint64 yearEnd(int year) const;
    void write(const QByteArray& bytes);

    // The latest year whose header is in the file (kNoYear before any).
    int m_headedYear = kNoYear;

    QString m_url;
    // The working file, written as the text comes (a copy for the eyes on the disk), and every
    // byte written to it, kept: a save, the size it records and the year's text are read from
    // these bytes, never back from the file.
    mutable QFile m_file;
    QByteArray m_written;
    std::array<qint64, kMaxYears> m_yearStarts;
    int m_lastYear = kNoYear;
    // A year past the index is reported once; its text, and every later year's, is dropped.
    bool m_reportedYearTooLarge = false;
    int m_appendedYear = 0;
    bool m_appendedNewYear = false;
    QString m_appendedText;
    bool m_breakWasLast = true;
    bool m_newlineWasLast = false;
    bool m_spaceWasLast = true;
    int m_nominalFirstYear = 0;
    int m_yearStyle = 0;
    const SagaCalendar* m_calendar = nullptr;
    quint64 m_lineage = 0;
};
