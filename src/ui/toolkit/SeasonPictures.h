// The pictures of the HUD's season buttons: the button that shows the season now and the one that
// confirms the move to the next. One source for the buttons and for the help that pictures them.
#pragma once

#include <QImage>

namespace SeasonPictures {

// The side, in points, of the buttons' pictures ("IconSeason…_", "IconConfirm…_").
inline constexpr double kIconSide = 22;
// The name by which the help's key and callouts call for the season button's picture.
inline constexpr char kSeasonButtonSymbol[] = "IconSeason";

// The season button's picture while the season is `season` (1 to 6, Sacred Time last), kept at
// twice kIconSide in pixels so that it stays sharp in a larger window; null when the bundle
// lacks it.
QImage seasonButton(int season);
// The confirming button's picture, which shows the season `next` it leads to.
QImage confirmButton(int next);

}  // namespace SeasonPictures
