// The record of one past raid between the player clan and another clan: who, what kind, when,
// who won and how many of ours were killed. The player clan keeps two lists of them (raids it
// made and raids made on it), newest first, and saves them with itself.
#pragma once

#include "utilities/PersistentObject.h"

#include <QString>
#include <memory>

class Raid : public PersistentObject {
    VH_PROPERTIES(Raid)
public:
    // `winner` is 1 when we won (kUs), -1 when they won (kThem).
    static std::unique_ptr<Raid> raidWithClan(qint32 clan, qint32 type, qint32 when, qint32 winner, qint32 usKilled);

    QStringList int32Properties() const override;

    qint32 otherClan = 0;
    qint32 themKilled = 0;
    qint32 themWounded = 0;
    qint32 type = 0;
    qint32 usKilled = 0;
    qint32 usWounded = 0;
    qint32 when = 0;
    qint32 winner = 0;

    // "Raid vs <clan name> w=<winner> in <when>".
    QString description(const QString& otherClanName) const;
};
