// The look of the game's HTML pages (the manual and its contents, the info card, the
// announcement placard): one style sheet built from the theme, so that the pages read in the
// game's fonts and colours, with headings in small capitals and links that are coloured, not
// underlined. A page may still style itself; what it leaves alone comes from here.
#pragma once

#include <QString>

class QFont;
class QTextBrowser;

namespace PageStyle {

// The style sheet the pages share, for the current screen and font setting.
QString styleSheet();
// The CSS declarations that draw text in `font` (family, size in pixels, weight, style, caps).
QString fontDeclarations(const QFont& font);
// Gives a page view the shared look: the style sheet for every page it loads from now on, the
// text and link colours, a clear background and the game's thin scroll bar.
void apply(QTextBrowser* view);

}  // namespace PageStyle
