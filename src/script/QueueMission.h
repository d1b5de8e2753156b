// What the scene queue needs of a mission that is away: its kind, tag, outcome and escort, the
// way home, and its record in the saved game. The missions' own class implements it; until it
// exists no mission is ever queued, and a saved queue that holds one cannot be read.
#pragma once

#include "platform/Assert.h"

#include <QString>
#include <functional>
#include <memory>

class SaveFile;

// A saved queue holds a mission that nothing can read.
VH_DECLARE_EXCEPTION(MissionRecordException)

class QueueMission {
public:
    virtual ~QueueMission() = default;

    virtual int type() const = 0;
    // Shared by the entries of one mission; 0 for none.
    virtual int tag() const = 0;
    // A MissionOutcome.
    virtual int outcome() const = 0;
    virtual void setOutcome(int outcome) = 0;
    virtual int eliteEscort() const = 0;
    virtual int regularEscort() const = 0;
    // Brings the party home at once.
    virtual void returnToPlayerClan() = 0;
    virtual QString description() const = 0;
    virtual void saveTo(SaveFile& file) const = 0;

    // Reads a mission record, or the int32 -1 that stands for none (nullptr).
    static std::shared_ptr<QueueMission> missionFrom(SaveFile& file);
    // The missions' class installs the reader of its records.
    using Reader = std::function<std::shared_ptr<QueueMission>(SaveFile& file)>;
    static void setReader(Reader reader);
};
