// The council's remarks on every management screen and dialog that has them, composed as a
// player who opens each in turn hears them: how a reading counts the remark rows a game gives
// occasion to (remarkrows::setCounting). While the rows are counted, the headless driver composes
// them before each decision and on the Sacred Time screen.
#pragma once

class Game;

// Every screen's remarks now: at Sacred Time the Sacred Time screen's; in a season the Clan,
// Relations, War, Wealth and dialog screens', the Magic, Sacrifice and Build screens' for each of
// the game's deities the clan knows, and the Spirit dialog's for each spirit the clan knows. The
// remarks draw from the game's random source and set the script variables they name, as the
// screens' do.
void ComposeEveryScreensRemarks(Game& game);
