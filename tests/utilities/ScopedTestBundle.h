// A small chapter bundle in a temporary folder, made the main bundle while it lives.
#pragma once

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QVariantMap>

// The main bundle is one setting for the whole process, and the destructor clears it without
// restoring what stood there before. Two of these must therefore not overlap in time.
class ScopedTestBundle {
public:
    ScopedTestBundle()
    {
        const QVariantMap info{
            {QStringLiteral("CFBundleName"), QStringLiteral("Varnhol")},
            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.2")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("345")},
            {QStringLiteral("AppChapter"), QStringLiteral("Kor")},
            {QStringLiteral("TutorialChapter"), QStringLiteral("KorTutorial")},
        };
        PropertyList::writeFile(m_dir.filePath(QStringLiteral("Info.plist")), info);
        WriteFileBytes(m_dir.filePath(QStringLiteral("Text-Kor.strings")),
                       "\"greeting\" = \"Hail, <leader>!\";\n");
        WriteFileBytes(m_dir.filePath(QStringLiteral("Concerns.lua")), "Concerns = {}\n");
        WriteFileBytes(m_dir.filePath(QStringLiteral("Sounds/Horn.wav")), "RIFF");
        // Done last, when the files are in place, so that nobody looks up a half-written bundle.
        Bundle::setMainBundlePath(m_dir.path());
    }
    ~ScopedTestBundle() { Bundle::setMainBundlePath(QString()); }
    // A copy's destructor would clear the main bundle while the first object still lives.
    ScopedTestBundle(const ScopedTestBundle&) = delete;
    ScopedTestBundle& operator=(const ScopedTestBundle&) = delete;

    QString path() const { return m_dir.path(); }

private:
    // Destroyed after the destructor's body has run, so the path is cleared before the folder is
    // deleted.
    QTemporaryDir m_dir;
};
