// The sample chapter as tests and benchmarks use it: its scene sources and a copy of the bundle
// the build made of it. Free of the test framework, so benchmarks can include it too.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The sample chapter's scene sources, in name order.
inline QStringList SampleSceneSources()
{
    QStringList sources;
    QDirIterator it(QStringLiteral(VARNHOL_CONTENT_DIR "/scenes"), {QStringLiteral("*.scene")}, QDir::Files);
    while (it.hasNext()) sources.append(it.next());
    sources.sort();
    return sources;
}

// Copies the sample bundle the build made (with its compiled scenes) into `folder`.
inline void CopyBuiltSampleBundle(const QString& folder)
{
    const QDir built(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    const QDir target(folder);
    QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target.filePath(built.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
}
