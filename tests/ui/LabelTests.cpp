// The label family: each class's font size by screen height and its colour, plain text never
// read as markup, small-capital runs with the first-letter kerning, paragraph breaks that limit
// blank lines, what those do to a label's size, and an attributed text laid out anew when it or
// its font, colour or width changes.
#include "UiHarness.h"

#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/NSAttributedString+Corvel.h"
#include "ui/toolkit/StandardLabel.h"

#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <memory>

namespace {
using namespace NSAttributedStringCorvel;

// Holds no state of its own: useScreen changes the profile that the whole program reads, so a test
// calls it before it makes the labels that should follow that screen, and again when it moves to
// another screen.
class LabelTest : public UiTest {
protected:
    // A device whose shorter side is `height` points.
    void useScreen(double height, DeviceIdiom idiom)
    {
        // Starts from the full profile of a layout and replaces only the size, so whatever else
        // the profile holds stays that of a tablet or phone. The width is 1.4 times the height,
        // which keeps the height the shorter side: 375 gives 525 by 375. The profile is edited as
        // a local value, so it has to be set as current last.
        DeviceProfile p = DeviceProfile::profile(idiom == DeviceIdiom::Pad ? DeviceLayout::Tablet : DeviceLayout::Phone);
        p.screenSize = QSizeF(height * 1.4, height);
        DeviceProfile::setCurrentProfile(p);
    }
};

// A table row holds a factory rather than a finished label, because a label built along with the
// table would exist before the row's screen was chosen. The name serves only the failure messages.
struct LabelClass {
    const char* name;
    std::function<std::unique_ptr<StandardLabel>()> make;
};

// T can't be deduced and must be named at the call. It has to derive from StandardLabel, since the
// lambda's std::unique_ptr<T> is converted to a pointer to that base.
template <class T>
LabelClass labelClass(const char* name)
{
    return {name, [] { return std::make_unique<T>(); }};
}

TEST_F(LabelTest, FontSizesFollowTheScreenHeight)
{
    struct Case {
        LabelClass label;
        DeviceIdiom idiom;
        double height;
        double size;  // of the label's font, in points
    };
    // The constant is widened to double before multiplying, so the expected sizes carry the same
    // single-precision rounding as the factor itself: 18 * f is a shade over 24.
    const double f = double(kSmallCapsFactor);
    const Case cases[] = {
        {labelClass<StandardLabel>("Standard"), DeviceIdiom::Phone, 320, 17},
        {labelClass<StandardLabel>("Standard"), DeviceIdiom::Phone, 375, 18},
        {labelClass<StandardLabel>("Standard"), DeviceIdiom::Phone, 414, 19},
        {labelClass<StandardLabel>("Standard"), DeviceIdiom::Pad, 768, 21},
        {labelClass<StandardLabel>("Standard"), DeviceIdiom::Pad, 1024, 21},
        {labelClass<CaptionLabel>("Caption"), DeviceIdiom::Phone, 375, 18},
        {labelClass<DashboardLabel>("Dashboard"), DeviceIdiom::Pad, 768, 16},
        {labelClass<DashboardLabel>("Dashboard"), DeviceIdiom::Phone, 414, 15},
        // The small labels' fonts are fixed by the layout, whatever their size table says.
        {labelClass<SmallLabel>("Small"), DeviceIdiom::Pad, 768, 18},
        {labelClass<SmallLabel>("Small"), DeviceIdiom::Pad, 1024, 18},
        {labelClass<SmallLabel>("Small"), DeviceIdiom::Phone, 414, 15},
        {labelClass<VerySmallLabel>("VerySmall"), DeviceIdiom::Pad, 768, 16},
        {labelClass<VerySmallLabel>("VerySmall"), DeviceIdiom::Phone, 375, 13},
        {labelClass<SmallCapsLabel>("SmallCaps"), DeviceIdiom::Pad, 768, 21 * f},
        {labelClass<SmallCapsLabel>("SmallCaps"), DeviceIdiom::Phone, 375, 18 * f},
        {labelClass<SmallCapsSmallLabel>("SmallCapsSmall"), DeviceIdiom::Pad, 768, 18 * f},
        {labelClass<SmallCapsSmallLabel>("SmallCapsSmall"), DeviceIdiom::Phone, 320, 15 * f},
        {labelClass<SmallCapsVerySmallLabel>("SmallCapsVerySmall"), DeviceIdiom::Phone, 390, 14 * f},
        {labelClass<HelpLabel>("Help"), DeviceIdiom::Pad, 768, 18},              // the description font
        {labelClass<SmallCapsHelpLabel>("SmallCapsHelp"), DeviceIdiom::Pad, 768, 17},  // bold description
        {labelClass<StandardValue>("StandardValue"), DeviceIdiom::Phone, 414, 19},
        {labelClass<BoldValue>("BoldValue"), DeviceIdiom::Pad, 768, 21},
        {labelClass<SmallValue>("SmallValue"), DeviceIdiom::Phone, 375, 15},
    };
    for (const Case& c : cases) {
        // The screen has to be set before make() runs, as the label takes its font from the
        // profile current at that time.
        useScreen(c.height, c.idiom);
        const auto label = c.label.make();
        EXPECT_NEAR(FontBook::pointsOf(label->font()), c.size, 1e-5) << c.label.name << " at " << c.height;
    }
    // The single-precision factor: 21 x 4/3 is a shade over 28.
    useScreen(768, DeviceIdiom::Pad);
    // The strict comparison is the one that tells the two precisions apart: 28 exactly is only
    // 0.0000008 from the value in the next check, inside its tolerance of 0.000001.
    EXPECT_GT(SmallCapsLabel().labelFontSize(), 28.0);
    EXPECT_NEAR(SmallCapsLabel().labelFontSize(), 28.0000008, 1e-6);
}

TEST_F(LabelTest, EachClassHasItsFontFaceAndColour)
{
    struct Case {
        LabelClass label;
        // Kept as a function, so the colour is asked for when the label is compared and not when
        // the table is built.
        QColor (*colour)();
        QString fontName;
    };
    const Case cases[] = {
        {labelClass<StandardLabel>("Standard"), &GameUI::textColor, GameUI::bodyFontName()},
        {labelClass<CaptionLabel>("Caption"), &GameUI::textColor, GameUI::boldFontName()},
        {labelClass<IntroLabel>("Intro"), &GameUI::introTextColor, GameUI::bodyFontName()},
        {labelClass<SmallCapsLabel>("SmallCaps"), &GameUI::textColor, GameUI::titleFontName()},
        {labelClass<HelpLabel>("Help"), &GameUI::helpTextColor, GameUI::fontName(QStringLiteral("description"))},
        {labelClass<SmallCapsHelpLabel>("SmallCapsHelp"), &GameUI::helpTextColor,
         GameUI::fontName(QStringLiteral("descriptionBold"))},
        {labelClass<StandardValue>("StandardValue"), &GameUI::valueColor, GameUI::bodyFontName()},
        {labelClass<BoldValue>("BoldValue"), &GameUI::valueColor, GameUI::boldFontName()},
        {labelClass<SmallValue>("SmallValue"), &GameUI::valueColor, GameUI::bodyFontName()},
    };
    for (const Case& c : cases) {
        const auto label = c.label.make();
        EXPECT_EQ(label->textColor(), c.colour()) << c.label.name;
        // The size of 10 is arbitrary. Only boldness, capitalisation and families are compared
        // below, so a label of another size still matches; sizes have their own test.
        const QFont expected = FontBook::fontWithName(c.fontName, 10);
        EXPECT_EQ(label->font().bold(), expected.bold()) << c.label.name;
        EXPECT_EQ(label->font().capitalization(), expected.capitalization()) << c.label.name;
        EXPECT_EQ(label->font().families(), expected.families()) << c.label.name;
        EXPECT_FALSE(label->autoFillBackground()) << c.label.name;
    }
}

TEST_F(LabelTest, GameTextIsNeverReadAsMarkup)
{
    StandardLabel label;
    // Both kinds of angle bracket matter here: a placeholder that merely looks like a tag, and a
    // real bold tag that QLabel's automatic format detection could take for rich text and hide.
    label.setText(QStringLiteral("<He/She> leads <b>the</b> raid"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QStringLiteral("<He/She> leads <b>the</b> raid"));
    EXPECT_FALSE(label.attributedText().has_value());

    // Attributed text gives way to plain text set through any label setter.
    label.setAttributedText(AttributedString(QStringLiteral("Ulfa")));
    EXPECT_TRUE(label.attributedText().has_value());
    ClanAccessibility::setToInt32(&label, 12);
    EXPECT_EQ(label.text(), QStringLiteral("12"));
    EXPECT_FALSE(label.attributedText().has_value());
    // Naming QLabel's own version gives the plain measure to compare with. A size still taken from
    // the attributed "Ulfa" after the switch to "12" would differ from it.
    EXPECT_EQ(label.sizeHint(), label.QLabel::sizeHint());
}

// --- Small capitals -----------------------------------------------------------------------------

struct RunView {
    QString text;
    double points;
    double kern;
};

// A run without a font reports -1 points, which no expected size equals, so a missing font fails
// the comparison. A run without kerning reports 0, so absent and zero kerning count as the same.
std::vector<RunView> runsOf(const AttributedString& s)
{
    std::vector<RunView> out;
    for (const auto& run : s.runs())
        out.push_back({run.text, run.attributes.font ? FontBook::pointsOf(*run.attributes.font) : -1,
                       run.attributes.kern.value_or(0)});
    return out;
}

// The assertion on the count leaves only this helper, not the calling test, and keeps the loop
// from indexing past the shorter list. The calls after it in the test still run.
void expectRuns(const AttributedString& s, const std::vector<RunView>& expected, const char* what)
{
    const auto runs = runsOf(s);
    ASSERT_EQ(runs.size(), expected.size()) << what;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i].text) << what << " run " << i;
        EXPECT_NEAR(runs[i].points, expected[i].points, 1e-4) << what << " run " << i;
        EXPECT_NEAR(runs[i].kern, expected[i].kern, 1e-9) << what << " run " << i;
    }
}

