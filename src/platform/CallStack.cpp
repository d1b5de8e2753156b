// Capturing call stacks with backtrace() and naming their frames with dladdr().
#include "platform/CallStack.h"

#include <QFileInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace {
// Deep enough for any report line; the trimmed crash line reads frame 4.
constexpr int kMaxCapturedFrames = 64;

QString demangled(const char* name)
{
    int status = 0;
    // Given no buffer, __cxa_demangle allocates one with malloc, which must be released with free;
    // a null result is harmless there. Names that are not mangled C++, such as "main", come back
    // unchanged.
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromLocal8Bit(status == 0 && text ? text : name);
    std::free(text);
    return result;
}
}  // namespace

// Inlining would drop this function's own frame and shift the index of the frames after it.
__attribute__((noinline)) std::vector<void*> CaptureCallStack()
{
    void* frames[kMaxCapturedFrames];
    const int count = backtrace(frames, kMaxCapturedFrames);
    return std::vector<void*>(frames, frames + (count > 0 ? count : 0));
}

QStringList CallStackSymbols(const std::vector<void*>& frames)
{
    QStringList lines;
    lines.reserve(qsizetype(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto address = reinterpret_cast<quintptr>(frames[i]);
        Dl_info info{};
        QString module = QStringLiteral("???");
        QString function;
        quintptr offset = 0;
        // dladdr returns zero on failure, unlike most C calls. The address is then still printed,
        // with offset 0.
        if (dladdr(frames[i], &info) != 0) {
            if (info.dli_fname) module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
            if (info.dli_sname) {
                function = demangled(info.dli_sname);
                // Printed in decimal: address 0x401136 in a function starting at 0x401120 reads "+
                // 22".
                offset = address - reinterpret_cast<quintptr>(info.dli_saddr);
            } else {
                // Not an exported name: the offset into the module still finds it.
                function = QStringLiteral("???");
                offset = address - reinterpret_cast<quintptr>(info.dli_fbase);
            }
        } else {
            function = QStringLiteral("???");
        }
        // Negative widths pad on the right, which lines up the index and module columns.
        lines.append(QStringLiteral("%1 %2 0x%3 %4 + %5")
                         .arg(qulonglong(i), -3)
                         .arg(module, -35)
                         .arg(qulonglong(address), 16, 16, QLatin1Char('0'))
                         .arg(function)
                         .arg(qulonglong(offset)));
    }
    return lines;
}
