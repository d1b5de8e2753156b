// The build dialog.
#include "ui/dialogs/BuildDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/LoreRecords.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/StringCategories.h"
#include "utilities/VarnholSound.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace builddialog {

// The god whose holy places the build dialog shows, as the Magic screen chose it.
int chosenDeity() { return Game::sharedGameExists() ? Game::sharedGame().currentDeity() : 0; }

// A picture scaled to fit a square of `side` points, kept at twice that in pixels so that it
// stays sharp in a window that shows the game larger.
QImage pictureOfSide(const QString& name, int side)
{
    const QImage image = BundleImages::imageNamed(name);
    // A null picture goes back as it is, so callers must be ready for a null image.
    if (image.isNull()) return image;
    // For a side of 120 the picture is fitted into 240 by 240 pixels, and the ratio of 2 set below
    // makes that 120 points again; without the ratio it would be laid out twice as large. A
    // picture that is not square fills the longer side only.
    QImage scaled = image.scaled(side * 2, side * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    return scaled;
}

StandardLabel* makeBuildLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    // Plain text keeps Qt from taking a name or an explanation for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace builddialog

// Builds the sections of all three sizes once. What depends on the god and on the present holy
// place is left to setupUI, which hides sections and gives the buttons their final roles.
BuildDialogController::BuildDialogController(QWidget* parent) : ManagementDialogController(QStringLiteral("BuildDialogController"), parent)
{
    setScreenIndex(screen_Temple);
    const bool big = GameUI::bigLayout();
    // The build dialog offers no leader: the holy place is the clan's work.
    leaderControls()->hide();
    actionButton()->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(big ? 28 : 14, big ? 18 : 6, big ? 28 : 14, big ? 28 : 10);
    page->setSpacing(big ? 10 : 4);

    auto* top = new QHBoxLayout();
    m_runeImage = new ImageView(QImage(), this);
    m_runeImage->setFixedSize(big ? 40 : 28, big ? 40 : 28);
    top->addWidget(m_runeImage, 0, Qt::AlignVCenter);
    m_deityName = builddialog::makeBuildLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    m_deityName->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.6 : 1.25)));
    top->addWidget(m_deityName, 1);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 16 : 8);
    m_runeLargeImage = new ImageView(QImage(), this);
    m_runeLargeImage->setFixedSize(big ? 96 : 48, big ? 96 : 48);
    middle->addWidget(m_runeLargeImage, 0, Qt::AlignTop);
    // The small layout has room for the title's rune only.
    m_runeLargeImage->setVisible(big);
    m_sizeExplanation = builddialog::makeBuildLabel(this, Qt::AlignLeft | Qt::AlignTop);
    m_sizeExplanation->setWordWrap(true);
    middle->addWidget(m_sizeExplanation, 1);
    page->addLayout(middle);

    auto* sections = new QHBoxLayout();
    sections->setSpacing(big ? 12 : 6);
    const auto separator = [this] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: rgba(90, 60, 30, 140);"));
        return line;
    };
    // makeSection creates the button and hands it back through its last parameter, so all three
    // sections must be made before the tags and connections below use the button pointers.
    m_shrineGroup = makeSection(QStringLiteral("HolyPlaceShrine_"), QStringLiteral("Shrine"), m_buildShrine);
    sections->addWidget(m_shrineGroup, 1);
    m_templeSeparator = separator();
    sections->addWidget(m_templeSeparator);
    m_templeGroup = makeSection(QStringLiteral("HolyPlaceTemple_"), QStringLiteral("Temple"), m_buildTemple);
    sections->addWidget(m_templeGroup, 1);
    m_greatSeparator = separator();
    sections->addWidget(m_greatSeparator);
    m_greatGroup = makeSection(QStringLiteral("HolyPlaceGreatTemple_"), QStringLiteral("Great Temple"), m_buildGreatTemple);
    sections->addWidget(m_greatGroup, 1);
    page->addLayout(sections, 1);

    // The tag is the size a press asks for, read back by sizeOf. These are the values for
    // building; setupUI lowers the tag of the present size's button by one when it becomes the
    // step down.
    m_buildShrine->setProperty("tag", int(Shrine));
    m_buildTemple->setProperty("tag", int(Temple));
    m_buildGreatTemple->setProperty("tag", int(GreatTemple));
    // The tag is read at the press and not here, so one connection serves a button both as step up
    // and as step down.
    for (PageButton* button : {m_buildShrine, m_buildTemple, m_buildGreatTemple})
        connect(button, &QAbstractButton::clicked, this, [this, button] { setTempleCode(button); });
}

