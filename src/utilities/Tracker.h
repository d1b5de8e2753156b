// A per-slot statistics file: one file in the save slot's folder, named after the tracking
// class with "Tracker" replaced by "Data" and the extension "txt". Nothing in the game reads it
// back; the problem report packs it. Its rows are kept with the game and written with each of
// its saves as one unit with the save's other files (SaveManager), so that the file always
// holds the rows of the turns the slot's save has played: a stop after a save keeps its rows,
// a save that fails writes none of them. A file that is there but cannot be read leaves the
// tracker without one: it then keeps nothing, the slot's file is left as it is, and the game
// goes on.
#pragma once

#include <QByteArray>
#include <QString>

class Tracker {
public:
    // Reads what the slot's file holds so far (none when it is missing).
    Tracker(const QString& slotFolder, const QString& className);
    virtual ~Tracker();
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // "PlayerClanTracker" gives "PlayerClanData.txt".
    static QString fileNameFor(const QString& className);

    const QString& url() const { return m_url; }
    QString fileName() const;
    // Whether the tracker keeps the file (false when it could not be read).
    bool isOpen() const { return m_open; }
    // The file's bytes as the next save writes them: what it held, and every row added since.
    const QByteArray& contents() const { return m_contents; }
    // Names this tracker's rows among the run's trackers: they only grow, so a save may add to the
    // slot's file only the rows that followed those it wrote before.
    quint64 lineage() const { return m_lineage; }
    // A saved game was restored; nothing is written here.
    virtual void restored() {}

protected:
    // Appends UTF-8 text; nothing when the tracker keeps no file.
    void write(const QString& text);
    // The file holds nothing yet.
    bool isEmpty() const { return m_contents.isEmpty(); }

private:
    QString m_url;
    QByteArray m_contents;
    bool m_open = false;
    quint64 m_lineage = 0;
};
