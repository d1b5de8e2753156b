// Reading a queued mission's record through the reader the missions' class installs.
#include "script/QueueMission.h"

#include "utilities/SaveFile.h"

namespace {
QueueMission::Reader& reader()
{
    static QueueMission::Reader r;
    return r;
}
}  // namespace

void QueueMission::setReader(Reader r)
{
    reader() = std::move(r);
}

std::shared_ptr<QueueMission> QueueMission::missionFrom(SaveFile& file)
{
    if (file.readInt32() == -1) return nullptr;
    file.unreadInt32();
    if (!reader())
        throw MissionRecordException(QStringLiteral("a queued mission, but no mission records can be read"));
    return reader()(file);
}
