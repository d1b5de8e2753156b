// Programming-error checks and the named exceptions that loaders and the crash handler report.
// Assertions stay on in every build: a failed one throws, so tests can catch it and the
// application's top-level handler can report it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

// An exception that carries a name ("OpenForLoadException", "LoadVersionException" ...) and a reason.
class VhException : public std::exception {
public:
    VhException(QString name, QString reason);
    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }
    // "<name>: <reason>"
    const char* what() const noexcept override { return m_what.constData(); }
    // The stack where the exception was made, one symbol line per frame (for crash reports).
    QStringList callStackSymbols() const;

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
    std::vector<void*> m_callStack;
};

// Declares a named exception type: VH_DECLARE_EXCEPTION(CookieException) gives
// `class CookieException : public VhException` whose name() is "CookieException". Its
// constructor keeps a frame of its own, so call stacks have the same shape in every build.
#define VH_DECLARE_EXCEPTION(Name)                                                      \
    class Name : public VhException {                                                   \
    public:                                                                             \
        __attribute__((noinline)) explicit Name(const QString& reason)                 \
            : VhException(QStringLiteral(#Name), reason) {}                             \
    };

// A failed assertion or parameter check.
VH_DECLARE_EXCEPTION(NSInternalInconsistencyException)
// A bad argument to an engine call (wrong type for a property, value out of range ...).
VH_DECLARE_EXCEPTION(NSInvalidArgumentException)
// A property name that a class does not have.
VH_DECLARE_EXCEPTION(NSUnknownKeyException)
// A range error in a collection helper.
VH_DECLARE_EXCEPTION(NSRangeException)

// Throws NSInternalInconsistencyException with "<message> (<file>:<line>)".
[[noreturn]] void VhAssertionFailed(const char* file, int line, const QString& message);

#define VH_ASSERT(condition, message)                                   \
    do {                                                                \
        if (!(condition)) VhAssertionFailed(__FILE__, __LINE__, (message)); \
    } while (0)

// "Invalid parameter not satisfying: <condition>"
#define VH_PARAMETER_ASSERT(condition)                                                              \
    do {                                                                                            \
        if (!(condition))                                                                           \
            VhAssertionFailed(__FILE__, __LINE__,                                                   \
                              QStringLiteral("Invalid parameter not satisfying: %1")                \
                                  .arg(QStringLiteral(#condition)));                                \
    } while (0)