TEST_F(LabelTest, SmallCapitalsRunsAndKerning)
{
    // About 16 points: the size of the real capitals when the small ones are 12.
    const double big = 12 * double(kSmallCapsFactor);
    const QString razor = QStringLiteral("RazorKeen");
    // Runs change where lower case begins or ends, so the space joins the capital after it as "
    // O". Only the text's first letter is kerned, here by -12 / 8 = -1.5 for "Ta"; the O that
    // opens the second word gets none.
    expectRuns(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("Tall Oak"), razor, 12),
               {{"T", big, -1.5}, {"ALL", 12, 0}, {" O", big, 0}, {"AK", 12, 0}}, "Tall Oak");
    // The same text and size in another font give the same runs without the kerning, which
    // therefore depends on the font name.
    expectRuns(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("Tall Oak"), GameUI::titleFontName(), 12),
               {{"T", big, 0}, {"ALL", 12, 0}, {" O", big, 0}, {"AK", 12, 0}}, "Tall Oak, another font");
    expectRuns(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("oak"), razor, 12), {{"OAK", 12, 0}},
               "lower case only");
    expectRuns(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("OAK 7!"), razor, 12), {{"OAK 7!", big, 0}},
               "no lower case");
    // This variant is given the capitals' size and works back to the small one: 16 / (4/3) = 12.
    // The kerning follows the small size, -12 / 6 = -2 for "Va".
    expectRuns(smallCapsAttributedStringWithTextNameSize(QStringLiteral("Va"), razor, 16),
               {{"V", 16, -2}, {"A", 12, 0}}, "by the capitals' size");
    EXPECT_TRUE(smallCapsAttributedStringWithTextNameSmallSize(QString(), razor, 12).isEmpty());

    struct Pair {
        const char* text;
        double divisor;  // 0: no kerning
    };
    // The pair is matched by case, on the text before it is turned into capitals: "Ta" is kerned,
    // while "TA" and "pa" are not. A single letter has no pair and gets 0.
    for (const Pair& p : {Pair{"Pa", 12}, Pair{"Ta", 8}, Pair{"Tu", 11}, Pair{"Va", 6}, Pair{"Ve", 12}, Pair{"Ya", 6},
                          Pair{"Yo", 0}, Pair{"pa", 0}, Pair{"P", 0}, Pair{"TA", 0}}) {
        const double expected = p.divisor ? -12 / p.divisor : 0;
        EXPECT_DOUBLE_EQ(smallCapsFirstLetterKerning(QString::fromLatin1(p.text), razor, 12), expected) << p.text;
    }

    TextAttributes red;
    red.color = QColor(Qt::red);
    const AttributedString coloured = smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("Tu ok"), razor, 12, red);
    // Checked character by character, so that the large run, the small run and the space between
    // the words must each keep the colour passed in.
    for (int i = 0; i < coloured.length(); ++i) EXPECT_EQ(coloured.attributesAt(i).color, QColor(Qt::red)) << i;
    EXPECT_TRUE(smallCapsAttributedStringWithTextNameSmallSize(QString(), razor, 12, red).isEmpty());
}

