// A per-slot statistics file, written by append only: one file in the save slot's folder, named
// after the tracking class with "Tracker" replaced by "Data" and the extension "txt". Nothing
// in the game reads it back; the problem report packs it. A file that cannot be opened leaves
// the tracker without one: it then writes nothing and the game goes on.
#pragma once

#include <QFile>
#include <QString>

class Tracker {
public:
    // Opens (creating it when missing) the file for `className` in the folder for appending.
    Tracker(const QString& slotFolder, const QString& className);
    virtual ~Tracker();
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // "PlayerClanTracker" gives "PlayerClanData.txt".
    static QString fileNameFor(const QString& className);

    const QString& url() const { return m_url; }
    bool isOpen() const { return m_file.isOpen(); }
    void close();
    void flush();
    // A saved game was restored; nothing is written here.
    virtual void restored() {}

protected:
    // Appends UTF-8 text; nothing when the file is not open.
    void write(const QString& text);
    // The file holds nothing yet.
    bool isEmpty() const;

private:
    QString m_url;
    QFile m_file;
};
