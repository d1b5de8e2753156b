// Keeping decoded pictures, and decoding them ahead of time on a worker.
#include "game/DecodedPictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>
#include <algorithm>
#include <memory>

// Answers requests for a picture from a short list of decoded images, and decodes on the asking
// thread or in a pool when the list has none. A request notes the file's present path, size and
// change time, locks m_mutex, and moves ended decodings from m_coming to m_kept before it
// searches. The private list helpers take no lock themselves, so their caller must hold it.
// Decoding, waiting and the start hook run with the mutex released, so other threads can use the
// lists meanwhile.
DecodedPictures::DecodedPictures()
{
    m_workers.setMaxThreadCount(2);
    m_workers.setObjectName(QStringLiteral("DecodedPictures.workers"));
    // A decoding under way as the program ends finishes while the application, and the image
    // formats it reads with, are still there.
    qAddPostRoutine([] { DecodedPictures::shared().workers().waitForDone(); });
}

DecodedPictures::~DecodedPictures() { m_workers.waitForDone(); }

DecodedPictures& DecodedPictures::shared()
{
    static DecodedPictures pictures;
    return pictures;
}

DecodedPictures::FileState DecodedPictures::FileState::of(const QString& path)
{
    const QFileInfo info(path);
    return {path, info.size(), info.lastModified()};
}

const DecodedPictures::Kept* DecodedPictures::keptFor(const FileState& file)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        const Kept& kept = m_kept.at(i);
        if (kept.file.path != file.path) continue;
        if (kept.file == file) {
            m_kept.move(i, 0);
            return &m_kept.first();
        }
        // keep() leaves at most one entry per path, so a stale entry ends the search.
        m_kept.removeAt(i);
        return nullptr;
    }
    return nullptr;
}

qsizetype DecodedPictures::comingFor(const FileState& file) const
{
    for (qsizetype i = 0; i < m_coming.size(); ++i)
        if (m_coming.at(i).file == file) return i;
    return -1;
}

void DecodedPictures::keep(Kept kept)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i)
        if (m_kept.at(i).file.path == kept.file.path) {
            m_kept.removeAt(i);
            break;
        }
    m_kept.prepend(std::move(kept));
    // One entry is added per call, so dropping one holds the limit: a seventh picture pushes out
    // the one unused longest.
    if (m_kept.size() > kKept) m_kept.removeLast();
}

void DecodedPictures::keepWhatArrived()
{
    // Runs backwards because removeAt(i) shifts only the entries after i, which are already done.
    for (qsizetype i = m_coming.size() - 1; i >= 0; --i) {
        const Coming& coming = m_coming.at(i);
        if (!coming.future.isFinished()) continue;
        const QImage image = coming.future.resultCount() > 0 ? coming.future.result() : QImage();
        keep({coming.file, image});
        m_coming.removeAt(i);
    }
}

QImage DecodedPictures::picture(const QString& path)
{
    const FileState file = FileState::of(path);
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    if (const Kept* kept = keptFor(file)) return kept->image;
    const qsizetype coming = comingFor(file);
    if (coming >= 0) {
        // Its decoding is on its way: waited for, not done twice.
        QFuture<QImage> future = m_coming.at(coming).future;
        // The future was copied first, since m_coming may change once the lock is released.
        lock.unlock();
        future.waitForFinished();
        lock.relock();
        keepWhatArrived();
        if (const Kept* kept = keptFor(file)) return kept->image;
        return future.resultCount() > 0 ? future.result() : QImage();
    }
    ++m_decodings.here;
    const StartHook hook = m_startHook;
    lock.unlock();
    // The hook runs unlocked because QMutex is not recursive: a hook that calls back into this
    // object would otherwise deadlock.
    if (hook) hook(path, false);
    const QImage image(path);
    lock.relock();
    // A null image is kept too, so a file that does not decode is not tried again while its entry
    // stays and its size and time are unchanged.
    keep({file, image});
    return image;
}

QFuture<QImage> DecodedPictures::decodeElsewhere(const QString& path)
{
    const FileState file = FileState::of(path);
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    if (const Kept* kept = keptFor(file)) return QtFuture::makeReadyFuture(kept->image);
    const qsizetype coming = comingFor(file);
    if (coming >= 0) return m_coming.at(coming).future;
    // The promise is shared with the worker, which decodes into it and touches nothing else.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    m_coming.append({file, future});
    ++m_decodings.elsewhere;
    const StartHook hook = m_startHook;
    lock.unlock();
    if (hook) hook(path, true);
    // The task captures no this, so its promise outlives the m_coming entry if forget() drops it.
    m_workers.start([promise, path] {
        promise->addResult(QImage(path));
        promise->finish();
    });
    return future;
}

bool DecodedPictures::ready(const QString& path)
{
    const FileState file = FileState::of(path);
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    // Searches without keptFor(), so that asking neither moves the picture to the front nor
    // removes a stale one.
    return std::any_of(m_kept.cbegin(), m_kept.cend(), [&file](const Kept& kept) { return kept.file == file; });
}

DecodedPictures::Decodings DecodedPictures::decodings() const
{
    QMutexLocker lock(&m_mutex);
    return m_decodings;
}

void DecodedPictures::setStartHook(StartHook hook)
{
    QMutexLocker lock(&m_mutex);
    m_startHook = std::move(hook);
}

void DecodedPictures::forget()
{
    QMutexLocker lock(&m_mutex);
    m_kept.clear();
    m_coming.clear();
    m_decodings = {};
}
