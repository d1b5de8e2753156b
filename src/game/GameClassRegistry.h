// The game classes a chapter may name ("classForGame"): a fixed table from class name to a
// maker. A chapter file can only choose among these; any other name is refused. The table is the
// chapters' (chapters/GameClasses.cpp): the game state makes its games through it without naming
// the classes above it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Game;

// A new, not yet initialised game of the named class; nullptr for a name the table lacks.
std::unique_ptr<Game> MakeGameOfClass(const QString& className);
// The names of the table, in its order.
QStringList GameClassNames();
