// Keeping decoded pictures, and decoding them ahead of time on a worker.
#include "game/DecodedPictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>
#include <memory>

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

const DecodedPictures::Kept* DecodedPictures::keptFor(const QString& path, qint64 size, const QDateTime& changed)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        const Kept& kept = m_kept.at(i);
        if (kept.path != path) continue;
        if (kept.size == size && kept.changed == changed) {
            m_kept.move(i, 0);
            return &m_kept.first();
        }
        m_kept.removeAt(i);
        return nullptr;
    }
    return nullptr;
}

qsizetype DecodedPictures::comingFor(const QString& path, qint64 size, const QDateTime& changed) const
{
    for (qsizetype i = 0; i < m_coming.size(); ++i) {
        const Coming& coming = m_coming.at(i);
        if (coming.path == path && coming.size == size && coming.changed == changed) return i;
    }
    return -1;
}

void DecodedPictures::keep(Kept kept)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i)
        if (m_kept.at(i).path == kept.path) {
            m_kept.removeAt(i);
            break;
        }
    m_kept.prepend(std::move(kept));
    if (m_kept.size() > kKept) m_kept.removeLast();
}

void DecodedPictures::keepWhatArrived()
{
    for (qsizetype i = m_coming.size() - 1; i >= 0; --i) {
        const Coming& coming = m_coming.at(i);
        if (!coming.future.isFinished()) continue;
        const QImage image = coming.future.resultCount() > 0 ? coming.future.result() : QImage();
        keep({coming.path, coming.size, coming.changed, image});
        m_coming.removeAt(i);
    }
}

QImage DecodedPictures::picture(const QString& path)
{
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime changed = file.lastModified();
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    if (const Kept* kept = keptFor(path, size, changed)) return kept->image;
    const qsizetype coming = comingFor(path, size, changed);
    if (coming >= 0) {
        // Its decoding is on its way: waited for, not done twice.
        QFuture<QImage> future = m_coming.at(coming).future;
        lock.unlock();
        future.waitForFinished();
        lock.relock();
        keepWhatArrived();
        if (const Kept* kept = keptFor(path, size, changed)) return kept->image;
        return future.resultCount() > 0 ? future.result() : QImage();
    }
    ++m_decodings.here;
    const StartHook hook = m_startHook;
    lock.unlock();
    if (hook) hook(path, false);
    const QImage image(path);
    lock.relock();
    keep({path, size, changed, image});
    return image;
}

QFuture<QImage> DecodedPictures::decodeElsewhere(const QString& path)
{
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime changed = file.lastModified();
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    if (const Kept* kept = keptFor(path, size, changed)) return QtFuture::makeReadyFuture(kept->image);
    const qsizetype coming = comingFor(path, size, changed);
    if (coming >= 0) return m_coming.at(coming).future;
    // The promise is shared with the worker, which decodes into it and touches nothing else.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    m_coming.append({path, size, changed, future});
    ++m_decodings.elsewhere;
    const StartHook hook = m_startHook;
    lock.unlock();
    if (hook) hook(path, true);
    m_workers.start([promise, path] {
        promise->addResult(QImage(path));
        promise->finish();
    });
    return future;
}

bool DecodedPictures::ready(const QString& path)
{
    const QFileInfo file(path);
    const qint64 size = file.size();
    const QDateTime changed = file.lastModified();
    QMutexLocker lock(&m_mutex);
    keepWhatArrived();
    for (const Kept& kept : std::as_const(m_kept))
        if (kept.path == path && kept.size == size && kept.changed == changed) return true;
    return false;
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
