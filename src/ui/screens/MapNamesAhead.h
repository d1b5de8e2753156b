// The names a map of the game writes (the clans', the special areas', the zones'), shaped ahead
// in idle passes of the main thread's event loop, a little at a time: the map's first showing,
// and a balloon placed clear of its names, then find them shaped instead of shaping dozens of
// names within one paint. They are shaped on the main thread, as a paint shapes them, so that
// they come out the same to the pixel.
#pragma once

#include <QList>
#include <QString>

namespace MapNamesAhead {

struct Name {
    QString text;
    bool underline = false;
    bool operator==(const Name&) const = default;
};

// The names a map of the shared game may write, each as its labels measure it: every name plain,
// and underlined too where a tribe's names may be underlined (the player clan's, those of clans
// of its tribe); none without a game.
QList<Name> namesOfGame();

// Has the game's names that are not shaped yet shaped in idle passes of the event loop (looked
// through at the first, so that the call itself costs nothing), each pass shaping for a couple
// of milliseconds at most, one name at least; a name already waiting waits once.
void shapeInIdlePasses();

// Whether names wait to be looked through or shaped.
bool waiting();

}  // namespace MapNamesAhead
