// Kept text: words drawn from a kept layout look exactly as the painter draws them (every
// alignment, wrapping, clipping and a scale other than 1); a text drawn again is not laid out
// again; and a change of its text, font, width or flags is laid out anew, never drawn stale. The
// label family draws its plain text through it, pixel for pixel as QLabel does, and keeps its
// measured heights no longer than what they were measured for.
#include "UiHarness.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/KeptText.h"
#include "ui/toolkit/StandardLabel.h"

#include <QLabel>
#include <QStyle>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <functional>

namespace {

// The tests compare images for looks and the counter layoutsMade() for work. Each count is a
// difference between two readings, so the counter's starting value does not matter.
class KeptTextTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Kept layouts are shared by the whole process. One left by an earlier test could answer a
        // drawing here and make a count come out one short.
        KeptText::forgetAll();
    }
};

// Paintings at 1 and at 1.5 times, as the scaling view shows the game on a larger window.
constexpr double kScale = 1.5;
// Large enough for the widest and tallest rectangles below: one at 5, 5 of 190 by 110 ends at 195,
// 115. At 1.5 times the image is 300 by 180.
const QSize kCanvas(200, 120);

// Paints whatever `draw` does on a fresh white image. Both sides of a comparison go through here
// with the same font, pen, format and scale, so a differing pixel can come only from the drawing
// call.
QImage painted(const std::function<void(QPainter&)>& draw, const QFont& font, double scale = kScale)
{
    QImage image((QSizeF(kCanvas) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The scale is put on the painter, so `draw` keeps to unscaled coordinates and fractional
    // positions fall on different device pixels at 1.5 than at 1.
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(QColor(40, 20, 10));
    draw(painter);
    return image;
}

// How many pixels two paintings differ in (all of them when their sizes differ): a count says
// more of a failure than two images.
qsizetype pixelsApart(const QImage& a, const QImage& b)
{
    // The larger pixel count stands for "all of them": 10 by 10 against 12 by 10 gives 120.
    // Returning here also keeps the loop below from reading past the smaller image.
    if (a.size() != b.size()) return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    // The rows are read as 32-bit QRgb values, so both images must first be in one 32-bit format.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qsizetype apart = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // The comparison adds 1 for a pixel that differs in any channel, alpha included, and 0
        // otherwise. There is no tolerance.
        for (int column = 0; column < x.width(); ++column) apart += p[column] != q[column];
    }
    return apart;
}

QFont bodyFont(double size = 15) { return FontBook::fontWithName(GameUI::bodyFontName(), size); }

// The faces the toolkit draws its words in, as the theme names them and as the screens dress
// them (small capitals, letter spacing).
std::vector<std::pair<std::string, QFont>> toolkitFonts()
{
    // Ten plain faces here and four dressed ones below make 14 fonts. The name is only for the
    // trace of a failure.
    std::vector<std::pair<std::string, QFont>> fonts = {
        {"body 15", bodyFont()},
        {"body 21", bodyFont(21)},
        {"bold label", FontBook::fontWithName(GameUI::boldFontName(), 19)},
        {"title", FontBook::fontWithName(GameUI::titleFontName(), 17.5)},
        {"statistic", FontBook::fontWithName(GameUI::statisticFontName(), 16)},
        {"description", GameUI::descriptionFont()},
        {"bold description", GameUI::boldDescriptionFont()},
        {"button", GameUI::buttonFont()},
        {"list", GameUI::listFont()},
        {"italic", GameUI::italicTextFont()},
    };
    // Small capitals draw lower-case letters as reduced capitals, so one word mixes two glyph
    // sizes.
    QFont smallCaps = bodyFont(17);
    smallCaps.setCapitalization(QFont::SmallCaps);
    fonts.emplace_back("body in small capitals", smallCaps);
    QFont spaced = bodyFont(16);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    fonts.emplace_back("letter spacing 1.5 points", spaced);
    QFont percent = FontBook::fontWithName(GameUI::boldFontName(), 15);
    // Percentage spacing grows with each letter: at 112 a letter 10 wide advances 11.2, where the
    // absolute spacing above adds the same 1.5 to each.
    percent.setLetterSpacing(QFont::PercentageSpacing, 112);
    fonts.emplace_back("letter spacing 112%", percent);
    QFont tight = GameUI::descriptionFont();
    // Negative spacing pulls the letters together, and with small capitals on top both changes to
    // the advances act at once.
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    tight.setCapitalization(QFont::SmallCaps);
    fonts.emplace_back("small capitals, tight", tight);
    return fonts;
}

// The rows below fill this by position, so the order of the members matters. `flags` is an int
// because it mixes alignment with text flags, as QPainter::drawText takes them.
struct DrawCase {
    std::string name;
    QRectF rect;
    int flags;
    QString text;
};

const QString kLong = QStringLiteral("The herds are fat and the raiders stay home this season of rains");

// Every way the toolkit draws a text in a rectangle, in `font`: each alignment over one line,
// wrapped words and lines of their own in rectangles at odd and fractional places and sizes (the
// centring falls between pixels), and the texts that trip a copy of the painter's drawing up.
std::vector<DrawCase> drawCases(const QFont& font)
{
    // Four horizontal by three vertical alignments with four texts each give 48 cases, and the
    // list further down adds 28. With 14 fonts and two scales the exactness test compares 76 x 14
    // x 2 = 2128 combinations.
    const std::pair<const char*, int> horizontal[] = {
        {"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"centre", Qt::AlignHCenter}, {"justify", Qt::AlignJustify}};
    const std::pair<const char*, int> vertical[] = {{"top", Qt::AlignTop}, {"vcentre", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
    std::vector<DrawCase> cases;
    for (const auto& [h, hFlag] : horizontal) {
        for (const auto& [v, vFlag] : vertical) {
            const std::string where = std::string(h) + ", " + v;
            cases.push_back({where + ", one line", QRectF(5.5, 3.25, 151.3, 37.7), hFlag | vFlag, QStringLiteral("Ulfa the Weaver")});
            // The width of 117.3 is passed on unrounded: rounding it before wrapping could move a
            // word to another line.
            cases.push_back({where + ", wrapped", QRectF(4.75, 2.5, 117.3, 101.5), hFlag | vFlag | Qt::TextWordWrap, kLong});
            // The text has an empty third line, which must keep its height or "fourth" would move
            // up.
            cases.push_back({where + ", lines", QRectF(3, 3, 173, 105), hFlag | vFlag,
                             QStringLiteral("First line\nsecond, longer line\n\nfourth")});
            // Whole but odd sizes put the middle on a half pixel: 97 wide centres at 48.5 from the
            // left edge, where a different rounding would show.
            cases.push_back({where + ", odd rectangle", QRectF(7, 5, 97, 41), hFlag | vFlag, QStringLiteral("Sacred Time")});
        }
    }
    // Where a text is cut depends on the font, which is why the cases are built anew for each
    // font. The widths 97 and 131 are those of the rectangles the cut texts are drawn in below.
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(kLong, Qt::ElideRight, 97);
    const QString elidedMiddle = metrics.elidedText(kLong, Qt::ElideMiddle, 131);
    const std::vector<DrawCase> more = {
        {"elided, left", QRectF(6, 4, 97, 24), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided},
        {"elided in the middle, centred", QRectF(6.5, 4, 131, 25), Qt::AlignCenter | Qt::TextSingleLine, elidedMiddle},
        {"right, leading spaces", QRectF(5, 5, 121, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("   42")},
        {"right, trailing spaces", QRectF(5, 5, 121, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("42   ")},
        {"centred, spaces both sides", QRectF(5, 5, 121, 30), Qt::AlignCenter, QStringLiteral("  cows  ")},
        {"right, wrapped with spaces", QRectF(5, 5, 97, 110), Qt::AlignRight | Qt::TextWordWrap,
         QStringLiteral("  the herds   are fat  and the raiders   stay home  ")},
        {"right, lines with spaces", QRectF(5, 5, 150, 110), Qt::AlignRight | Qt::AlignBottom, QStringLiteral(" first \nsecond  \n  third")},
        {"right, a single line of lines", QRectF(5, 5, 190, 30), Qt::AlignRight | Qt::TextSingleLine, QStringLiteral("one\ntwo ")},
        {"mnemonic shown", QRectF(5, 5, 190, 40), Qt::AlignLeft | Qt::TextShowMnemonic, QStringLiteral("&Raid")},
        {"mnemonic hidden", QRectF(5, 5, 190, 40), Qt::AlignHCenter | Qt::TextHideMnemonic, QStringLiteral("&Raid the &camp")},
        {"ampersands, no mnemonic", QRectF(5, 5, 190, 40), Qt::AlignLeft, QStringLiteral("Salt && &bread")},
        {"doubled ampersand shown", QRectF(5, 5, 190, 40), Qt::AlignRight | Qt::TextShowMnemonic, QStringLiteral("Salt && bread")},
        {"taller than its rectangle, centred", QRectF(5, 5, 90, 40), Qt::AlignCenter | Qt::TextWordWrap, kLong},
        {"taller than its rectangle, bottom", QRectF(5, 5, 90, 40), Qt::AlignBottom | Qt::TextWordWrap, kLong},
        {"wider than its rectangle, clipped", QRectF(20, 20, 60, 30), Qt::AlignLeft | Qt::AlignVCenter, kLong},
        {"wider, right, clipped", QRectF(20.5, 20, 60, 30), Qt::AlignRight | Qt::AlignVCenter, kLong},
        {"wider, unclipped", QRectF(20, 20, 60, 30), Qt::AlignLeft | Qt::TextDontClip, kLong},
        {"taller, unclipped", QRectF(5, 5, 90, 20), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextDontClip, kLong},
        {"newlines on a single line", QRectF(5, 5, 190, 110), Qt::AlignLeft | Qt::TextSingleLine, QStringLiteral("First line\nsecond")},
        {"wrap anywhere", QRectF(5, 5, 70, 110), Qt::AlignLeft | Qt::TextWrapAnywhere, QStringLiteral("Thunderbirdfeather")},
        {"justified, forced", QRectF(5, 5, 130, 110), Qt::AlignJustify | Qt::TextWordWrap | Qt::TextJustificationForced, kLong},
        {"tabs and returns", QRectF(5, 5, 190, 40), Qt::AlignLeft, QStringLiteral("a\tb\rc")},
        {"tabs expanded", QRectF(5, 5, 190, 40), Qt::AlignLeft | Qt::TextExpandTabs, QStringLiteral("a\tb")},
        {"left to right, forced", QRectF(5, 5, 120, 110), Qt::AlignRight | Qt::TextWordWrap | Qt::TextForceLeftToRight, kLong},
        {"no alignment", QRectF(5, 5, 120, 110), Qt::TextWordWrap, kLong},
        {"empty rectangle", QRectF(5, 5, 0, 0), Qt::AlignLeft, QStringLiteral("nothing shows")},
        {"a negative rectangle", QRectF(50, 50, -20, 30), Qt::AlignLeft, QStringLiteral("nothing shows")},
        {"only spaces, right", QRectF(5, 5, 121, 30), Qt::AlignRight, QStringLiteral("   ")},
    };
    // The special cases follow the regular grid, so one loop in the test covers both.
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

TEST_F(KeptTextTest, DrawsExactlyAsThePainterDoes)
{
    for (const auto& [fontName, font] : toolkitFonts()) {
        for (const DrawCase& c : drawCases(font)) {
            for (const double scale : {1.0, kScale}) {
                SCOPED_TRACE(testing::Message() << c.name << "; " << fontName << "; at " << scale);
                // The painter's own drawText is the reference. The test holds no stored images, so
                // it follows the fonts and the Qt it runs with.
                const QImage expected = painted([&](QPainter& p) { p.drawText(c.rect, c.flags, c.text); }, font, scale);
                // Forgetting here makes the next drawing start with nothing kept, so a layout made
                // for another case or for the other scale cannot take part in it.
                KeptText::forgetAll();
                const QImage kept = painted([&](QPainter& p) { KeptText::drawText(p, c.rect, c.flags, c.text); }, font, scale);
                EXPECT_EQ(pixelsApart(kept, expected), 0);
                // Drawn again, from the kept layout: still the same, and nothing laid out anew.
                const std::uint64_t before = KeptText::layoutsMade();
                // The second drawing is compared with the painter's image and not just with the
                // first, and the counter is read between the two. A text handed to the painter
                // makes no layout either time, so the check holds for it too.
                const QImage again = painted([&](QPainter& p) { KeptText::drawText(p, c.rect, c.flags, c.text); }, font, scale);
                EXPECT_EQ(pixelsApart(again, expected), 0);
                EXPECT_EQ(KeptText::layoutsMade(), before) << "drawn again from its layout";
            }
        }
    }
}

// A text drawn the usual way is drawn from a kept layout; only what the painter must handle
// itself is handed to it.
TEST_F(KeptTextTest, PlainTextIsKeptAndOnlyThePaintersOwnCasesAreHandedOver)
{
    const QFont font = bodyFont();
    // The bool tells whether the text is expected to be drawn from a kept layout (true) or handed
    // to the painter (false).
    const std::vector<std::pair<DrawCase, bool>> cases = {
        {{"wrapped", QRectF(5, 5, 120, 110), Qt::AlignLeft | Qt::TextWordWrap, kLong}, true},
        {{"centred, one line", QRectF(5, 5, 120, 30), Qt::AlignCenter, QStringLiteral("Harvest")}, true},
        {{"an ampersand without mnemonics", QRectF(5, 5, 190, 40), Qt::AlignLeft, QStringLiteral("Salt && bread")}, true},
        {{"mnemonic", QRectF(5, 5, 190, 40), Qt::AlignLeft | Qt::TextShowMnemonic, QStringLiteral("&Raid")}, false},
        {{"empty rectangle", QRectF(5, 5, 0, 0), Qt::AlignLeft, QStringLiteral("nothing")}, false},
    };
    for (const auto& [c, kept] : cases) {
        SCOPED_TRACE(c.name);
        KeptText::forgetAll();
        const std::uint64_t before = KeptText::layoutsMade();
        // The image is dropped because only the counter matters here; the looks of such cases are
        // checked in the test above.
        painted([&](QPainter& p) { KeptText::drawText(p, c.rect, c.flags, c.text); }, font);
        // After forgetAll a kept text must raise the count by exactly one, and a text handed over
        // must leave it alone. Without this, a KeptText that passed everything to the painter
        // would satisfy the test above.
        EXPECT_EQ(KeptText::layoutsMade(), before + (kept ? 1 : 0));
    }
}

// The waste to fear is a layout per drawing; the fault to fear, a stale one.
TEST_F(KeptTextTest, ATextIsLaidOutOnceAndAnewWhenWhatShapesItChanges)
{
    // The defaults are the starting drawing: wrapped text in a rectangle 120 wide. Each row below
    // changes one thing in a fresh State, so a failure points at that one input.
    struct State {
        QString text = kLong;
        QFont font = bodyFont();
        QRectF rect{5, 5, 120, 110};
        int flags = Qt::AlignLeft | Qt::TextWordWrap;
    };
    // Nothing is forgotten between rows, so each row must lead to a state that no earlier row
    // drew. Otherwise its layout could already be kept and the count would not rise.
    const std::vector<std::pair<const char*, std::function<void(State&)>>> changes = {
        {"text", [](State& s) { s.text = QStringLiteral("Wide fields under a grey sky and the long road home"); }},
        {"font size", [](State& s) { s.font.setPointSizeF(s.font.pointSizeF() + 2); }},
        {"font weight", [](State& s) { s.font.setBold(true); }},
        {"font family", [](State& s) { s.font = GameUI::descriptionFont(); }},
        {"letter spacing", [](State& s) { s.font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); }},
        {"wrapped width", [](State& s) { s.rect.setWidth(80); }},
        {"no wrapping", [](State& s) { s.flags = Qt::AlignLeft; }},
        {"single line", [](State& s) { s.flags = Qt::AlignLeft | Qt::TextSingleLine; }},
        {"wrapping anywhere", [](State& s) { s.flags = Qt::AlignLeft | Qt::TextWrapAnywhere; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        State state;
        // Captures `state` by reference, so the same call draws the changed state once `change`
        // has run.
        const auto keptDrawing = [&] {
            return painted([&](QPainter& p) { KeptText::drawText(p, state.rect, state.flags, state.text); }, state.font);
        };
        keptDrawing();
        // Read after the first drawing, because the starting state may still be kept from the row
        // before. Whether that drawing made a layout is therefore not tested here.
        const std::uint64_t first = KeptText::layoutsMade();
        keptDrawing();
        keptDrawing();
        EXPECT_EQ(KeptText::layoutsMade(), first) << "drawn again from its layout";

        change(state);
        const QImage drawn = keptDrawing();
        // Exactly one more: the same count would mean the old layout was used for the changed
        // text, and a higher one that the drawing laid it out twice.
        EXPECT_EQ(KeptText::layoutsMade(), first + 1) << "laid out anew after the change";
        // The count alone would not show a layout made from the wrong values, so the image is also
        // held against the painter's.
        EXPECT_EQ(drawn, painted([&](QPainter& p) { p.drawText(state.rect, state.flags, state.text); }, state.font));
    }

    // What only places the lines (alignment, the rectangle's place and height, an unwrapped
    // text's width, the pen) lays nothing out again.
    State state;
    // Wrapping has to be off for this part: a wrapped text's width decides its line breaks, so the
    // change from 120 to 150 below would need a new layout.
    state.flags = Qt::AlignLeft;
    painted([&](QPainter& p) { KeptText::drawText(p, state.rect, state.flags, state.text); }, state.font);
    const std::uint64_t before = KeptText::layoutsMade();
    painted([&](QPainter& p) {
        // Replaces the pen that painted() set. If a layout were kept by colour, this line alone
        // would bring a second one.
        p.setPen(Qt::red);
        // Place, width, height and alignment all change in one drawing, so a failure tells that
        // one of them caused a layout but not which.
        KeptText::drawText(p, QRectF(30, 40, 150, 20), Qt::AlignRight | Qt::AlignBottom, state.text);
    }, state.font);
    EXPECT_EQ(KeptText::layoutsMade(), before);
}

TEST_F(KeptTextTest, AnAttributedTextIsLaidOutOnceForMeasuringAndDrawing)
{
    AttributedString text(QStringLiteral("Tall oak by the river"));
    TextAttributes red;
    red.color = QColor(Qt::red);
    // Colours "Tall", the four characters from 0.
    text.addAttributes(red, 0, 4);
    const QFont font = bodyFont();
    // Measuring comes first and makes the layout. The count is read after it, so the drawing and
    // the second measuring must both reuse it, which needs the same font, colour and width of 90
    // in each call.
    KeptText::size(text, font, Qt::black, 90);
    const std::uint64_t first = KeptText::layoutsMade();
    painted([&](QPainter& p) { KeptText::draw(text, p, QPointF(3, 4), font, Qt::black, 90); }, font);
    KeptText::size(text, font, Qt::black, 90);
    EXPECT_EQ(KeptText::layoutsMade(), first);

    // A change of any run's attributes is a new text.
    AttributedString blue = text;
    TextAttributes blueRun;
    blueRun.color = QColor(Qt::blue);
    blue.addAttributes(blueRun, 5, 3);
    const QImage drawn = painted([&](QPainter& p) { KeptText::draw(blue, p, QPointF(3, 4), font, Qt::black, 90); }, font);
    EXPECT_EQ(KeptText::layoutsMade(), first + 1);
    // AttributedString's own draw is the reference here, as drawText is for plain text.
    EXPECT_EQ(drawn, painted([&](QPainter& p) { blue.draw(&p, QPointF(3, 4), font, Qt::black, 90); }, font));
}

// A label of the family and a QLabel alike in all but class, painted at a scale.
QImage renderedAtScale(QWidget& label, double scale = kScale, const std::function<void(QPainter&)>& under = {})
{
    // The size is rounded to whole pixels: a label of 91 by 25 at 1.5 is 136.5 by 37.5 and becomes
    // 137 by 38. Both labels of a pair have the same size, so their images match in size too.
    QImage image((QSizeF(label.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 220, 200));
    QPainter painter(&image);
    painter.scale(scale, scale);
    // What belongs beneath the label is painted before it, and its font and pen are put back so
    // that they cannot reach the label's own painting.
    if (under) {
        painter.save();
        under(painter);
        painter.restore();
    }
    // DrawChildren alone leaves out the window background, so the fill above stays visible behind
    // the words and glyph edges blend with the same colour in both images.
    label.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Copies what the cases below vary or the label classes set for themselves. Margin, indent and
// frame are not copied, so a case that sets one of them on the label needs it added here.
void makeAlike(const StandardLabel& from, QLabel& to)
{
    to.setFont(from.font());
    to.setPalette(from.palette());
    to.setForegroundRole(from.foregroundRole());
    to.setAttribute(Qt::WA_TranslucentBackground);
    to.setAlignment(from.alignment());
    to.setWordWrap(from.wordWrap());
    // Left to itself QLabel guesses whether a text is rich text; fixed to plain, it draws the
    // characters as they stand.
    to.setTextFormat(Qt::PlainText);
    to.setContentsMargins(from.contentsMargins());
    to.setEnabled(from.isEnabled());
    to.setText(from.text());
    to.resize(from.size());
}

TEST_F(KeptTextTest, TheLabelFamilyDrawsAndMeasuresPlainTextAsQLabelDoesAndLaysItOutOnce)
{
    // Each row makes its own label because widgets cannot be copied. `dress` may be left out and
    // is then an empty function, which the loop tests before calling.
    struct LabelCase {
        const char* name;
        std::function<std::unique_ptr<StandardLabel>()> make;
        Qt::Alignment alignment;
        bool wrap;
        QSize size;
        QString text;
        std::function<void(StandardLabel&)> dress = {};
    };
    const std::vector<LabelCase> cases = {
        {"standard, left", [] { return std::make_unique<StandardLabel>(); }, Qt::AlignLeft | Qt::AlignVCenter, false,
         QSize(180, 30), QStringLiteral("Ulfa the Weaver")},
        {"caption, centred", [] { return std::make_unique<CaptionLabel>(); }, Qt::AlignCenter, false, QSize(150, 41),
         QStringLiteral("Sacred Time")},
        {"small value, right", [] { return std::make_unique<SmallValue>(); }, Qt::AlignRight | Qt::AlignVCenter, false,
         QSize(91, 25), QStringLiteral("1,250")},
        {"value, right, leading spaces", [] { return std::make_unique<StandardValue>(); }, Qt::AlignRight | Qt::AlignVCenter,
         false, QSize(91, 25), QStringLiteral("   17")},
        {"value, right, trailing spaces", [] { return std::make_unique<StandardValue>(); }, Qt::AlignRight | Qt::AlignBottom,
         false, QSize(91, 33), QStringLiteral("17   ")},
        {"help, wrapped", [] { return std::make_unique<HelpLabel>(); }, Qt::AlignLeft | Qt::AlignTop, true, QSize(140, 120),
         kLong},
        {"help, wrapped, right", [] { return std::make_unique<HelpLabel>(); }, Qt::AlignRight | Qt::AlignVCenter, true,
         QSize(141, 121), QStringLiteral("  the herds   are fat  and the raiders   stay home  ")},
        {"very small, wrapped and cut", [] { return std::make_unique<VerySmallLabel>(); }, Qt::AlignCenter, true,
         QSize(80, 30), kLong},
        {"dashboard, lines", [] { return std::make_unique<DashboardLabel>(); }, Qt::AlignHCenter | Qt::AlignBottom, false,
         QSize(163, 77), QStringLiteral("Winter\nyear 1203\n")},
        {"small capitals", [] { return std::make_unique<SmallCapsLabel>(); }, Qt::AlignCenter, false, QSize(171, 31),
         QStringLiteral("Council of the Clan")},
        {"small capitals, very small, wrapped", [] { return std::make_unique<SmallCapsVerySmallLabel>(); },
         Qt::AlignLeft | Qt::AlignTop, true, QSize(97, 71), QStringLiteral("Those who speak for the clan")},
        {"intro, ampersand", [] { return std::make_unique<IntroLabel>(); }, Qt::AlignLeft | Qt::AlignVCenter, false,
         QSize(180, 30), QStringLiteral("Salt & bread && ale")},
        {"with contents margins", [] { return std::make_unique<SmallLabel>(); }, Qt::AlignRight | Qt::AlignTop, true,
         QSize(121, 61), kLong, [](StandardLabel& l) { l.setContentsMargins(3, 5, 7, 2); }},
        {"disabled", [] { return std::make_unique<CaptionLabel>(); }, Qt::AlignCenter, false, QSize(150, 40),
         QStringLiteral("Sacred Time"), [](StandardLabel& l) { l.setEnabled(false); }},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<StandardLabel> label = c.make();
        label->setAlignment(c.alignment);
        label->setWordWrap(c.wrap);
        if (c.dress) c.dress(*label);
        label->setText(c.text);
        label->resize(c.size);
        QLabel plain;
        // Comes after the label has its alignment, text, size and dressing, since the plain label
        // copies them once and does not follow later changes.
        makeAlike(*label, plain);

        // Its measures are QLabel's.
        EXPECT_EQ(label->sizeHint(), plain.sizeHint());
        EXPECT_EQ(label->minimumSizeHint(), plain.minimumSizeHint());
        EXPECT_EQ(label->hasHeightForWidth(), plain.hasHeightForWidth());
        // The row's own width is joined by a narrow and a wide one, so wrapped text is measured at
        // several different line breaks.
        for (const int width : {c.size.width(), 61, 203}) EXPECT_EQ(label->heightForWidth(width), plain.heightForWidth(width)) << width;

        for (const double scale : {1.0, kScale}) {
            SCOPED_TRACE(testing::Message() << "at " << scale);
            // The pass at the first scale leaves its shadow on the label, so it is taken off again
            // before the plain comparison.
            label->setShadowColor(QColor());
            const QImage drawn = renderedAtScale(*label, scale);
            EXPECT_EQ(pixelsApart(drawn, renderedAtScale(plain, scale)), 0);
            // Read after the first painting, so that any layout this painting needed is already
            // counted.
            const std::uint64_t first = KeptText::layoutsMade();
            EXPECT_EQ(pixelsApart(renderedAtScale(*label, scale), drawn), 0);
            EXPECT_EQ(KeptText::layoutsMade(), first) << "painted again from its layout";

            // With a shadow: the words as the painter draws them, a point down and right, under
            // the label's own; the shadow and the words share one layout.
            const QColor shadow(0, 0, 0, 120);
            label->setShadowColor(shadow);
            // Builds the expected shadow with the painter alone, to go beneath the QLabel. The
            // label's own shadow is thus compared with drawing that does not pass through
            // KeptText.
            const auto shadowUnder = [&](QPainter& p) {
                p.setFont(label->font());
                p.setPen(shadow);
                const int wrap = c.wrap ? int(Qt::TextWordWrap) : 0;
                // The shadow starts from the contents rectangle: with margins 3, 5, 7, 2 a label
                // of 121 by 61 has 111 by 54 at 3, 5, and the shadow's lies at 4, 6. The step of
                // one is in label units, so it covers 1.5 pixels at 1.5 times.
                p.drawText(label->contentsRect().translated(1, 1), int(QStyle::visualAlignment(label->layoutDirection(), c.alignment)) | wrap,
                           c.text);
            };
            const QImage shaded = renderedAtScale(*label, scale);
            EXPECT_EQ(pixelsApart(shaded, renderedAtScale(plain, scale, shadowUnder)), 0);
            // (A disabled label's words are QLabel's own, dithered or etched as its style says.)
            if (label->isEnabled()) {
                // Still the count from before the shadow was set: neither the second colour nor
                // the shifted place may cost a layout.
                EXPECT_EQ(KeptText::layoutsMade(), first) << "the shadow drawn from the words' layout";
            }
        }
        label->setShadowColor(QColor());
        // The case's name becomes the file's: "help, wrapped, right" is saved as
        // "kept-text-help-wrapped-right".
        SaveScreenshot(label.get(), QStringLiteral("kept-text-%1").arg(QString::fromLatin1(c.name).replace(' ', '-').remove(',')));
    }
}

// The sizes a label keeps for its plain text (shared by labels alike) go with all they depend
// on: each answer is QLabel's own for the label as it is now.
TEST_F(KeptTextTest, AKeptMeasureIsAskedAgainWhenTheLabelChanges)
{
    // Each change takes a QLabel, so the very same function can be applied to a StandardLabel and
    // to the QLabel it is compared with. "nothing" checks that an unchanged label still answers
    // rightly.
    const std::vector<std::pair<const char*, std::function<void(QLabel&)>>> changes = {
        {"nothing", [](QLabel&) {}},
        {"text", [](QLabel& l) { l.setText(QStringLiteral("A short one")); }},
        {"font", [](QLabel& l) {
             // The new size is relative to the label's present font, so the outcome depends on
             // what the label had before; this matters for the QLabel below.
             QFont f = l.font();
             f.setPointSizeF(f.pointSizeF() * 1.6);
             l.setFont(f);
         }},
        {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
        {"alignment", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"margin", [](QLabel& l) { l.setMargin(9); }},
        {"indent", [](QLabel& l) { l.setIndent(14); }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(3, 8, 3, 8); }},
        {"frame", [](QLabel& l) {
             // A frame without a shape has no width, so the shape is needed for the line width to
             // take room from the text.
             l.setFrameShape(QFrame::Box);
             l.setLineWidth(4);
         }},
        {"minimum width", [](QLabel& l) { l.setMinimumWidth(150); }},
        {"maximum width", [](QLabel& l) { l.setMaximumWidth(90); }},
    };
    const auto prepare = [](QLabel& l) {
        l.setWordWrap(true);
        l.setText(kLong);
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        StandardLabel used;
        prepare(used);
        // These answers are thrown away. They are asked so that sizes for the unchanged label are
        // already kept when the change comes and could wrongly be given again.
        used.sizeHint();
        used.minimumSizeHint();
        used.heightForWidth(120);
        change(used);
        // This label is asked nothing before the change, so it has no older answer to fall back
        // on.
        QLabel truth;
        truth.setFont(used.font());
        prepare(truth);
        change(truth);
        // Set a second time because the "font" change multiplies: from 10 points the used label
        // goes to 16, and this one starts at 16 and would end at 25.6. Taking the used label's
        // font again brings it back to 16.
        truth.setFont(used.font());
        EXPECT_EQ(used.sizeHint(), truth.sizeHint());
        EXPECT_EQ(used.minimumSizeHint(), truth.minimumSizeHint());
        // 120 was already asked before the change, so an old answer would show there; 60 and 200
        // are asked for the first time.
        for (int width : {120, 60, 200}) EXPECT_EQ(used.heightForWidth(width), truth.heightForWidth(width)) << width;
        // Another label alike is answered the same, from what was kept.
        const std::uint64_t asked = StandardLabel::plainMeasuresAsked();
        StandardLabel alike;
        prepare(alike);
        change(alike);
        EXPECT_EQ(alike.sizeHint(), truth.sizeHint());
        EXPECT_EQ(alike.minimumSizeHint(), truth.minimumSizeHint());
        // Asks only for 120, a width the used label was asked for after its change. A width it was
        // never asked for would have no kept answer to share.
        EXPECT_EQ(alike.heightForWidth(120), truth.heightForWidth(120));
        EXPECT_EQ(StandardLabel::plainMeasuresAsked(), asked) << "measured once for labels alike";
    }
}

}  // namespace
