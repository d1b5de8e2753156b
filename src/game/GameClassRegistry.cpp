// The table of game classes.
#include "game/GameClassRegistry.h"

#include "chapters/GaldricGame.h"
#include "chapters/TrainerGame.h"

namespace {

// Creates a game from its class name by searching a fixed table that pairs each name with a maker
// function, and lists those names in table order.
struct GameClass {
    const char* name;
    std::unique_ptr<Game> (*make)();
};

// Gives every class a maker of the same signature, so that its address fits the table.
template <class T>
std::unique_ptr<Game> Make()
{
    return std::make_unique<T>();
}

constexpr GameClass kGameClasses[] = {
    {"GaldricGame", &Make<GaldricGame>},
    {"TrainerGame", &Make<TrainerGame>},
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