TEST_F(LabelTest, ParagraphBreaksLimitTheBlankLines)
{
    struct Case {
        const char* text;
        std::vector<int> styled;
    };
    // Line feeds are taken in pairs from the left and the second of each pair is styled. In
    // "a\n\n\nb" they stand at 1, 2 and 3: the pair 1-2 styles 2, and 3 is left over. Four of them
    // make two pairs and style 2 and 4, while a single one styles nothing.
    const Case cases[] = {
        {"a\n\n\nb", {2}}, {"a\n\nb\n\nc", {2, 5}}, {"a\n\n\n\nb", {2, 4}}, {"a\nb", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        const AttributedString s = paragraphBreakAttributedStringWithText(QString::fromLatin1(c.text), 6);
        EXPECT_EQ(s.string(), QString::fromLatin1(c.text));
        std::vector<int> styled;
        for (int i = 0; i < s.length(); ++i) {
            const TextAttributes& a = s.attributesAt(i);
            if (a.maximumLineHeight) {
                EXPECT_EQ(*a.maximumLineHeight, 6);
                // The limit must come alone, so that font, colour and kerning are still left to
                // whatever else sets them.
                EXPECT_FALSE(a.font || a.color || a.kern);
                styled.push_back(i);
            }
        }
        EXPECT_EQ(styled, c.styled) << c.text;
    }

    // Drawn, the blank line between two paragraphs is no taller than the limit.
    const QFont font = GameUI::textFont();
    const QString text = QStringLiteral("First paragraph.\n\nSecond paragraph.");
    const double plain = AttributedString(text).size(font).height();
    const double limited = paragraphBreakAttributedStringWithText(text, 6).size(font).height();
    const auto document = paragraphBreakAttributedStringWithText(text, 6).makeDocument(font, Qt::black);
    // Each line feed starts a new block, so the blank line is block 1 between the two paragraphs.
    // Block 0 must keep normal line spacing, or the text itself would be squeezed to 6.
    ASSERT_EQ(document->blockCount(), 3);
    EXPECT_EQ(document->findBlockByNumber(1).blockFormat().lineHeight(), 6);
    EXPECT_EQ(document->findBlockByNumber(0).blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
    EXPECT_LT(limited, plain);
}

TEST_F(LabelTest, SmallCapsHelpLabelsDrawEveryTextInSmallCapitals)
{
    SmallCapsHelpLabel label;
    label.setText(QStringLiteral("Sacred time"));
    ASSERT_TRUE(label.attributedText().has_value());
    EXPECT_EQ(label.attributedText()->string(), QStringLiteral("SACRED TIME"));
    EXPECT_EQ(label.text(), QStringLiteral("SACRED TIME"));
    const auto runs = label.attributedText()->runs();
    // The four runs are "S", "ACRED", the space and "TIME". For this class labelFontSize is the
    // size of the small capitals, in run 1, and the first letter in run 0 is larger by the factor.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_NEAR(FontBook::pointsOf(*runs[1].attributes.font), label.labelFontSize(), 1e-6);
    EXPECT_NEAR(FontBook::pointsOf(*runs[0].attributes.font), label.labelFontSize() * double(kSmallCapsFactor), 1e-4);
}

TEST_F(LabelTest, LabelSizesGrowWithTheirFontAndText)
{
    useScreen(768, DeviceIdiom::Pad);
    StandardLabel tablet;
    tablet.setText(QStringLiteral("Ulfa the Weaver"));
    // The screen changes while the tablet label is alive. Its size is read only afterwards, so the
    // comparison also needs that label to have kept the font it was made with.
    useScreen(320, DeviceIdiom::Phone);
    StandardLabel phone;
    phone.setText(QStringLiteral("Ulfa the Weaver"));
    EXPECT_GT(tablet.sizeHint().width(), phone.sizeHint().width());
    EXPECT_GT(tablet.sizeHint().height(), phone.sizeHint().height());

    // An attributed text is measured as drawn: small capitals are narrower than the capitals.
    SmallCapsLabel caps;
    caps.setAttributedText(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("Tall Oak"),
                                                                          GameUI::titleFontName(), 12));
    // Both labels hold the same letters, "TALL OAK", but here they form one run at the large size.
    // The widths therefore differ, while the heights agree, because each line contains at least
    // one large capital.
    SmallCapsLabel allCaps;
    allCaps.setAttributedText(smallCapsAttributedStringWithTextNameSmallSize(QStringLiteral("TALL OAK"),
                                                                             GameUI::titleFontName(), 12));
    EXPECT_GT(caps.sizeHint().width(), 0);
    EXPECT_LT(caps.sizeHint().width(), allCaps.sizeHint().width());
    EXPECT_EQ(caps.sizeHint().height(), allCaps.sizeHint().height());
}

// A label lays its attributed text out once and draws and measures it from that layout: each
// change of its text, font, colour, shadow or width shows as it does on a label given all of it
// before it first drew.
TEST_F(LabelTest, AnAttributedTextIsLaidOutAnewWhenItsTextFontColourOrWidthChanges)
{
    // Only the first four characters are red, the whole of "Tall" or "Wide". The rest takes the
    // label's own colour, so the later colour step has something to change.
    const auto attributed = [](const QString& text) {
        AttributedString a(text);
        TextAttributes red;
        red.color = QColor(Qt::red);
        a.addAttributes(red, 0, 4);
        return a;
    };
    // The steps build on each other and their order counts: the first turns on wrapping at a width
    // of 160, without which the narrower step would not break the lines anew, and the font step
    // multiplies whatever size the label has by then.
    const std::vector<std::pair<const char*, std::function<void(StandardLabel&)>>> steps = {
        {"first text", [&](StandardLabel& l) {
             l.setWordWrap(true);
             l.resize(160, 120);
             l.setAttributedText(attributed(QStringLiteral("Tall oak by the long river road")));
         }},
        {"new text", [&](StandardLabel& l) { l.setAttributedText(attributed(QStringLiteral("Wide fields under a grey sky"))); }},
        {"larger font", [](StandardLabel& l) {
             QFont f = l.font();
             f.setPointSizeF(f.pointSizeF() * 1.5);
             l.setFont(f);
         }},
        {"colour", [](StandardLabel& l) { l.setTextColor(Qt::blue); }},
        {"shadow", [](StandardLabel& l) { l.setShadowColor(Qt::darkGreen); }},
        {"narrower", [](StandardLabel& l) { l.resize(90, 160); }},
        {"shadow colour", [](StandardLabel& l) { l.setShadowColor(Qt::magenta); }},
    };
    StandardLabel used;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].first);
        steps[i].second(used);
        StandardLabel fresh;
        // The fresh label gets every step up to this one before it is measured or drawn, whereas
        // the used one was measured and drawn after each. A layout kept too long in the used label
        // shows up as a difference between them.
        for (size_t j = 0; j <= i; ++j) steps[j].second(fresh);
        EXPECT_EQ(used.sizeHint(), fresh.sizeHint());
        // A width of 70 is neither label's own width, 160 or later 90. Asking for it before the
        // grab also checks that measuring for another width leaves the drawing as it was.
        EXPECT_EQ(used.heightForWidth(70), fresh.heightForWidth(70));
        const QImage drawn = used.grab().toImage();
        EXPECT_EQ(drawn, fresh.grab().toImage());
        EXPECT_EQ(used.grab().toImage(), drawn) << "drawn again alike";
    }
}

}  // namespace
