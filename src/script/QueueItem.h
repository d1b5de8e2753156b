// One pending entry of the scene queue: a scene, news, a raid on the player clan, a mission
// away, or the results of a battle, with the turns left until it is due.
#pragma once

#include "script/OSLValue.h"
#include "utilities/PersistentObject.h"
#include "script/QueueKinds.h"
#include "script/QueueMission.h"

#include <QString>
#include <memory>
#include <optional>

class QueueItem;
using QueueItemPtr = std::shared_ptr<QueueItem>;

class QueueItem : public Persistable {
public:
    QueueItem() = default;
    QueueItem(QString name, int type, int turnsLeft, int clan = 0,
              std::optional<OSLValue> value = std::nullopt,
              std::shared_ptr<QueueMission> mission = nullptr);

    // The scene's name; "queue_Raid", "queue_Mission" ("queue_PendingMission" once it is back),
    // or "scene_RANDOM" until the random scene is chosen.
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // A QueueKind.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    // Due at 0 or below; large negative numbers put an entry ahead of the others.
    int turnsLeft() const { return m_turnsLeft; }
    void setTurnsLeft(int turns) { m_turnsLeft = turns; }
    // The clan concerned (the raider of a raid), 0 for none.
    int clan() const { return m_clan; }
    void setClan(int clan) { m_clan = clan; }
    // A raid's objective, or the value the queueing script passed.
    const std::optional<OSLValue>& value() const { return m_value; }
    void setValue(std::optional<OSLValue> value) { m_value = std::move(value); }
    const std::shared_ptr<QueueMission>& mission() const { return m_mission; }
    void setMission(std::shared_ptr<QueueMission> mission) { m_mission = std::move(mission); }

    bool isRaid() const { return IsRaidKind(m_type); }
    bool isMission() const { return IsMissionKind(m_type); }
    bool isSceneOrQuestOrIntro() const { return IsSceneOrQuestOrIntroKind(m_type); }
    // A named entry of a script kind.
    bool isScript() const { return !m_name.isEmpty() && IsScriptKind(m_type); }
    // One turn fewer.
    void advanceTurn() { --m_turnsLeft; }

    // "%3d <label>", with " C<clan>" and the value when there are any.
    QString description() const;

    // name, type, turns left, clan, the mission or -1, the value or -1.
    void saveTo(SaveFile& file) const override;
    void initFrom(SaveFile& file) override;

private:
    QString m_name;
    int m_type = kQueueCode;
    int m_turnsLeft = 0;
    int m_clan = 0;
    std::optional<OSLValue> m_value;
    std::shared_ptr<QueueMission> m_mission;
};
