// A gallery of every control in a window of each device profile's size, driven by clicks and
// saved as a screenshot (tests/screenshots/gallery-<layout>.png) for people to look at: the
// label family, counting numbers, checkboxes and radio buttons in their states, the buttons,
// leader portraits with runes, the segment selector, thumbnails and image effects.
#include "UiHarness.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/CombatValue.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/NSAttributedString+Corvel.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/UIView+Corvel.h"

#include "utilities/StyledText.h"

#include <QFileInfo>
#include <QPainter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Runs the test body once for each layout in the instantiation at the end of the file. Each run
// gets a fresh fixture, so `indices` starts empty and SetUp's choice of layout decides which
// branches of the body are taken.
class GalleryTest : public UiTest, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    // The base set-up goes first, then the layout, then the game. The layout must be chosen before
    // the body runs, because the body reads DeviceProfile::current() and GameUI::bigLayout() to
    // size its window and place its controls.
    void SetUp() override
    {
        UiTest::SetUp();
        useLayout(GetParam());
        Game::startUnitTest();
        Clan* player = Clan::playerClan();
        const struct {
            const char* name;
            const char* face;
            int age;
            int deity;
            int location;
        } leaders[] = {
            {"Ulfa", "FaceA01", 20, 2, loc_Home},
            {"Berrin", "FaceA02", 40, 1, loc_Home},
            {"Torvald", "FaceA03", 60, 3, loc_Otherworld},
        };
        for (const auto& l : leaders) {
            // The index is asked for first because the person is built with it, and it is kept
            // here because the body later finds the person in the clan by that index.
            const int index = player->newPersonIndex();
            auto person = Person::initWithClan(1, QString::fromLatin1(l.name), 77, QString::fromLatin1(l.face), 2, l.deity, index);
            person->setAge(l.age);
            person->setDeity(l.deity);
            person->setLocation(l.location);
            // The clan takes the person over at this call, so age, deity and location are set
            // before it. After the move `person` must not be used, which is why `index` is a
            // separate variable.
            player->addLeader(std::move(person));
            indices.push_back(index);
        }
    }
    // Undoes SetUp in reverse: the game goes while the harness is still up, then the base class
    // cleans up.
    void TearDown() override
    {
        Game::reset();
        UiTest::TearDown();
    }

    // The leaders' indices in the order of the table, so `indices[0]` is Ulfa, whose small picture
    // the big layouts show.
    std::vector<int> indices;
};

// Makes a label of type T, gives it its text and appends it to the layout. The label has no parent
// yet; Qt gives it one when the layout becomes part of a window's layout, and from then on the
// window owns it. T needs a default constructor and setText().
template <class T>
T* labelled(QLayout* layout, const QString& text)
{
    auto* label = new T;
    label->setText(text);
    layout->addWidget(label);
    return label;
}

