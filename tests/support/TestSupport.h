// Small helpers shared by the engine's tests.
#pragma once

#include "platform/Assert.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <cstdio>
#include <utility>

// Readable strings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

// A fixture file under tests/fixtures.
QString FixturePath(const QString& relative);
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// Everything written to `file` so far, as UTF-8 text; the file stays open.
QString ReadWrittenText(FILE* file);

// The reason of the `Exception` that `f` raises, or `none` when it raises none.
template <class Exception = VhException, class F>
QString FailureOf(F&& f, const QString& none = QStringLiteral("<no exception>"))
{
    try {
        f();
    } catch (const Exception& e) {
        return e.reason();
    }
    return none;
}

// The text of the assertion that `f` fails, or an empty string when it fails none.
template <class F>
QString AssertionText(F&& f)
{
    return FailureOf<NSInternalInconsistencyException>(std::forward<F>(f), QString());
}

// Expects `statement` to fail with a text holding `text`.
#define EXPECT_FAILURE_CONTAINS(statement, text)                                            \
    do {                                                                                    \
        const QString failure_ = FailureOf([&] { statement; });                             \
        EXPECT_TRUE(failure_.contains(QString::fromUtf8(text))) << failure_.toStdString();   \
    } while (0)

// Collects the lines written to the debug log while alive (the log's own file, so it sees
// exactly what a player's report would hold).
class LogCapture {
public:
    LogCapture();
    // The lines logged since construction, without trailing newlines.
    QStringList lines() const;
    bool contains(const QString& fragment) const;
    // The lines among them that report an error ("ERROR: ...").
    QStringList errors() const;

private:
    QString m_path;
    qint64 m_start = 0;
};
