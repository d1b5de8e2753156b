// The checks of what a window shows (DrawingChecks.h) on a small window built like the game's:
// a root of 320x240 points in the scaling view, in a window of 400x300 (a scale of about 1.25), holding a
// panel with a label, a button and a list. Each fault is made on purpose and must be named by
// its check, and only by it; the window as built has none.
#include "DrawingChecks.h"
#include "UiHarness.h"

#include "ui/shell/ScaledGameView.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Draws what it is set on moved by an offset: a view painted away from where it is.
class OffsetEffect : public QGraphicsEffect {
public:
    explicit OffsetEffect(QPoint by) : m_by(by) {}
    QRectF boundingRectFor(const QRectF& rect) const override { return rect | rect.translated(m_by); }

protected:
    void draw(QPainter* painter) override
    {
        painter->save();
        painter->translate(m_by);
        drawSource(painter);
        painter->restore();
    }

private:
    QPoint m_by;
};

// A filter strip's titles drawn each in its place, wherever it lies: one running past the
// strip's end shows cut there.
class EveryTitle : public ListFilterSegments {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(0x20, 0x18, 0x10));
        p.setFont(FontBook::fontWithName(GameUI::bodyFontName(), 14));
        for (int i = 0; i < count(); ++i) p.drawText(titleRect(i), Qt::AlignLeft | Qt::AlignVCenter, segmentName(i));
    }
};

QWidget* filled(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

bool names(const QStringList& faults, const QString& what)
{
    return std::any_of(faults.begin(), faults.end(), [&](const QString& line) { return line.contains(what); });
}

std::string lines(const QStringList& faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

class DrawingChecksTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = filled(new QWidget, QColor(0x40, 0x60, 0x90));
        root->resize(320, 240);
        panel = filled(new QWidget(root), QColor(0xE8, 0xDC, 0xC0));
        panel->setGeometry(60, 40, 200, 150);
        label = new QLabel(QStringLiteral("Harvest"), panel);
        label->setFont(FontBook::fontWithName(GameUI::bodyFontName(), 16));
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, QColor(0x20, 0x18, 0x10));
        label->setPalette(text);
        label->setGeometry(10, 10, 120, 24);
        button = new ControlButton(panel);
        button->setTitle(QStringLiteral("PROCEED"), ControlButton::Normal);
        button->setTitleColor(QColor(0x80, 0x10, 0x10), ControlButton::Normal);
        button->setTitleFont(FontBook::fontWithName(GameUI::boldFontName(), 16));
        button->setGeometry(10, 50, 120, 32);
        list = new QListWidget(panel);
        list->addItems({QStringLiteral("Riders"), QStringLiteral("Wheels")});
        list->setGeometry(10, 90, 120, 50);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ScaledGameView(root, window.get());
        layout->addWidget(view);
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        SettleEventsAndAnimations();
        ASSERT_GT(view->scale(), 1.2) << "not at scale 1";
    }
    void TearDown() override
    {
        window.reset();
        UiTest::TearDown();
    }

public:  // the cases below reach the window's widgets
    std::unique_ptr<QWidget> window;
    ScaledGameView* view = nullptr;
    QWidget* root = nullptr;
    QWidget* panel = nullptr;
    QLabel* label = nullptr;
    ControlButton* button = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(DrawingChecksTest, TheWindowAsBuiltHasNoFault)
{
    EXPECT_TRUE(DrawingFaults(window.get()).isEmpty()) << lines(DrawingFaults(window.get()));
    // Resized to another scale, and shown without a scaling view at all.
    window->resize(560, 420);
    SettleEventsAndAnimations();
    EXPECT_GT(view->scale(), 1.7);
    EXPECT_TRUE(DrawingFaults(window.get()).isEmpty()) << lines(DrawingFaults(window.get()));
    auto plain = std::unique_ptr<QWidget>(filled(new QWidget, Qt::black));
    panel->setParent(plain.get());
    window.reset();  // the scaling view's proxy takes the root with it
    panel->move(20, 20);
    plain->resize(260, 220);
    plain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.get()));
    SettleEventsAndAnimations();
    EXPECT_TRUE(DrawingFaults(plain.get()).isEmpty()) << lines(DrawingFaults(plain.get()));
}

