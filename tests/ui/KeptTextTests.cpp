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
#include <QPainter>
#include <functional>

namespace {

class KeptTextTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        KeptText::forgetAll();
    }
};

// A painting at 1.5 times, as the scaling view shows the game on a larger window.
constexpr double kScale = 1.5;
const QSize kCanvas(200, 120);

QImage painted(const std::function<void(QPainter&)>& draw, const QFont& font)
{
    QImage image((QSizeF(kCanvas) * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    painter.setFont(font);
    painter.setPen(QColor(40, 20, 10));
    draw(painter);
    return image;
}

QFont bodyFont(double size = 15) { return FontBook::fontWithName(GameUI::bodyFontName(), size); }

struct DrawCase {
    const char* name;
    QRectF rect;
    int flags;
    QString text;
};

const QString kLong = QStringLiteral("The herds are fat and the raiders stay home this season of rains");

std::vector<DrawCase> drawCases()
{
    return {
        {"left, one line", QRectF(5, 5, 190, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ulfa the Weaver")},
        {"right", QRectF(5, 5, 190, 30), Qt::AlignRight | Qt::AlignTop, QStringLiteral("1,250 cows")},
        {"centred both ways", QRectF(10.5, 7.25, 150, 50), Qt::AlignCenter, QStringLiteral("Sacred Time")},
        {"bottom", QRectF(0, 0, 200, 110), Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("Harvest")},
        {"wrapped", QRectF(5, 5, 120, 110), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, kLong},
        {"wrapped, centred", QRectF(5, 5, 120, 110), Qt::AlignCenter | Qt::TextWordWrap, kLong},
        {"wrapped, right", QRectF(5, 5, 97, 110), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, kLong},
        {"taller than its rectangle, centred", QRectF(5, 5, 90, 40), Qt::AlignCenter | Qt::TextWordWrap, kLong},
        {"taller than its rectangle, bottom", QRectF(5, 5, 90, 40), Qt::AlignBottom | Qt::TextWordWrap, kLong},
        {"wider than its rectangle, clipped", QRectF(20, 20, 60, 30), Qt::AlignLeft | Qt::AlignVCenter, kLong},
        {"wider, unclipped", QRectF(20, 20, 60, 30), Qt::AlignLeft | Qt::TextDontClip, kLong},
        {"newlines", QRectF(5, 5, 190, 110), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("First line\nsecond\n\nfourth")},
        {"newlines on a single line", QRectF(5, 5, 190, 110), Qt::AlignLeft | Qt::TextSingleLine,
         QStringLiteral("First line\nsecond")},
        {"wrap anywhere", QRectF(5, 5, 70, 110), Qt::AlignLeft | Qt::TextWrapAnywhere, QStringLiteral("Thunderbirdfeather")},
        {"justified", QRectF(5, 5, 130, 110), Qt::AlignJustify | Qt::TextWordWrap, kLong},
        {"tabs and returns", QRectF(5, 5, 190, 40), Qt::AlignLeft, QStringLiteral("a\tb\rc")},
        {"mnemonic, handed to the painter", QRectF(5, 5, 190, 40), Qt::AlignLeft | Qt::TextShowMnemonic,
         QStringLiteral("&Raid")},
        {"left to right, forced", QRectF(5, 5, 120, 110), Qt::AlignRight | Qt::TextWordWrap | Qt::TextForceLeftToRight, kLong},
        {"empty rectangle", QRectF(5, 5, 0, 0), Qt::AlignLeft, QStringLiteral("nothing shows")},
    };
}

TEST_F(KeptTextTest, DrawsExactlyAsThePainterDoes)
{
    for (const QFont& font : {bodyFont(), bodyFont(21), GameUI::descriptionFont()}) {
        for (const DrawCase& c : drawCases()) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << font.family().toStdString() << " " << font.pointSizeF());
            const QImage expected = painted([&](QPainter& p) { p.drawText(c.rect, c.flags, c.text); }, font);
            KeptText::forgetAll();
            const std::uint64_t before = KeptText::layoutsMade();
            const QImage kept = painted([&](QPainter& p) { KeptText::drawText(p, c.rect, c.flags, c.text); }, font);
            EXPECT_EQ(kept, expected);
            const bool byThePainter = c.flags & Qt::TextShowMnemonic || c.rect.isEmpty();
            EXPECT_EQ(KeptText::layoutsMade(), before + (byThePainter ? 0 : 1)) << "drawn from a kept layout";
            // Drawn again from the kept layout: still the same.
            EXPECT_EQ(painted([&](QPainter& p) { KeptText::drawText(p, c.rect, c.flags, c.text); }, font), expected);
        }
    }
}

// The waste to fear is a layout per drawing; the fault to fear, a stale one.
TEST_F(KeptTextTest, ATextIsLaidOutOnceAndAnewWhenWhatShapesItChanges)
{
    struct State {
        QString text = kLong;
        QFont font = bodyFont();
        QRectF rect{5, 5, 120, 110};
        int flags = Qt::AlignLeft | Qt::TextWordWrap;
    };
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
        const auto keptDrawing = [&] {
            return painted([&](QPainter& p) { KeptText::drawText(p, state.rect, state.flags, state.text); }, state.font);
        };
        keptDrawing();
        const std::uint64_t first = KeptText::layoutsMade();
        keptDrawing();
        keptDrawing();
        EXPECT_EQ(KeptText::layoutsMade(), first) << "drawn again from its layout";

        change(state);
        const QImage drawn = keptDrawing();
        EXPECT_EQ(KeptText::layoutsMade(), first + 1) << "laid out anew after the change";
        EXPECT_EQ(drawn, painted([&](QPainter& p) { p.drawText(state.rect, state.flags, state.text); }, state.font));
    }

    // What only places the lines (alignment, the rectangle's place and height, an unwrapped
    // text's width, the pen) lays nothing out again.
    State state;
    state.flags = Qt::AlignLeft;
    painted([&](QPainter& p) { KeptText::drawText(p, state.rect, state.flags, state.text); }, state.font);
    const std::uint64_t before = KeptText::layoutsMade();
    painted([&](QPainter& p) {
        p.setPen(Qt::red);
        KeptText::drawText(p, QRectF(30, 40, 150, 20), Qt::AlignRight | Qt::AlignBottom, state.text);
    }, state.font);
    EXPECT_EQ(KeptText::layoutsMade(), before);
}

TEST_F(KeptTextTest, AnAttributedTextIsLaidOutOnceForMeasuringAndDrawing)
{
    AttributedString text(QStringLiteral("Tall oak by the river"));
    TextAttributes red;
    red.color = QColor(Qt::red);
    text.addAttributes(red, 0, 4);
    const QFont font = bodyFont();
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
    EXPECT_EQ(drawn, painted([&](QPainter& p) { blue.draw(&p, QPointF(3, 4), font, Qt::black, 90); }, font));
}

// A label of the family and a QLabel alike in all but class, painted at a scale other than 1.
QImage renderedAtScale(QWidget& label)
{
    QImage image((QSizeF(label.size()) * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(230, 220, 200));
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    label.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void makeAlike(const StandardLabel& from, QLabel& to)
{
    to.setFont(from.font());
    to.setPalette(from.palette());
    to.setForegroundRole(from.foregroundRole());
    to.setAttribute(Qt::WA_TranslucentBackground);
    to.setAlignment(from.alignment());
    to.setWordWrap(from.wordWrap());
    to.setTextFormat(Qt::PlainText);
    to.setText(from.text());
    to.resize(from.size());
}

TEST_F(KeptTextTest, TheLabelFamilyDrawsPlainTextAsQLabelDoesAndLaysItOutOnce)
{
    struct LabelCase {
        const char* name;
        std::function<std::unique_ptr<StandardLabel>()> make;
        Qt::Alignment alignment;
        bool wrap;
        QSize size;
        QString text;
    };
    const std::vector<LabelCase> cases = {
        {"standard, left", [] { return std::make_unique<StandardLabel>(); }, Qt::AlignLeft | Qt::AlignVCenter, false,
         QSize(180, 30), QStringLiteral("Ulfa the Weaver")},
        {"caption, centred", [] { return std::make_unique<CaptionLabel>(); }, Qt::AlignCenter, false, QSize(150, 40),
         QStringLiteral("Sacred Time")},
        {"small value, right", [] { return std::make_unique<SmallValue>(); }, Qt::AlignRight | Qt::AlignVCenter, false,
         QSize(90, 24), QStringLiteral("1,250")},
        {"help, wrapped", [] { return std::make_unique<HelpLabel>(); }, Qt::AlignLeft | Qt::AlignTop, true, QSize(140, 120),
         kLong},
        {"very small, wrapped and cut", [] { return std::make_unique<VerySmallLabel>(); }, Qt::AlignCenter, true,
         QSize(80, 30), kLong},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<StandardLabel> label = c.make();
        label->setAlignment(c.alignment);
        label->setWordWrap(c.wrap);
        label->setText(c.text);
        label->resize(c.size);
        QLabel plain;
        makeAlike(*label, plain);
        const QImage drawn = renderedAtScale(*label);
        EXPECT_EQ(drawn, renderedAtScale(plain));
        SaveScreenshot(label.get(), QStringLiteral("kept-text-%1").arg(QString::fromLatin1(c.name).replace(' ', '-').remove(',')));

        const std::uint64_t first = KeptText::layoutsMade();
        EXPECT_EQ(renderedAtScale(*label), drawn);
        EXPECT_EQ(renderedAtScale(*label), drawn);
        EXPECT_EQ(KeptText::layoutsMade(), first) << "painted again from its layout";

        // With a shadow: the shadow and the words share one layout.
        label->setShadowColor(QColor(0, 0, 0, 120));
        renderedAtScale(*label);
        EXPECT_EQ(KeptText::layoutsMade(), first);
    }
}

// The sizes a label keeps for its plain text (shared by labels alike) go with all they depend
// on: each answer is QLabel's own for the label as it is now.
TEST_F(KeptTextTest, AKeptMeasureIsAskedAgainWhenTheLabelChanges)
{
    const std::vector<std::pair<const char*, std::function<void(QLabel&)>>> changes = {
        {"nothing", [](QLabel&) {}},
        {"text", [](QLabel& l) { l.setText(QStringLiteral("A short one")); }},
        {"font", [](QLabel& l) {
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
        used.sizeHint();
        used.minimumSizeHint();
        used.heightForWidth(120);
        change(used);
        QLabel truth;
        truth.setFont(used.font());
        prepare(truth);
        change(truth);
        truth.setFont(used.font());
        EXPECT_EQ(used.sizeHint(), truth.sizeHint());
        EXPECT_EQ(used.minimumSizeHint(), truth.minimumSizeHint());
        for (int width : {120, 60, 200}) EXPECT_EQ(used.heightForWidth(width), truth.heightForWidth(width)) << width;
        // Another label alike is answered the same, from what was kept.
        const std::uint64_t asked = StandardLabel::plainMeasuresAsked();
        StandardLabel alike;
        prepare(alike);
        change(alike);
        EXPECT_EQ(alike.sizeHint(), truth.sizeHint());
        EXPECT_EQ(alike.minimumSizeHint(), truth.minimumSizeHint());
        EXPECT_EQ(alike.heightForWidth(120), truth.heightForWidth(120));
        EXPECT_EQ(StandardLabel::plainMeasuresAsked(), asked) << "measured once for labels alike";
    }
}

}  // namespace