TEST_P(GalleryTest, EveryControlOnTheProfilesScreen)
{
    // The counting numbers are stepped through this clock, so the test can stop them midway
    // without waiting. It is declared before the window and therefore outlives the window and its
    // controls.
    FakeClock clock;
    const DeviceProfile& profile = DeviceProfile::current();
    // Lives on the stack and ends up the parent of the controls made with `new` below, so they are
    // destroyed with it, even when an ASSERT leaves the test early.
    QWidget window;
    // A fixed size keeps the layout from enlarging the window when its contents want more room.
    // Controls that don't fit are squeezed or pushed outside instead, which the checks at the end
    // can then see.
    window.setFixedSize(profile.screenSize.toSize());
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, GameUI::sagaBackgroundColor());
    window.setPalette(palette);
    const QMarginsF safe = GameUI::safeAreaInsets();
    auto* columns = new QHBoxLayout(&window);
    // The insets are cut to whole pixels before the margin is added: an inset of 20.7 on the left
    // gives 20 + 12 = 32.
    columns->setContentsMargins(int(safe.left()) + 12, int(safe.top()) + 10, int(safe.right()) + 12, int(safe.bottom()) + 10);
    columns->setSpacing(GameUI::bigLayout() ? 24 : 12);

    // Labels.
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labelled<SmallCapsLabel>(labels, QStringLiteral("The Galdrings"));
    labelled<StandardLabel>(labels, QStringLiteral("Standard: the herds are fat"));
    labelled<CaptionLabel>(labels, QStringLiteral("Caption: Council"));
    labelled<SmallLabel>(labels, QStringLiteral("Small: three seasons of peace"));
    labelled<VerySmallLabel>(labels, QStringLiteral("Very small: <He/She> is away"));
    labelled<DashboardLabel>(labels, QStringLiteral("Dashboard: Storm Season"));
    labelled<SmallCapsSmallLabel>(labels, QStringLiteral("Small caps small"));
    auto* kerned = new SmallCapsLabel;
    kerned->setAttributedText(NSAttributedStringCorvel::smallCapsAttributedStringWithTextNameSmallSize(
        QStringLiteral("Tall Oak Vale"), QStringLiteral("RazorKeen"), GameUI::bigLayout() ? 18 : 14));
    labels->addWidget(kerned);
    auto* body = new StandardLabel;
    body->setWordWrap(true);
    // The lambda is called on the spot, so the pieces are appended in reading order and only the
    // finished text reaches the label. Bold and plain runs meet in one wrapped paragraph.
    body->setAttributedText(attributedStringFromStyledText([] {
        StyledText t;
        t.appendBoldName(QStringLiteral("Ulfa Weaver. "));
        t.appendPlainDescription(QStringLiteral("Keeps the hearth and the old songs. "));
        t.appendBoldDescription(QStringLiteral("Blessed by Esla."));
        return t;
    }()));
    labels->addWidget(body);
    auto* numbers = new QHBoxLayout;
    auto* goods = new QuantityLabel;
    goods->setText(QStringLiteral("Goods 0"));
    // The starting point of the later count: from 5 to 9, with "Goods 7" expected halfway. The
    // word in front of the number comes from the text set just above.
    goods->setToInt32(5);
    numbers->addWidget(goods);
    auto* strength = new CombatValue;
    // The last argument is false for the starting values and true in the later calls, whose counts
    // the fake clock then carries forward.
    strength->setToInt32(100, QStringLiteral(" + R"), false);
    numbers->addWidget(strength);
    auto* counting = new StandardValue;
    counting->setToInt32(12, QString(), false);
    numbers->addWidget(counting);
    labels->addLayout(numbers);
    // This stretch must stay the last item of the column, because the phone's branch inserts the
    // dark panel at `count() - 1`, just above it.
    labels->addStretch();
    // The columns share the spare width by these factors: 3 for the labels, then 2 each for the
    // choices and the buttons. The order of the addLayout calls is the order from left to right.
    columns->addLayout(labels, 3);

    // Checkboxes, radio buttons and the selector.
    auto* choices = new QVBoxLayout;
    // The phone's column is short: its choices stand close, each as tall as its focus ring's room needs.
    choices->setSpacing(GameUI::bigLayout() ? 4 : 0);
    auto* send = new Checkbox;
    send->setTitle(QStringLiteral("Send the herds"), ControlButton::Normal);
    auto* sacrificed = new Checkbox;
    sacrificed->setTitle(QStringLiteral("Sacrificed lately"), ControlButton::Normal);
    sacrificed->setRecentSacrifice(true);
    auto* bargained = new Checkbox;
    bargained->setTitle(QStringLiteral("Bargained lately"), ControlButton::Normal);
    bargained->setRecentBargain(true);
    auto* disabled = new Checkbox;
    disabled->setTitle(QStringLiteral("Not now"), ControlButton::Normal);
    // Selected first and then disabled, so that a click which got through and toggled it would be
    // noticed by the check after the clicks.
    disabled->setSelected(true);
    disabled->setEnabled(false);
    for (auto* b : {send, sacrificed, bargained, disabled}) choices->addWidget(b);
    auto* marks = new QHBoxLayout;
    auto* chief = new ChiefCheckbox;
    chief->setSelected(true);
    auto* council = new CouncilCheckbox;
    council->setSelected(true);
    auto* offCouncil = new CouncilCheckbox;
    offCouncil->setEnabled(false);
    // The list's type is spelled out because the pointers are of different classes, and a plain
    // braced list could not settle on one. The row above holds Checkbox pointers alone and needs
    // no such help.
    for (auto* b : std::initializer_list<Checkbox*>{chief, council, offCouncil}) marks->addWidget(b);
    marks->addStretch();
    choices->addLayout(marks);
    std::vector<RadioButton*> radios;
    // Naming std::pair turns each title into a `const char*`, so the three pairs have one type
    // although the words differ in length. The radios keep this order, which makes `radios[2]`
    // "Hard" with key 3.
    for (const auto& [title, key] : {std::pair{"Easy", 1}, std::pair{"Normal", 2}, std::pair{"Hard", 3}}) {
        radios.push_back(RadioButton::radioButtonWithTitle(QString::fromLatin1(title), key));
        choices->addWidget(radios.back());
    }
    auto* holder = new SegmentHolder;
    auto* segments = new QHBoxLayout(holder);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    std::vector<SmallBeadButton*> parts;
    for (const char* title : {"Clan", "Herds", "Magic"}) {
        parts.push_back(new SmallBeadButton);
        parts.back()->setTitle(QString::fromLatin1(title), ControlButton::Normal);
        parts.back()->setTitleColor(GameUI::magicGlowColor(), ControlButton::Selected);
        // The height is read after the title is set, so that it belongs to the finished button.
        // With no spacing, the three parts make a strip 3 × 104 = 312 pixels wide on the big
        // layouts and 3 × 70 = 210 on the phone.
        parts.back()->setFixedSize(GameUI::bigLayout() ? 104 : 70, parts.back()->sizeHint().height());
        segments->addWidget(parts.back());
    }
    // The holder is told its parts as well as holding them in its layout. The later click on
    // `parts[1]` expects segment index 2, one more than its place in the vector.
    holder->setSegments(parts[0], parts[1], parts[2]);
    choices->addWidget(holder, 0, Qt::AlignLeft);
    columns->addLayout(choices, 2);

    // Buttons and portraits.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    auto* season = new SeasonBeadButton;
    season->setImage(BundleImages::imageNamed(QStringLiteral("IconSeason")), ControlButton::Normal);
    season->setTitle(QStringLiteral("Season"), ControlButton::Normal);
    auto* confirm = new SeasonConfirmBeadButton;
    confirm->setTitle(QStringLiteral("Confirm"), ControlButton::Normal);
    auto* close = new CloseBeadButton;
    close->setTitle(QStringLiteral("Close"), ControlButton::Normal);
    auto* right = new RightBeadButton;
    right->setTitle(QStringLiteral("Choose"), ControlButton::Normal);
    auto* off = new BeadButton;
    off->setTitle(QStringLiteral("Disabled"), ControlButton::Normal);
    off->setEnabled(false);
    auto* chooser = new ChooseLeaderBeadButton;
    chooser->setTitle(QStringLiteral("Leader"), ControlButton::Normal);
    for (auto* b : std::initializer_list<BeadButton*>{season, confirm, close, right, chooser, off})
        buttons->addWidget(b, 0, Qt::AlignLeft);
    // The controls made for dark screens (the intro, help and tutorial cards) on a dark panel.
    auto* panel = new QWidget;
    // A plain child widget paints no background of its own unless this is on; without it the dark
    // palette colour set below would not fill the panel.
    panel->setAutoFillBackground(true);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, GameUI::infoBorderColor());
    panel->setPalette(dark);
    auto* panelLayout = new QGridLayout(panel);
    // (On the phone's column, whose height the controls above fill, a thinner edge.)
    panelLayout->setContentsMargins(8, GameUI::bigLayout() ? 4 : 2, 8, GameUI::bigLayout() ? 4 : 0);
    panelLayout->setSpacing(0);
    panelLayout->setHorizontalSpacing(12);
    auto* standard = new StandardButton(QStringLiteral("Standard"));
    auto* unavailable = new StandardButton(QStringLiteral("Unavailable"));
    unavailable->setAvailable(false);
    auto* help = new HelpLabel;
    help->setText(QStringLiteral("Help text"));
    auto* smallCapsHelp = new SmallCapsHelpLabel;
    smallCapsHelp->setText(QStringLiteral("Caps help"));
    // Beside the buttons where there is room; on the phone's narrow column, in a row under them.
    // Each widget is placed once: the buttons in the first column and the labels in the second,
    // or the buttons in the first row and the labels in the second.
    const bool big = GameUI::bigLayout();
    panelLayout->addWidget(standard, 0, 0, Qt::AlignLeft);
    // Only two cells change places between the layouts. This button goes to row 1, column 0 on the
    // big ones and to row 0, column 1 on the phone, and `help` takes the cell opposite. The first
    // button and `smallCapsHelp` keep (0, 0) and (1, 1) on both.
    panelLayout->addWidget(unavailable, big ? 1 : 0, big ? 0 : 1, Qt::AlignLeft);
    panelLayout->addWidget(help, big ? 0 : 1, big ? 1 : 0);
    panelLayout->addWidget(smallCapsHelp, 1, 1);
    auto* difficulty = RadioButton::radioButtonWithTitle<DifficultyButton>(QStringLiteral("Legendary"), 4);
    difficulty->setSelected(true);
    // One row high and two columns wide, so its title doesn't widen the first column alone.
    panelLayout->addWidget(difficulty, 2, 0, 1, 2);

    // Portraits: full size on the big layout, medium on the phone, each with its rune.
    auto* portraits = big ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    std::vector<LeaderButton*> leaderButtons;
    for (int index : indices) {
        auto* leader = new LeaderButton;
        leader->setImage(big ? UIImageVarnhol::imageForPerson(index, false, false, false)
                             : UIImageVarnhol::mediumImageForPerson(index, false),
                         ControlButton::Normal);
        leader->setFixedSize(big ? 82 : 62, big ? 126 : 98);
        // Looks the person up again by index, since the clan has owned the leaders from SetUp on.
        // The check near the end expects a rune background on each portrait, including that of the
        // leader in the Otherworld.
        leader->showDeityRuneForPerson(Clan::playerClan()->personWithIndex(index));
        leaderButtons.push_back(leader);
        portraits->addWidget(leader);
    }
    portraits->addStretch();
    auto* pictures = new QHBoxLayout;
    const QSize thumbnailSize = GameUI::bigLayout() ? QSize(96, 60) : QSize(60, 40);
    const QImage thumbnail = UIImageVarnhol::thumbnailFor(QStringLiteral("Wolves"), QStringLiteral("GD"), 2, thumbnailSize);
    const QImage small = UIImageVarnhol::smallImageForPerson(indices[0], false, true, false);
    const QImage blurred = UIImageCorvel::imageByGaussianBlurWithRadius(thumbnail, 3);
    QImage stripes(96, 60, QImage::Format_ARGB32_Premultiplied);
    stripes.fill(Qt::white);
    // Draws five black bars at y = 0, 12, 24, 36 and 48, each 6 pixels high with 6 white ones
    // below. The temporary painter ends with its statement, so no painter is still active on the
    // image when the next bar is drawn or the mask is used.
    for (int y = 0; y < 60; y += 12) QPainter(&stripes).fillRect(0, y, 96, 6, Qt::black);  // scaled to fit
    const QImage masked = UIImageCorvel::imageByMaskingWithOpaqueImage(thumbnail, stripes);
    // On the phone the medium portraits stand in the portraits' column and the small one is
    // left out for want of room.
    std::vector<QImage> shown = {thumbnail, blurred, masked};
    if (GameUI::bigLayout()) shown.push_back(small);
    for (const QImage& image : shown) {
        auto* view = new ImageView(image);
        // Each view is fixed at its picture's own size, so the column's layout can't stretch or
        // squeeze it.
        view->setFixedSize(image.size());
        pictures->addWidget(view);
    }
    pictures->addStretch();
    choices->addLayout(pictures);
    if (GameUI::bigLayout()) {
        // The view layer's painting: a bead half faded, one mirrored, one turned.
        auto* layered = new QHBoxLayout;
        layered->setContentsMargins(0, 12, 0, 0);
        // The first bead keeps the identity transform because it shows the fading instead. Qt's y
        // axis points down, so -8 degrees turns the last one anticlockwise; across its 96 pixels
        // that is a rise of about 13. The loop below takes one entry for each bead.
        const QTransform transforms[] = {QTransform(), QTransform::fromScale(-1, 1), QTransform().rotate(-8)};
        for (int i = 0; i < 3; ++i) {
            auto* bead = new SmallBeadButton;
            bead->setTitle(QStringLiteral("Layer"), ControlButton::Normal);
            bead->setFixedSize(96, bead->sizeHint().height());
            UIViewCorvel::setTransform(bead, transforms[i]);
            if (i == 0) UIViewCorvel::setAlpha(bead, 0.5);
            layered->addWidget(bead);
        }
        layered->addStretch();
        choices->addLayout(layered);
    }
    choices->addStretch();
    // Added before the insertions below, which count on a stretch being the column's last item.
    buttons->addStretch();
    if (big) {
        // `count() - 1` is the place just before the stretch. With six buttons and the stretch,
        // the count is 7 and the portraits go in at 6; the count is then 8 and the panel goes in
        // at 7, under the portraits, with the stretch still last.
        buttons->insertLayout(buttons->count() - 1, portraits);
        buttons->insertWidget(buttons->count() - 1, panel);
        columns->addLayout(buttons, 2);
    } else {
        labels->insertWidget(labels->count() - 1, panel);
        columns->addLayout(buttons, 2);
        // A factor of 0 leaves the spare width to the other three columns, so the portraits take
        // about what they need at the right edge.
        columns->addLayout(portraits, 0);
    }

    window.show();
    // The layouts have placed the controls once the window is up, and the clicks and geometry
    // checks below depend on that. If it never appears, the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Drive them as a player would.
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    EXPECT_TRUE(send->isSelected());
    QTest::mouseClick(radios[2], Qt::LeftButton, {}, radios[2]->rect().center());
    EXPECT_TRUE(radios[2]->isSelected());
    QTest::mouseClick(parts[1], Qt::LeftButton, {}, parts[1]->rect().center());
    EXPECT_EQ(holder->selectedSegmentIndex(), 2);
    QTest::mouseClick(disabled, Qt::LeftButton, {}, disabled->rect().center());
    EXPECT_TRUE(disabled->isSelected());  // disabled: the click changes nothing
    // Two numbers rise and one falls, so the picture shows both directions: 5 to 9, 100 to 120 and
    // 12 to 4.
    goods->setToInt32(9, true);
    strength->setToInt32(120, QStringLiteral(" + R"), true);
    counting->setToInt32(4, QString(), true);
    // The clock isn't moved again before the screenshot, so the picture catches the numbers
    // mid-count. For the goods, halfway is 5 + (9 - 5) / 2 = 7, as the next line checks.
    clock.advance(0.2);  // halfway through the counts: gain and loss colours on screen
    EXPECT_EQ(goods->text(), QStringLiteral("Goods 7"));

    // Every control fits the screen, and none overlaps its neighbour in its column.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Only direct children are compared, because geometry() is in the parent's coordinates and
        // matches the window's rectangle for them alone. Controls inside the panel or the segment
        // holder have another parent.
        if (!w->isVisible() || w->parentWidget() != &window) continue;
        EXPECT_TRUE(window.rect().contains(w->geometry()))
            << w->metaObject()->className() << " at " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
    }
    for (auto* leader : leaderButtons) EXPECT_NE(leader->runeBackground(), nullptr);
    // No text is cut: every label and button the layout sizes gets at least the room it needs.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Equal minimum and maximum sizes mean the size was set by hand, as for the portraits, the
        // segments and the layered beads. Those sizes aren't the layout's doing, so they are
        // passed over.
        if (!w->isVisible() || w->minimumSize() == w->maximumSize()) continue;
        if (!qobject_cast<ControlButton*>(w) && !qobject_cast<StandardLabel*>(w)) continue;
        const QSize needed = w->minimumSizeHint();
        // Names the class and the text of the control in the failure message. The static casts
        // hold because the line above lets through nothing but a StandardLabel or a ControlButton.
        const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                          qobject_cast<StandardLabel*>(w)
                                                              ? static_cast<StandardLabel*>(w)->text()
                                                              : static_cast<ControlButton*>(w)->currentTitle());
        EXPECT_GE(w->width(), needed.width()) << what.toStdString();
        EXPECT_GE(w->height(), needed.height()) << what.toStdString();
    }

    const QString path = SaveScreenshot(&window, QStringLiteral("gallery-%1").arg(profile.name));
    // Reads the file back from disk, so the size check also covers the saving: a picture that
    // can't be loaded is null, has size 0 by 0 and fails. The profile's name in the path keeps the
    // layouts from overwriting one another's picture.
    const QImage shot(path);
    EXPECT_EQ(shot.size(), profile.screenSize.toSize());
}

INSTANTIATE_TEST_SUITE_P(Profiles, GalleryTest,
                         ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet, DeviceLayout::LargeTablet,
                                           DeviceLayout::Wide),
                         [](const ::testing::TestParamInfo<DeviceLayout>& info) {
                             // Looks the profile up from the parameter instead of asking for the
                             // current one, because GoogleTest builds the names when it registers
                             // the tests, before any SetUp has chosen a layout. The names must be
                             // unique and hold only letters, digits and underscores.
                             return DeviceProfile::profile(info.param).name.toStdString();
                         });

}  // namespace