// The fault the game's window once had: a view whose parent is painted away from where it is.
// The clicks still reach the widgets where they are, and their texts fit: only the first check
// sees it, and it names every control and text of the panel.
TEST_F(DrawingChecksTest, AViewPaintedAtAnOffsetIsMisdrawn)
{
    panel->setGraphicsEffect(new OffsetEffect(panel->pos()));
    SettleEventsAndAnimations();
    const QStringList faults = MisdrawnWidgets(window.get());
    EXPECT_TRUE(names(faults, QStringLiteral("\"Harvest\""))) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("\"PROCEED\""))) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("QListWidget"))) << lines(faults);
    EXPECT_TRUE(CutTexts(window.get()).isEmpty());
    EXPECT_TRUE(CoveredControls(window.get()).isEmpty()) << lines(CoveredControls(window.get()));

    // A few pixels are enough.
    panel->setGraphicsEffect(new OffsetEffect(QPoint(4, 0)));
    SettleEventsAndAnimations();
    EXPECT_TRUE(names(MisdrawnWidgets(window.get()), QStringLiteral("\"Harvest\""))) << lines(MisdrawnWidgets(window.get()));
}

TEST_F(DrawingChecksTest, TextThatDoesNotFitIsCut)
{
    struct Case {
        const char* fault;
        std::function<void(DrawingChecksTest&)> make;
        const char* named;
    };
    const Case cases[] = {
        {"a label narrower than its line",
         [](DrawingChecksTest& t) { t.label->setText(QStringLiteral("The harvest is gathered in")); }, "QLabel \"The harvest"},
        {"a wrapped label shorter than its lines",
         [](DrawingChecksTest& t) {
             t.label->setWordWrap(true);
             t.label->setText(QStringLiteral("The harvest is gathered in before the frost"));
         },
         "QLabel \"The harvest"},
        {"a label half outside its panel",
         [](DrawingChecksTest& t) { t.label->move(170, 10); }, "reaches outside"},
        {"a button's title elided",
         [](DrawingChecksTest& t) { t.button->setTitle(QStringLiteral("PROCEED TO THE SACRED TIME"), ControlButton::Normal); },
         "ControlButton \"PROCEED TO THE SACRED TIME\""},
        {"a button's title taller than the button",
         [](DrawingChecksTest& t) { t.button->resize(120, 10); }, "ControlButton \"PROCEED\""},
        {"a list item wider than its row",
         [](DrawingChecksTest& t) { t.list->addItem(QStringLiteral("The Riders of the Long Valley")); }, "item \"The Riders"},
        {"a filter strip's title drawn on past the strip's end",
         [](DrawingChecksTest& t) {
             auto* strip = new QScrollArea(t.panel);
             strip->setObjectName(QStringLiteral("strip"));
             strip->setFrameShape(QFrame::NoFrame);
             strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             strip->setGeometry(135, 100, 62, 30);
             auto* titles = new EveryTitle;
             strip->setWidget(titles);
             titles->setSegments({QStringLiteral("All"), QStringLiteral("Hate Us")});
             titles->resize(200, 30);
             strip->show();
         },
         "the title \"Hate Us\" shows cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(CutTexts(window.get()).isEmpty());
        c.make(*this);
        SettleEventsAndAnimations();
        const QStringList faults = CutTexts(window.get());
        EXPECT_EQ(faults.size(), 1) << lines(faults);
        EXPECT_TRUE(names(faults, QString::fromUtf8(c.named))) << lines(faults);
        // Put back as built.
        label->setWordWrap(false);
        label->setText(QStringLiteral("Harvest"));
        label->move(10, 10);
        button->setTitle(QStringLiteral("PROCEED"), ControlButton::Normal);
        button->resize(120, 32);
        while (list->count() > 2) delete list->takeItem(2);
        delete panel->findChild<QScrollArea*>(QStringLiteral("strip"));
    }
}

// Texts drawn over each other, and a text partly under a widget that paints over its words; a
// text beside another, under a widget that paints nothing where its words are, or hidden whole
// under an opaque page, is no fault. A change label passing over the page (a plate that passes
// by itself and takes no clicks) may lie over its words; not over another passing label's, nor
// when it takes clicks.
TEST_F(DrawingChecksTest, ATextOverAnotherOrUnderAWidgetIsNamed)
{
    struct Case {
        const char* fault;
        std::function<QWidget*(DrawingChecksTest&)> make;
        const char* named;  // empty: no fault
    };
    const auto text = [](QWidget* parent, const QString& words, QPoint at) {
        auto* label = new QLabel(words, parent);
        label->setFont(FontBook::fontWithName(GameUI::bodyFontName(), 16));
        label->adjustSize();
        label->move(at);
        label->show();
        return label;
    };
    // A plate with its words, passing by itself as a scene's change labels do.
    const auto notice = [&](QWidget* parent, const QString& words, QPoint at, bool takesClicks) {
        QWidget* plate = filled(new QWidget(parent), QColor(255, 250, 238));
        plate->setProperty(UIViewCorvel::kPassingProperty, true);
        plate->setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks);
        QLabel* label = text(plate, words, QPoint(4, 2));
        plate->setGeometry(QRect(at, label->size() + QSize(8, 4)));
        plate->show();
        return plate;
    };
    const auto holder = [](QWidget* parent) {
        auto* pane = new QWidget(parent);
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->setGeometry(parent->rect());
        pane->show();
        return pane;
    };
    const Case cases[] = {
        {"a label's words over another's",
         [&](DrawingChecksTest& t) { return text(t.panel, QStringLiteral("Herds 1013"), QPoint(40, 12)); }, "draw their words over each other"},
        {"a label over a button's title",
         [&](DrawingChecksTest& t) { return text(t.panel, QStringLiteral("Goods"), QPoint(40, 56)); }, "ControlButton \"PROCEED\""},
        {"a balloon over the label's words",
         [](DrawingChecksTest& t) {
             QWidget* balloon = filled(new QWidget(t.panel), Qt::white);
             balloon->setGeometry(40, 4, 60, 30);
             balloon->show();
             return balloon;
         },
         "is painted over"},
        {"a label beside another", [&](DrawingChecksTest& t) { return text(t.panel, QStringLiteral("Herds"), QPoint(140, 10)); }, ""},
        {"an opaque page over the whole label (not read at all)",
         [](DrawingChecksTest& t) {
             QWidget* page = filled(new QWidget(t.panel), Qt::white);
             page->setGeometry(0, 0, 200, 40);
             page->show();
             return page;
         },
         ""},
        {"a clear pane over the label",
         [](DrawingChecksTest& t) {
             auto* pane = new QWidget(t.panel);
             pane->setGeometry(0, 0, 200, 40);
             pane->show();
             return pane;
         },
         ""},
        {"a change label passing over the label's words",
         [&](DrawingChecksTest& t) { return notice(t.panel, QStringLiteral("Goods +20"), QPoint(30, 8), false); }, ""},
        {"a passing plate that takes clicks over the label's words",
         [&](DrawingChecksTest& t) { return notice(t.panel, QStringLiteral("Goods +20"), QPoint(30, 8), true); }, "\"Harvest\""},
        {"a change label passing over another",
         [&](DrawingChecksTest& t) {
             QWidget* pane = holder(t.panel);
             notice(pane, QStringLiteral("Goods +20"), QPoint(100, 100), false);
             notice(pane, QStringLiteral("Herds +5"), QPoint(110, 104), false);
             return pane;
         },
         "\"Herds +5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(OverlappingTexts(window.get()).isEmpty()) << lines(OverlappingTexts(window.get()));
        std::unique_ptr<QWidget> made(c.make(*this));
        SettleEventsAndAnimations();
        const QStringList faults = OverlappingTexts(window.get());
        if (*c.named) {
            EXPECT_TRUE(names(faults, QString::fromUtf8(c.named))) << lines(faults);
        } else {
            EXPECT_TRUE(faults.isEmpty()) << lines(faults);
        }
    }
}

TEST_F(DrawingChecksTest, AControlUnderAnotherWidgetIsCovered)
{
    // A widget that paints nothing but takes the clicks: the button looks live and is dead.
    auto* glass = new QWidget(panel);
    glass->setGeometry(0, 40, 200, 50);
    glass->show();
    SettleEventsAndAnimations();
    QStringList faults = CoveredControls(window.get());
    ASSERT_EQ(faults.size(), 1) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("\"PROCEED\" at (70,90 120x32) lies under QWidget"))) << lines(faults);
    EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << "the button is drawn where it is";
    delete glass;

    // A card painted over most of the button, which lets the clicks through: covered all the same.
    auto* card = filled(new QWidget(panel), Qt::darkGreen);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setGeometry(0, 45, 100, 40);
    card->show();
    SettleEventsAndAnimations();
    faults = CoveredControls(window.get());
    ASSERT_EQ(faults.size(), 1) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("\"PROCEED\" at (70,90 120x32) is painted over"))) << lines(faults);
    EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << "what lies beneath is not compared: " << lines(MisdrawnWidgets(window.get()));
    delete card;

    // A caption over a corner of it, letting the clicks through, covers nothing.
    auto* caption = new QLabel(QStringLiteral("new"), panel);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setGeometry(100, 45, 30, 16);
    caption->show();
    SettleEventsAndAnimations();
    EXPECT_TRUE(CoveredControls(window.get()).isEmpty()) << lines(CoveredControls(window.get()));

    // A backdrop over the whole window dims the panel: its controls are out of play on purpose.
    auto* backdrop = filled(new QWidget(root), QColor(0, 0, 0, 128));
    backdrop->setGeometry(root->rect());
    backdrop->show();
    SettleEventsAndAnimations();
    EXPECT_TRUE(CoveredControls(window.get()).isEmpty()) << lines(CoveredControls(window.get()));
    EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << lines(MisdrawnWidgets(window.get()));
}

