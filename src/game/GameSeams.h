// What the game state asks of the parts of the world that stand apart from it: the player clan
// and the other clans, and the saga. Each service has a neutral answer
// here, which is what the game gets until the class that owns those rules installs its own
// (Game::setWorldServices); tests install fakes the same way.
#pragma once

#include <QHash>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <memory>

class Chapter;
class Clan;
class Game;
class KeyValueCoding;
class SaveFile;

class GameWorldServices {
public:
    virtual ~GameWorldServices() = default;

    // --- Clans --------------------------------------------------------------------------
    // The clan registry by 1-based index (1 is the player clan); null when there is none.
    virtual KeyValueCoding* clanWithIndex(int index) const { return nullptr; }
    // Empties the clan registry (a start or a reset).
    virtual void resetClans() {}
    // Every clan's turn, in registry order (the player clan's first).
    virtual void advanceAllClans(Game& game) {}
    // Makes a computer clan from the chapter's template (null when the world keeps no clans).
    virtual KeyValueCoding* makeClan(const QString& name, const QString& plural, const QVariantMap& blueprint)
    {
        return nullptr;
    }
    // Makes the player clan (clan 1) from its template (null when the world keeps no clans).
    virtual KeyValueCoding* makePlayerClan(const QString& name, const QString& plural, const QVariantMap& blueprint)
    {
        return nullptr;
    }
    // The clan's person with that index, or null.
    virtual KeyValueCoding* personOfClan(const KeyValueCoding& clan, int index) const { return nullptr; }
    // The player clan's person with that index, or null.
    virtual KeyValueCoding* playerClanPersonWithIndex(int index) const { return nullptr; }
    // The fighters a clan musters besides its warriors for a kind of battle.
    virtual int musterFor(const KeyValueCoding& clan, int battleKind) const { return 0; }
    // A clan's new chief (the player clan has none to replace).
    virtual void replaceChiefWithGender(KeyValueCoding& clan, int gender) {}

    // --- Families -----------------------------------------------------------------------
    // The family with that key, or null.
    virtual KeyValueCoding* lineageWithKey(int key) const { return nullptr; }
    // The person's family, or null.
    virtual KeyValueCoding* familyOfPerson(const KeyValueCoding& person) const { return nullptr; }
    // The plain text of the person's card (the debug console's person card).
    virtual QString detailedTextOfPerson(const KeyValueCoding& person) const { return QString(); }

    // --- What the turn asks of the player clan's rules (neutral until those rules exist) ---
    // The inputs of the random scene's weights.
    virtual bool weAreRidingHigh() const { return false; }
    virtual int direness() const { return 0; }
    virtual int troublesForBackstop() const { return 0; }
    virtual bool populationIsTroubling() const { return false; }
    // The saga text of the current omen, for the year's end; empty when none.
    virtual QString currentOmenSaga() const { return QString(); }

    // --- The saved world (GameWorldRecords.cpp) -----------------------------------------
    // The zone map, the hex grid, the families, the player clan and the other clans, in that
    // order, from the registries (the game writes its battle after them).
    virtual void saveWorldTo(SaveFile& file) const;
    // Reads them back into the registries. A save of an earlier chapter gives only its movable
    // zones' centres, which are answered; otherwise the answer is empty.
    virtual QHash<QString, QPointF> loadWorldFrom(SaveFile& file, const Chapter& chapter);
    // The player clan of a save being read: a new object of the player clan's class.
    virtual std::unique_ptr<Clan> newPlayerClanForLoading() const;

    // --- The saga (the game keeps it; these are told of every change) --------------------
    virtual void appendSaga(const QString& text, int year) {}
    virtual void appendSagaBreak() {}
    virtual void finishSagaEntry() {}
    virtual void flushSaga() {}
    virtual void closeSaga() {}
};
