// The chapter's game class.
#include "chapters/GaldricGame.h"

#include "model/Clan.h"
#include "model/Nursery.h"

GaldricGame::GaldricGame() = default;

GaldricGame::~GaldricGame() = default;

void GaldricGame::initWithChapter(std::shared_ptr<Chapter> chapter)
{
    Game::initWithChapter(std::move(chapter));
    m_saskaronNursery = Nursery::initWithChapter(this->chapter(), QStringLiteral("Saskaron"));
    m_melkarinorNursery = Nursery::initWithChapter(this->chapter(), QStringLiteral("Melkarinor"));
}

void GaldricGame::saveTo(SaveFile& file) const
{
    Game::saveTo(file);
    m_saskaronNursery->saveTo(file);
    m_melkarinorNursery->saveTo(file);
}

void GaldricGame::loadFrom(SaveFile& file)
{
    Game::loadFrom(file);
    m_saskaronNursery->loadFrom(file);
    m_melkarinorNursery->loadFrom(file);
}

void GaldricGame::questionnaireCompleted()
{
    initializePeople();
    advanceTurn();
}

Nursery* GaldricGame::nurseryForClan(const Clan& clan)
{
    return clan.isGoldenCity() ? m_saskaronNursery.get() : m_melkarinorNursery.get();
}

Nursery* GaldricGame::nurseryForOutsider() { return m_melkarinorNursery.get(); }