// What paints over a widget stacked above it is named, once for a card with what it holds, with
// the share of the widget it hides; beneath it, beside it or left out by the caller, nothing is.
TEST_F(DrawingChecksTest, WhatPaintsOverAWidgetIsNamed)
{
    EXPECT_TRUE(PaintedOver(window.get(), button).isEmpty()) << lines(PaintedOver(window.get(), button));

    // A card over the button's right end, holding a caption of its own: one line for both.
    auto* card = filled(new QWidget(panel), Qt::darkGreen);
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setGeometry(100, 40, 60, 30);
    auto* caption = new QLabel(QStringLiteral("new"), card);
    caption->setGeometry(2, 12, 40, 16);
    card->show();
    SettleEventsAndAnimations();
    QStringList faults = PaintedOver(window.get(), button);
    ASSERT_EQ(faults.size(), 1) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("card"))) << lines(faults);
    // It hides 30 by 20 of the button's 120 by 32 points: a sixth of its pixels, scaled alike.
    const QRegularExpressionMatch counted = QRegularExpression(QStringLiteral("(\\d+) of its (\\d+) pixels")).match(faults.first());
    ASSERT_TRUE(counted.hasMatch()) << lines(faults);
    EXPECT_NEAR(counted.captured(1).toDouble() / counted.captured(2).toDouble(), 30.0 * 20 / (120 * 32), 0.03) << lines(faults);
    EXPECT_TRUE(CoveredControls(window.get()).isEmpty()) << "a sixth covers no control: " << lines(CoveredControls(window.get()));

    // Left out by the caller, or stacked beneath the button, it hides nothing.
    EXPECT_TRUE(PaintedOver(window.get(), button, [card](const QWidget* w) { return w == card; }).isEmpty());
    card->stackUnder(button);
    SettleEventsAndAnimations();
    EXPECT_TRUE(PaintedOver(window.get(), button).isEmpty()) << lines(PaintedOver(window.get(), button));

    // Above it but beside it, or painting nothing where it lies over it, neither.
    card->raise();
    card->move(140, 40);
    auto* glass = new QWidget(panel);
    glass->setGeometry(0, 40, 200, 50);
    glass->show();
    SettleEventsAndAnimations();
    EXPECT_TRUE(PaintedOver(window.get(), button).isEmpty()) << lines(PaintedOver(window.get(), button));
}

