// The chapter's pictures last decoded from their files, and their decoding ahead of time on a
// worker thread. Scenes show the same few pictures again and again, and decoding a whole-screen
// picture takes longer than a frame: a screen that knows which picture it will show soon starts
// its decoding elsewhere, and asks for the picture when it shows it. Each picture is kept with
// the size and time of change its file had; a file changed since is decoded again.
//
// The worker touches only the file and a QImage: it decodes into a promise, and the kept list
// takes the picture on the thread that asks for it. Nothing starts a decoding elsewhere by
// itself: only a screen does, so the headless player decodes nothing.
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <functional>

class Game;

class DecodedPictures {
public:
    DecodedPictures();
    ~DecodedPictures();
    DecodedPictures(const DecodedPictures&) = delete;
    DecodedPictures& operator=(const DecodedPictures&) = delete;

    // The one set of kept pictures of the program.
    static DecodedPictures& shared();

    // The picture of the file at `path`: the one kept, else the one being decoded elsewhere
    // (waited for: it is never decoded twice), else decoded here. Null when it does not decode.
    QImage picture(const QString& path);
    // Starts decoding the file at `path` on a worker of its own pool, unless its
    // picture is kept or already on its way; the future gives the picture either way.
    QFuture<QImage> decodeElsewhere(const QString& path);
    // Whether picture(path) answers now: the picture is kept, or its decoding elsewhere has ended.
    bool ready(const QString& path);
    // The pool of the workers that decode elsewhere: two, so that a scene's pictures come in
    // together without taking the machine's cores from the main thread.
    QThreadPool& workers() { return m_workers; }

    // How many decodings of a file started since the start or the last forget(): on the thread
    // that asked, and elsewhere.
    struct Decodings {
        int here = 0;
        int elsewhere = 0;
    };
    Decodings decodings() const;
    // Heard on the asking thread as each decoding of a file starts (tests that check when it
    // starts); none by default.
    using StartHook = std::function<void(const QString& path, bool elsewhere)>;
    void setStartHook(StartHook hook);
    // Forgets the kept pictures and the counts; decodings still on their way finish unheard
    // (tests that need a picture decoded anew).
    void forget();

private:
    // A file as it is now: a kept picture or a decoding serves only the file it was made from.
    struct FileState {
        QString path;
        qint64 size = 0;
        QDateTime changed;
        static FileState of(const QString& path);
        bool operator==(const FileState&) const = default;
    };
    struct Kept {
        FileState file;
        QImage image;
    };
    struct Coming {
        FileState file;
        QFuture<QImage> future;
    };
    static constexpr qsizetype kKept = 6;

    // The kept picture of the file as it is now, moved to the front; null when there is none.
    const Kept* keptFor(const FileState& file);
    // The decoding on its way for the file as it is now; -1 when there is none.
    qsizetype comingFor(const FileState& file) const;
    void keep(Kept kept);
    // The decodings elsewhere that have ended become kept pictures.
    void keepWhatArrived();

    mutable QMutex m_mutex;
    QList<Kept> m_kept;      // the last used first
    QList<Coming> m_coming;  // decodings elsewhere not yet taken
    Decodings m_decodings;
    StartHook m_startHook;
    QThreadPool m_workers;
};

// The chapter's pictures by name, as Game::chapterImageNamed finds them.
// The file chapterImageNamed looks at first for that name; empty when the bundle has none.
QString ChapterImagePath(const Game& game, const QString& name);
// Starts decoding that picture on a worker (decodeElsewhere), for a screen that will show it
// soon; the future gives the picture (null when the bundle has no such file).
QFuture<QImage> DecodeChapterImageElsewhere(const Game& game, const QString& name);
// Whether chapterImageNamed answers at once, without decoding or waiting: the picture is kept,
// or the bundle has no file of that name.
bool ChapterImageReady(const Game& game, const QString& name);
