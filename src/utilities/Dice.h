// Die rolls of the game rules, drawn from the seeded random source.
#pragma once

class Dice {
public:
    // A roll of a hundred-sided die, 1 ... 100.
    static int d100();
    // A roll of an n-sided die, 1 ... n; n of 1 or less gives 1 without a draw.
    static int rollSides(int sides);
    // The sum of `count` rolls of `sides`-sided dice; a count below 1 logs "WARNING: <c>d<s>"
    // and gives 0 without a draw.
    static int roll(int count, int sides);

    // A debugging aid, 0 at launch: -1 makes every roll 1 and 1 makes every roll its maximum,
    // neither drawing from the source.
    static int dicePreference();
    static void setDicePreference(int preference);
};