// The ring of the control that holds the keys over the words it frames: a button's title that
// reaches into the ring at its end, a list's current row whose text runs under its ring. The
// ring clear of the words (a button with room, a row with room round its text, centred), or the
// same tight button without the keys (no ring), is no fault.
TEST_F(DrawingChecksTest, AFocusRingOverTheWordsItFramesIsNamed)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto keysTo = [&](QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        SettleEventsAndAnimations();
        ASSERT_TRUE(widget->hasFocus()) << "the keys are not on " << widget->metaObject()->className();
    };
    const int tight = int(std::ceil(button->titleTextSize().width())) + 2;
    struct Case {
        const char* what;
        std::function<QWidget*(DrawingChecksTest&)> make;  // the widget given the keys (none: the keys leave both)
        const char* named;                                 // empty: no fault
    };
    const Case cases[] = {
        {"a button with room round its title", [](DrawingChecksTest& t) -> QWidget* { return t.button; }, ""},
        {"a button as wide as its title",
         [tight](DrawingChecksTest& t) -> QWidget* {
             t.button->resize(tight, 32);
             return t.button;
         },
         "ControlButton \"PROCEED\""},
        {"a button as wide as its title without the keys",
         [tight](DrawingChecksTest& t) -> QWidget* {
             t.button->resize(tight, 32);
             return nullptr;
         },
         ""},
        {"a list's rows as tall as their text",
         [](DrawingChecksTest& t) -> QWidget* {
             for (int i = 0; i < t.list->count(); ++i) t.list->item(i)->setTextAlignment(Qt::AlignCenter);
             t.list->item(0)->setSizeHint(QSize(t.list->viewport()->width(), t.list->fontMetrics().height()));
             return t.list;
         },
         "the current row \"Riders\""},
        {"a list's rows with room round their text",
         [](DrawingChecksTest& t) -> QWidget* {
             for (int i = 0; i < t.list->count(); ++i) t.list->item(i)->setTextAlignment(Qt::AlignCenter);
             t.list->item(0)->setSizeHint(QSize(t.list->viewport()->width(), t.list->fontMetrics().height() + 12));
             return t.list;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->setCurrentRow(0);
        if (QWidget* keys = c.make(*this)) {
            keysTo(keys);
        } else {
            button->clearFocus();
            list->clearFocus();
            SettleEventsAndAnimations();
            ASSERT_FALSE(button->hasFocus() || list->hasFocus());
        }
        const QStringList faults = RingsOverWords(window.get());
        if (*c.named) {
            EXPECT_EQ(faults.size(), 1) << lines(faults);
            EXPECT_TRUE(names(faults, QString::fromUtf8(c.named))) << lines(faults);
            EXPECT_TRUE(names(DrawingFaults(window.get()), QStringLiteral("focus ring"))) << lines(DrawingFaults(window.get()));
        } else {
            EXPECT_TRUE(faults.isEmpty()) << lines(faults);
        }
        // Put back as built.
        button->resize(120, 32);
        for (int i = 0; i < list->count(); ++i) {
            list->item(i)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            list->item(i)->setSizeHint(QSize());
        }
    }
}

// A scroll bar in the platform's own look (a grey groove with arrows) is named; styled by the
// game's style sheet, its own or a parent's, it is not.
TEST_F(DrawingChecksTest, AScrollBarInThePlatformsLookIsNamed)
{
    for (int i = 0; i < 6; ++i) list->addItem(QStringLiteral("Herd %1").arg(i));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SettleEventsAndAnimations();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    QStringList faults = StockScrollBars(window.get());
    ASSERT_EQ(faults.size(), 1) << lines(faults);
    EXPECT_TRUE(names(faults, QStringLiteral("QScrollBar"))) << lines(faults);
    EXPECT_TRUE(names(DrawingFaults(window.get()), QStringLiteral("platform's own look")));

    ScrollBarStyle::styleBars(list);
    SettleEventsAndAnimations();
    EXPECT_TRUE(StockScrollBars(window.get()).isEmpty()) << lines(StockScrollBars(window.get()));

    list->verticalScrollBar()->setStyleSheet(QString());
    panel->setStyleSheet(ScrollBarStyle::styleSheet(Qt::Vertical));
    SettleEventsAndAnimations();
    EXPECT_TRUE(StockScrollBars(window.get()).isEmpty()) << lines(StockScrollBars(window.get()));
    panel->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    SettleEventsAndAnimations();
    EXPECT_EQ(StockScrollBars(window.get()).size(), 1) << "a parent's style sheet that leaves scroll bars alone themes none";
}

// What the window still has to paint when the check runs is painted first: a change made just
// now, through the scaling view's proxy and scene, is not taken for a misdrawn widget.
TEST_F(DrawingChecksTest, AChangeNotYetPaintedIsPaintedBeforeTheCheck)
{
    label->setText(QStringLiteral("Sown"));
    button->setTitle(QStringLiteral("WAIT"), ControlButton::Normal);
    panel->move(70, 30);
    EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << lines(MisdrawnWidgets(window.get()));
}

// A name on a translucent plate over a dark picture: the plate shows what lies beneath, the
// letters do not. What the label paints opaque is drawn where it is; moved a few pixels, the
// letters are misdrawn.
TEST_F(DrawingChecksTest, ALabelOnATranslucentPlateIsComparedByItsLetters)
{
    filled(panel, QColor(0x70, 0x30, 0x28));
    list->hide();
    auto* plate = new QLabel(QStringLiteral("Ysolt"), panel);
    plate->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    plate->setStyleSheet(QStringLiteral("QLabel { background: rgba(244, 234, 210, 220); border-radius: 4px; }"));
    plate->setFont(FontBook::fontWithName(GameUI::bodyFontName(), 18));
    plate->setGeometry(30, 101, 120, 30);
    plate->show();
    for (const QSize size : {QSize(240, 180), QSize(400, 300), QSize(560, 420)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        SettleEventsAndAnimations();
        EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << lines(MisdrawnWidgets(window.get()));
    }
    plate->setGraphicsEffect(new OffsetEffect(QPoint(0, 3)));
    SettleEventsAndAnimations();
    EXPECT_TRUE(names(MisdrawnWidgets(window.get()), QStringLiteral("\"Ysolt\""))) << lines(MisdrawnWidgets(window.get()));
}

// A masked view (a balloon masked to its outline, the mask's corner away from the view's) is
// drawn where it is, and what lies beneath it where the mask leaves it out shows there: neither
// is misdrawn. Moved a few pixels away from its place, the masked view is.
TEST_F(DrawingChecksTest, AMaskedViewIsComparedWhereItsMaskLetsItPaint)
{
    class Plate : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(0xF0, 0xE4, 0xC4));
            painter.fillRect(QRect(0, 0, width(), 4), QColor(0x5A, 0x41, 0x22));
        }
    };
    auto* ground = new QLabel(panel);
    QPixmap dark(200, 150);
    dark.fill(QColor(0x34, 0x2D, 0x22));
    ground->setPixmap(dark);
    ground->setGeometry(panel->rect());
    ground->show();
    auto* plate = new Plate(panel);
    plate->setGeometry(20, 20, 120, 90);
    // The mask leaves out the plate's first 12 columns and its corners.
    QRegion mask(QRect(12, 0, 108, 90));
    mask -= QRegion(QRect(108, 78, 12, 12));
    plate->setMask(mask);
    plate->show();
    label->raise();
    button->raise();
    list->raise();
    SettleEventsAndAnimations();
    EXPECT_TRUE(MisdrawnWidgets(window.get()).isEmpty()) << lines(MisdrawnWidgets(window.get()));

    plate->setGraphicsEffect(new OffsetEffect(QPoint(6, 0)));
    SettleEventsAndAnimations();
    EXPECT_FALSE(MisdrawnWidgets(window.get()).isEmpty()) << "a masked view painted away from its place";
}

}  // namespace
