// The tutorial's note display as the engine reaches it.
#include "script/TutorialNotes.h"

#include "utilities/Log.h"

namespace TutorialNotes {
namespace {

Handler& installedNotes()
{
    // Built on the first call, so a handler can be installed even while other files' static
    // objects are still being set up.
    static Handler handler;
    return handler;
}

}  // namespace

void install(Handler handler) { installedNotes() = std::move(handler); }

bool isInstalled() { return static_cast<bool>(installedNotes()); }

void show(const QString& note, int side)
{
    // An empty std::function tests false, which sends the note to the log.
    if (const Handler& handler = installedNotes()) {
        handler(note, side);
        return;
    }
    Log::message(QStringLiteral("tutorial note %1 (side %2): no tutorial to show it").arg(note).arg(side));
}

}  // namespace TutorialNotes
