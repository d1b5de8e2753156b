// The look of the game's HTML pages.
#include "ui/toolkit/PageStyle.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScrollBarStyle.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <cmath>

namespace {

// Turns the theme's fonts and colours into CSS and applies them to a text browser. The style sheet
// derives its heading sizes and margins from the body font's size, so the proportions hold when
// that size changes. Applying it also sets the document font and the palette, which cover text the
// style sheet does not reach.
QString pageCssColour(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString pagePixels(double points) { return QStringLiteral("%1px").arg(int(std::lround(points))); }

// A heading's font: the title face at `factor` times the body's size.
QFont pageHeadingFont(double bodyPoints, double factor)
{
    return FontBook::fontWithName(GameUI::titleFontName(), bodyPoints * factor);
}

}  // namespace

QString PageStyle::fontDeclarations(const QFont& font)
{
    // The two strings fill %1 and %2 in one call, which leaves %3 for the numeric weight.
    QString css = QStringLiteral("font-family: '%1'; font-size: %2; font-weight: %3;")
                      .arg(font.family(), pagePixels(FontBook::pointsOf(font)))
                      .arg(int(font.weight()));
    // "normal" is written out because CSS font style is inherited: without it, a rule for an
    // upright font would turn italic inside italic text.
    css += font.italic() ? QStringLiteral(" font-style: italic;") : QStringLiteral(" font-style: normal;");
    if (font.capitalization() == QFont::SmallCaps) css += QStringLiteral(" font-variant: small-caps;");
    return css;
}

QString PageStyle::styleSheet()
{
    const QFont body = GameUI::descriptionFont();
    const QFont bold = GameUI::boldDescriptionFont();
    // The heading margins below are fractions of this size. At 16, h1 gets 4.8 above and 9.6
    // below, which pagePixels rounds to 5px and 10px.
    const double size = FontBook::pointsOf(body);
    const QString text = pageCssColour(GameUI::textColor());
    const QString heading = pageCssColour(GameUI::adviceNameColor());
    const QString subheading = pageCssColour(GameUI::labelColor());
    const QString link = pageCssColour(GameUI::responseHilightColor());
    const double gap = GameUI::paragraphGap();
    QString css;
    css += QStringLiteral("body { %1 color: %2; }\n").arg(fontDeclarations(body), text);
    // With no top margin, the space between two paragraphs is the bottom gap alone.
    css += QStringLiteral("p, li { margin-top: 0px; margin-bottom: %1; line-height: 125%; }\n").arg(pagePixels(gap));
    css += QStringLiteral("h1 { %1 color: %2; margin-top: %3; margin-bottom: %4; }\n")
               .arg(fontDeclarations(pageHeadingFont(size, 1.55)), heading, pagePixels(size * 0.3),
                    pagePixels(size * 0.6));
    css += QStringLiteral("h2 { %1 color: %2; margin-top: %3; margin-bottom: %4; }\n")
               .arg(fontDeclarations(pageHeadingFont(size, 1.25)), heading, pagePixels(size * 1.0),
                    pagePixels(size * 0.35));
    css += QStringLiteral("h3 { %1 color: %2; margin-top: %3; margin-bottom: %4; }\n")
               .arg(fontDeclarations(pageHeadingFont(size, 1.1)), subheading, pagePixels(size * 0.6),
                    pagePixels(size * 0.3));
    css += QStringLiteral("b, strong { %1 }\n").arg(fontDeclarations(bold));
    css += QStringLiteral("a { color: %1; text-decoration: none; }\n").arg(link);
    return css;
}

void PageStyle::apply(QTextBrowser* view)
{
    if (!view) return;
    QTextDocument* document = view->document();
    // Qt uses the default style sheet only for HTML set after this call, so a view must be styled
    // before its page is loaded. PlacardBrowser does it in its constructor, ahead of showIn's
    // setHtml.
    document->setDefaultStyleSheet(styleSheet());
    // A page set as plain text does not use the style sheet; it takes its font from here and its
    // colour from the palette.
    document->setDefaultFont(GameUI::descriptionFont());
    QPalette palette = view->palette();
    // The transparent base works together with the unfilled viewport below, so that whatever lies
    // behind the view shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, GameUI::textColor());
    palette.setColor(QPalette::Link, GameUI::responseHilightColor());
    palette.setColor(QPalette::LinkVisited, GameUI::responseHilightColor());
    view->setPalette(palette);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    ScrollBarStyle::apply(view, Qt::Vertical);
}