// The widgets the members point to are children of the dialog or of its sections, so Qt deletes
// them with it and nothing is freed here.
BuildDialogController::~BuildDialogController() = default;

const QStringList& BuildDialogController::sectionPictureNames()
{
    // In the order of the sizes. The constructor passes the same names to makeSection without
    // reading this list, so a changed picture name has to be changed in both places.
    static const QStringList names{QStringLiteral("HolyPlaceShrine_"), QStringLiteral("HolyPlaceTemple_"),
                                   QStringLiteral("HolyPlaceGreatTemple_")};
    return names;
}

int BuildDialogController::sectionPictureSide() { return GameUI::bigLayout() ? 120 : 56; }

// The picture, caption and button are children of the returned section, so hiding the section
// takes all of them away; setupUI relies on this for gods with a smaller largest size.
QWidget* BuildDialogController::makeSection(const QString& picture, const QString& name, PageButton*& button)
{
    const bool big = GameUI::bigLayout();
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(big ? 6 : 2);
    auto* image = new ImageView(builddialog::pictureOfSide(picture, sectionPictureSide()), section);
    column->addWidget(image, 0, Qt::AlignHCenter);
    auto* caption = builddialog::makeBuildLabel(section, Qt::AlignHCenter);
    caption->setText(name);
    column->addWidget(caption);
    button = new PageButton(QStringLiteral("Build %1").arg(name), section);
    button->setAccessibleName(QStringLiteral("Build %1").arg(name));
    button->setMinimumSize(big ? 150 : 110, big ? 40 : 30);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return section;
}

int BuildDialogController::defaultAdvisor() const { return GameUI::largeTabletLayout() ? 6 : 3; }

// An answer of 1 means the next size can be built; 0 and the negative answers each name a reason
// against it. The size picks the wording: -2 gives "CantWorshipShrine" where nothing stands yet
// and "CantWorship" otherwise. An unknown answer gives an empty key, which setupUI shows as an
// empty explanation.
QString BuildDialogController::explanationKey(int answer, int size)
{
    switch (answer) {
    case 1: return QStringLiteral("BuildPossible");
    // Nothing is larger than a great temple, so there is no refusal to explain.
    case 0: return size == GreatTemple ? QString() : QStringLiteral("BuildImpossible");
    case -1: return QStringLiteral("CantAfford");
    case -2: return size == NoTemple ? QStringLiteral("CantWorshipShrine") : QStringLiteral("CantWorship");
    case -3: return size == NoTemple ? QStringLiteral("CantRitualShrine") : QStringLiteral("CantRitual");
    case -4:
        return size == NoTemple ? QStringLiteral("BuildDeadShrineNew") : size == Shrine ? QStringLiteral("BuildDeadShrine")
                                                                                         : QStringLiteral("BuildDeadTemple");
    case -5: return size == Shrine ? QStringLiteral("DamagedShrine") : QStringLiteral("DamagedTemple");
    default: return QString();
    }
}

// The -1 for a null button lies below NoTemple, so it can never pass for a larger size. A button
// without a tag would read as 0, which is NoTemple.
int BuildDialogController::sizeOf(const PageButton* button) { return button ? button->property("tag").toInt() : -1; }

