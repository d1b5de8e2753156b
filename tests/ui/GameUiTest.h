// UI tests over a running game: a new seeded game of the sample chapter with its player clan,
// reset afterwards.
#pragma once

#include "UiHarness.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"

class GameUiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // The clans in play (the chapter leaves some of its clans out of a game).
        for (Clan* c : Clan::allClans())
            if (c != us && !c->isGroup() && c->isActive()) others.append(c);
        // Should the sample chapter put few clans in play, a list needs a few more, named out of order.
        const char* extra[] = {"Willowmere", "Ashford", "Stonecrag", "Bramblegate"};
        for (const char* name : extra) {
            if (others.size() >= 6) break;
            others.append(Clan::clanWithName<Clan>(QString::fromLatin1(name), QString(),
                                                   QVariantMap{{QStringLiteral("osl"), QString::fromLatin1(name).toLower()}}));
        }
        ASSERT_GE(others.size(), 6);
    }
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        UiTest::TearDown();
    }

    // Every other clan known and neutral, then `liked` liking us and `hated` hating us.
    void setAttitudes(const QList<Clan*>& liked, const QList<Clan*>& hated)
    {
        for (Clan* c : others) {
            c->setKnowledge(1);
            c->setLikesUs(0);
            c->setFearsUs(0);
            c->setHaveAlliance(false);
            c->setHaveFeud(false);
        }
        for (Clan* c : liked) c->setLikesUs(80);
        for (Clan* c : hated) c->setLikesUs(-80);
    }

    Game* game = nullptr;
    PlayerClan* us = nullptr;
    QList<Clan*> others;
};
