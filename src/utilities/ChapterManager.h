// The chapter catalogue: every chapter of the product in the order of the Lua data file
// "Chapters-<app chapter id>", which chapters can continue which, and whether another chapter's
// app is installed.
#pragma once

#include "platform/KeyValue.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

// One chapter of the catalogue. The catalogue file's keys are the names of its properties.
class ChapterInfo : public KeyValueCoding {
    VH_PROPERTIES(ChapterInfo)

public:
    ChapterInfo() = default;
    // Applies every key of a catalogue record. A key that the entry lacks, or a value of the
    // wrong kind, is left out and described in `problems`. For another chapter's entry that
    // has an `available` text, asks whether that chapter's app answers
    // "<scheme>://from/<app chapter id>" and, when it does, empties the text.
    ChapterInfo(const QVariantMap& record, const QString& appChapterID, QStringList* problems = nullptr);

    const QString& chapterID() const { return m_chapterID; }
    const QString& name() const { return m_name; }
    const QString& chapterDesc() const { return m_chapterDesc; }
    const QString& picture() const { return m_picture; }
    const QString& scheme() const { return m_scheme; }
    const QStringList& continuesFrom() const { return m_continuesFrom; }
    // Shown while the chapter's app is not installed; empty once it is.
    const QString& available() const { return m_available; }
    bool hidden() const { return m_hidden; }
    bool trainer() const { return m_trainer; }

private:
    QString m_chapterID;
    QString m_name;
    QString m_chapterDesc;
    QString m_picture;
    QString m_scheme;
    QStringList m_continuesFrom;
    QString m_available;
    bool m_hidden = false;
    bool m_trainer = false;
};

class ChapterManager {
public:
    // The shared catalogue, read from the main bundle's "Chapters-<AppChapter>.lua" on first
    // use. A missing or broken file is logged and gives an empty catalogue.
    static ChapterManager& sharedManager();
    // Forgets the shared catalogue, so the next use reads the file again.
    static void reset();

    // Whether another chapter's app answers a URL ("<scheme>://from/<chapter id>"). On this
    // platform the application shell installs the answer; until it does, no other app is there.
    using AppProbe = std::function<bool(const QString& url)>;
    static void setAppProbe(AppProbe probe);
    static bool canOpenURL(const QString& url);

    // The catalogue file of `appChapterID` in the main bundle: "Chapters-<id>.lua"; empty when
    // the id is not a plain name or the bundle has no such file.
    static QString catalogueFilePath(const QString& appChapterID);
    // Reads a catalogue file (a Lua file returning an array of records). Throws the Lua
    // loader's exception when the file is missing or broken; bad records are logged and left
    // out, bad keys logged and ignored.
    static std::unique_ptr<ChapterManager> loadFromFile(const QString& path, const QString& appChapterID);

    ChapterManager() = default;
    // From the records of a catalogue; `source` names the file in log messages.
    ChapterManager(const QVariantList& records, const QString& appChapterID, const QString& source);

    const std::vector<ChapterInfo>& allChapters() const { return m_chapters; }
    // The first entry with that id, or nullptr.
    const ChapterInfo* infoForChapterID(const QString& chapterID) const;
    // That entry's scheme; empty when there is no entry.
    QString schemeForChapterID(const QString& chapterID) const;
    // True when the entry of `second` lists `first` among the chapters it continues from:
    // the app of `second` can continue won games of `first`.
    bool canOpenGamesFrom(const QString& first, const QString& second) const;
    // True when the chapter has a scheme and its app is installed.
    bool appAvailableForChapterID(const QString& chapterID) const;

private:
    std::vector<ChapterInfo> m_chapters;
};
