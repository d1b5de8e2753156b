// The table of game classes: the chapters' own, so it sits with them; the game state only
// declares it (game/GameClassRegistry.h) and makes a game through it.
#include "chapters/GaldricGame.h"
#include "chapters/TrainerGame.h"
#include "game/GameClassRegistry.h"

namespace {

struct GameClass {
    const char* name;
    std::unique_ptr<Game> (*make)();
};

template <class T>
std::unique_ptr<Game> MakeGameClass()
{
    return std::make_unique<T>();
}

constexpr GameClass kGameClasses[] = {
    {"GaldricGame", &MakeGameClass<GaldricGame>},
    {"TrainerGame", &MakeGameClass<TrainerGame>},
};

}  // namespace

std::unique_ptr<Game> MakeGameOfClass(const QString& className)
{
    for (const GameClass& entry : kGameClasses)
        if (className == QLatin1String(entry.name)) return entry.make();
    return nullptr;
}

QStringList GameClassNames()
{
    QStringList names;
    for (const GameClass& entry : kGameClasses) names.append(QString::fromLatin1(entry.name));
    return names;
}
