// The player clan's per-turn statistics: "PlayerClanData.txt" in the save slot's folder, a
// tab-separated row per turn (the turn, the year's name, the game's, the player clan's and the
// script variables' numbers, the most recent scene and what the clan is known for) under one
// header line, and a restore marker where a restored game goes on. The game makes it when its
// save slot is set (never under the test runner), asks for a row after every clan's turn and
// tells it of a restore; the rows reach the file with the game's next save (Tracker).
#pragma once

#include "utilities/Tracker.h"

#include <QStringList>

class Game;

class PlayerClanTracker : public Tracker {
public:
    explicit PlayerClanTracker(const QString& slotFolder);

    // Appends the current turn's row, after the header when the file is empty.
    void trackStatistics(const Game& game);
    // Writes "\nRESTORE\n\n".
    void restored() override;
    void writeHeader(int chapterCode);

    // The columns, in file order (the last two by chapter code).
    static QStringList gameIntegers();
    static QStringList clanIntegers();
    static QStringList oslFloats(int chapterCode);
    static QStringList oslIntegers(int chapterCode);
    // A column's header: the name with the common words shortened or removed.
    static QString shortenedByRemovingCommonWords(const QString& name);
};