void BuildDialogController::setShown(QWidget* button, bool shown) { button->setVisible(shown); }

// Changes only the tag and the looks; the click still runs through setTempleCode. With a temple
// standing, m_buildTemple gets tag 1, so pressing it asks for a shrine.
void BuildDialogController::makeReduceButton(PageButton* button, int size, const QString& hint)
{
    button->setProperty("tag", size);
    // The chapter's words for the step down, so that it reads as the build buttons beside it do.
    const QString title = LocalizedGameText(QStringLiteral("REDUCE"));
    button->setTitle(title, ControlButton::Normal);
    button->setImage(BundleImages::imageNamed(QStringLiteral("IconReduce_")), ControlButton::Normal);
    button->setAccessibleName(title);
    button->setAccessibleDescription(hint);
}

void BuildDialogController::setupUI()
{
    const int deity = builddialog::chosenDeity();
    // The later steps read the god back through selectedDeity, so the focus, the notes and the
    // building all concern the same one.
    setSelectedDeity(deity);
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    const int size = us->templeSizeFor(deity);
    const QString name = game.nameOfDeity(deity, false);
    m_runeImage->setImage(BundleImages::imageNamed(game.runeForDeity(deity))
                              .scaled(m_runeImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The large rune, or the plain one where the chapter draws no large form.
    QImage large = BundleImages::imageNamed(game.runeForDeityBuild(deity));
    if (large.isNull()) large = BundleImages::imageNamed(game.runeForDeity(deity));
    if (!large.isNull()) large = large.scaled(m_runeLargeImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_runeLargeImage->setImage(large);

    const int answer = us->canImproveTemple(deity);
    const QString key = explanationKey(answer, size);
    m_sizeExplanation->setText(key.isEmpty() ? QString() : stringWithFormat(LocalizedGameText(key), {name}));

    // The explanation and the step up rest on the same answer, so the text cannot contradict the
    // buttons.
    const bool canBuild = answer == 1;
    QString title = QStringLiteral("%@");
    // The present size's button becomes the step down and the next size's button appears only if
    // canBuild holds. With a shrine and an answer of 1, m_buildShrine has tag 0 and m_buildTemple
    // tag 2; with an answer of -1 only the step down is left.
    switch (size) {
    case NoTemple:
        m_buildShrine->setProperty("tag", int(Shrine));
        setShown(m_buildShrine, canBuild);
        setShown(m_buildTemple, false);
        setShown(m_buildGreatTemple, false);
        break;
    case Shrine:
        makeReduceButton(m_buildShrine, NoTemple, QStringLiteral("dismantle the shrine"));
        setShown(m_buildShrine, true);
        setShown(m_buildGreatTemple, false);
        m_buildTemple->setProperty("tag", int(Temple));
        setShown(m_buildTemple, canBuild);
        title = QStringLiteral("Shrine to %@");
        break;
    case Temple:
        setShown(m_buildShrine, false);
        makeReduceButton(m_buildTemple, Shrine, QStringLiteral("reduce the temple into a shrine"));
        setShown(m_buildTemple, true);
        m_buildGreatTemple->setProperty("tag", int(GreatTemple));
        setShown(m_buildGreatTemple, canBuild);
        title = QStringLiteral("Temple to %@");
        break;
    // A great temple has no step up, so canBuild plays no part here.
    default:
        setShown(m_buildShrine, false);
        setShown(m_buildTemple, false);
        makeReduceButton(m_buildGreatTemple, Temple, QStringLiteral("reduce the great temple into a temple"));
        setShown(m_buildGreatTemple, true);
        title = QStringLiteral("Great Temple to %@");
        break;
    }
    m_deityName->setText(stringWithFormat(title, {name}));
    m_deityName->setAccessibleName(m_deityName->text());

    // A god whose largest holy place is a temple has no great-temple section; one whose largest
    // is a shrine has no temple section either.
    const DeityInfo* info = game.infoForDeity(deity);
    // A god without a record is taken to allow every size.
    const int largest = info ? info->maxSize : GreatTemple;
    // This comes after the switch because it overrides what the switch has shown. A largest size
    // of 2 meets only this test; a largest size of 1 meets the next one too and leaves the shrine
    // section alone.
    if (largest <= Temple) {
        setShown(m_buildGreatTemple, false);
        m_greatGroup->hide();
        m_greatSeparator->hide();
    }
    if (largest < Temple) {
        setShown(m_buildTemple, false);
        m_templeGroup->hide();
        m_templeSeparator->hide();
    }
}

QWidget* BuildDialogController::defaultFocusWidget() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    const int size = us ? us->templeSizeFor(selectedDeity()) : NoTemple;
    // The strict comparison passes over the step down, whose tag is one below the present size:
    // with a temple (2) the tags 1 and 3 leave only the great temple. isVisible also needs the
    // parents to be shown, so no size button qualifies before the dialog is on screen.
    for (PageButton* button : {m_buildShrine, m_buildTemple, m_buildGreatTemple})
        if (button->isVisible() && button->isEnabled() && sizeOf(button) > size) return button;
    // Close: the dialog's own, or the HUD's where the HUD shows it beside the dialog (the small
    // layout). Neither shown yet: the screen holds the keys until one is.
    if (FocusScope::usable(closeButton())) return closeButton();
    if (GameScreenController* shell = GameScreenController::sharedScreenController())
        if (QWidget* hudClose = shell->guidance()->closeButton(); FocusScope::usable(hudClose)) return hudClose;
    return nullptr;
}

void BuildDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
    Tutorial* tutorial = Tutorial::sharedTutorial();
    PlayerClan* us = PlayerClan::playerClan();
    if (!tutorial || !us) return;
    const int deity = selectedDeity();
    // A dead god gets this note alone; the return skips the two below.
    if (us->deityDead(deity)) {
        tutorial->showNote(QStringLiteral("ShrineDead"), 0);
        return;
    }
    tutorial->showNote(QStringLiteral("ShrineBenefit"), 0);
    const int size = us->templeSizeFor(deity);
    // Needs a standing holy place below its full hit points, and a tutorial that is not already
    // showing something, so this note does not displace the one asked for above.
    if (Game::isMorvain() && size >= Shrine && us->templeHitPoints(deity) < us->maxTempleHP(deity) && !tutorial->isShowing())
        tutorial->showNote(QStringLiteral("TempleRebuild"), 0);
}

void BuildDialogController::setTempleCode(PageButton* button)
{
    PlayerClan* us = PlayerClan::playerClan();
    // One size a dialog: a second press, or a press on a hidden button, changes nothing.
    if (m_building || !us || !button || !button->isVisibleTo(this)) return;
    // Set before any call that could lead back here, so a nested press stops at the check above.
    // It is never cleared: a dialog takes one choice in its life.
    m_building = true;
    // The pressed button stops taking the mouse and stays drawn as pressed.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    button->setDown(true);
    PlaySoundEffect(QStringLiteral("BuildTemple"));
    hideAdviceAnimated(true);
    // The tag is the target size itself, so building and reducing need no separate paths. The
    // change comes before the notification and the turn, so that both find the new size in place.
    us->changeTempleSize(sizeOf(button), selectedDeity());
    // Set before the notification goes out, so that whoever checks isCancelling during the update
    // already sees the dialog as closing.
    setIsCancelling(true);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    GameController::sharedController().advanceTurn();
}

QHash<QString, QWidget*> BuildDialogController::elementsSubjectToAvailability() const
{
    // "Build" leads to the shrine's button whichever role setupUI gave it, even when it is hidden.
    return {{QStringLiteral("Build"), m_buildShrine}, {QStringLiteral("Close"), closeButton()}};
}
