// The Lua data files: a file run in the data-only state and its table converted, then read as
// the chapter's definition and as the map's hex grid and zones.
#include "FuzzSupport.h"

#include "map/WorldMap.h"
#include "platform/Bundle.h"
#include "script/Chapter.h"
#include "utilities/CVLua.h"
#include "utilities/LuaDataSandbox.h"

VARNHOL_FUZZ_TARGET
{
    // A fresh state for every input: what one file leaves in the globals never reaches the next.
    CVLua::resetForTesting();
    // Half a second of processor time a file (the real bound is ten times that): the hostile
    // files of the corpus reach it, and a run tries more inputs. The other bounds are real.
    static const bool bounded = [] {
        LuaDataSandbox::Bounds bounds;
        bounds.cpuMilliseconds = kMaxLuaDataFileCpuMilliseconds / 10;
        LuaDataSandbox::setBoundsForTesting(bounds);
        return true;
    }();
    (void)bounded;
    const QString path = fuzz::WriteInput(QStringLiteral("Fuzz.lua"), fuzz::Bytes(data, size));
    QVariant table;
    try {
        table = CVLua::loadFromURL(path);
    } catch (const LuaLoadException&) {
        return 0;
    }
    // The chapter reads the same file again, as the game does when it opens a chapter.
    Chapter::initWithURL(path);

    if (table.typeId() == QMetaType::QVariantMap) {
        static const QVariant zones = CVLua::loadFromURL(Bundle::mainBundle().pathForResource(QStringLiteral("GD-Zones"), QStringLiteral("lua")));
        try {
            WorldMap::loadZonesFrom(QStringLiteral("GD"), table.toMap(), zones.toMap(), QStringLiteral("Fuzz.lua"),
                                    QStringLiteral("GD-Zones.lua"));
        } catch (const NSInternalInconsistencyException&) {
            // A map record the loader refused, with its file and record named.
        }
        WorldMap::setSharedMap(nullptr);
    }
    return 0;
}
