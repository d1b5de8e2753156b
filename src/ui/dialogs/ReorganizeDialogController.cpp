// The reorganize dialog.
#include "ui/dialogs/ReorganizeDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Lineage.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/OSLValue.h"
#include "ui/shell/GameController.h"
#include "ui/screens/VellumController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BalloonPlacement.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/DrawnBorder.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/ModelSorting.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace reorganizedialog {

// The list's sort segments after the seven skills.
constexpr int kSortByName = 7;
// The sort values follow the order in which setupUI appends the titles: the skills fill 0 to 6,
// then come A-Z at 7, Deity at 8 and Family at 9. Moving a title there means changing these
// numbers too.
constexpr int kSortByDeity = 8;
// Last on purpose: the Family segment exists only in a chapter with families, so leaving it out
// shifts no other value.
constexpr int kSortByFamily = 9;
// Counted from 0 like the filter's values, while sortBySkill takes a number from 1: segment 4
// sorts by skill 5.
constexpr int kLeadershipSegment = 4;
// The cards show every detail of a person.
constexpr qint64 kCardDetail = 127;

QString gameText(const char* key) { return LocalizedGameText(QString::fromLatin1(key)); }

// Without a tutorial the call does nothing, so callers need no check of their own.
void showNote(const char* note)
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QString::fromLatin1(note), 0);
}

// A vacant seat: a dashed outline where a portrait would be.
QImage vacantSeatImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the space around the outline would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ManagementController::fadedInkColor(), 1.5, Qt::DashLine);
    p.setPen(pen);
    p.setBrush(QColor(0, 0, 0, 20));
    // The inset of 1 keeps the stroke inside the image: a pen of 1.5 reaches 0.75 to each side of
    // the line, so its outer edge lies at 0.25.
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 5, 5);
    return image;
}

}  // namespace reorganizedialog

// Builds and lays out the widgets only. Whatever depends on the clan (ring, people, segments,
// caption text) waits for setupUI.
ReorganizeDialogController::ReorganizeDialogController(QWidget* parent)
    : ManagementDialogController(QStringLiteral("ReorganizeDialogController"), parent)
{
    setScreenIndex(screen_Reorganize);
    const bool big = GameUI::bigLayout();
    leaderControls()->hide();

    // The parchment keeps no room at its sides for this dialog: the card strip runs out to its
    // rolls. The rows of words and buttons above and below it stand on the written sheet between
    // the rolls.
    const int strip = big ? 24 : 12;
    // Never less than the strip, so the margins below cannot turn negative. With a strip of 24 and
    // a roll room of 40 the sheet starts at 40, and the rows add 16 to the page's own 24.
    const int sheet = std::max(strip, VellumController::rollRoom());
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(strip, big ? 16 : 6, strip, big ? 30 : 10);
    page->setSpacing(big ? 8 : 3);
    const QMargins onSheet(sheet - strip, 0, sheet - strip, 0);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(onSheet);
    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    QFont captionFont = GameUI::boldTextFont();
    captionFont.setPointSizeF(captionFont.pointSizeF() * (big ? 1.3 : 1.05));
    m_caption->setFont(captionFont);
    QPalette ink = m_caption->palette();
    ink.setColor(QPalette::WindowText, ManagementController::inkColor());
    m_caption->setPalette(ink);
    top->addWidget(m_caption, 1);
    // On the phone Reorganize stands beside Close: the sort bar below the cards takes the whole
    // row, room for all its titles.
    if (!big) top->addWidget(actionButton(), 0, Qt::AlignRight | Qt::AlignTop);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    // The seven seats, the chief's first, with the families line beside or below them.
    m_seatSize = big ? QSize(58, 76) : QSize(34, 44);
    auto* seats = new QHBoxLayout();
    seats->setContentsMargins(onSheet);
    seats->setSpacing(big ? 8 : 4);
    for (int position = 1; position <= kMaxRing; ++position) {
        auto* seat = new ControlButton(this);
        seat->setFixedSize(m_seatSize);
        // ringButtonForPosition finds a seat by this property, not by its place in m_ring.
        // Positions run from 1, the chief's, to kMaxRing.
        seat->setProperty("position", position);
        connect(seat, &QAbstractButton::clicked, this, [this, position] { tappedRing(position); });
        seats->addWidget(seat);
        m_ring.append(seat);
        if (position == 1) seats->addSpacing(big ? 12 : 6);
    }
    m_ringInfo = new QLabel(this);
    m_ringInfo->setTextFormat(Qt::PlainText);
    m_ringInfo->setWordWrap(true);
    m_ringInfo->setFont(GameUI::descriptionFont());
    m_ringInfo->setPalette(ink);
    // A plain-text QLabel has no click signal, so eventFilter watches for the mouse release on it.
    m_ringInfo->installEventFilter(this);
    if (big) {
        seats->addStretch(1);
        page->addLayout(seats);
        m_ringInfo->setContentsMargins(onSheet);
        page->addWidget(m_ringInfo);
    } else {
        seats->addSpacing(8);
        seats->addWidget(m_ringInfo, 1);
        page->addLayout(seats);
    }

    m_list = new PersonList(this);
    m_list->setMinimumHeight(big ? 250 : 176);
    // The strip runs out to the rolls as it scrolls; at its ends its first and last cards stand
    // on the written sheet, where the rows above begin and end.
    m_list->setLeft(std::max<qint64>(m_list->left(), sheet - strip));
    m_list->setRight(std::max<qint64>(m_list->right(), sheet - strip));
    page->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(onSheet);
    m_filter = new ListFilter(this);
    m_filter->setFixedHeight(big ? 36 : 28);
    bottom->addWidget(m_filter, 1);
    actionButton()->setTitle(QStringLiteral("Reorganize"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Reorganize"));
    if (big) bottom->addWidget(actionButton(), 0, Qt::AlignVCenter);
    page->addLayout(bottom);
    connect(actionButton(), &QAbstractButton::clicked, this, &ReorganizeDialogController::reorganize);
}

ReorganizeDialogController::~ReorganizeDialogController() = default;

// Fills the built widgets from the clan. Without a clan it stops after the base class's part,
// leaving the list and filter without people, segments or callbacks.
void ReorganizeDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    m_workingRing = RingDecisions::currentRing(*us);
    // The caption from the start: the dialog's first layout, as it opens, is its last (a caption
    // that came with the first refresh made the list one layout and one rendering more).
    m_caption->setText(captionText());
    // The working ring starts as a copy of the sitting council, so there is no change to confirm
    // until a mark is ticked.
    actionButton()->setEnabled(false);
    m_list->setLevelOfDetail(reorganizedialog::kCardDetail);

    // The order of these titles gives each segment its value, which filterChanged compares with
    // the kSortBy constants.
    QStringList segments = ChooseLeaderDialog::skillTitles();
    segments << QStringLiteral("A-Z") << QStringLiteral("Deity");
    if (Game::sharedGame().chapter().families()) segments << QStringLiteral("Family");
    m_filter->setSegments(segments);

    // From here the cards put their questions and ticks to this dialog, through the
    // PersonListRingEditor methods it overrides.
    m_list->setReorganizeDialog(this);
    m_list->setLeaders(peopleToList());
    m_list->setDelegate([this](int index) { listChose(index); });
    // Set before the target is added, so this choice does not reach filterChanged by way of the
    // target; the direct call below does the first sort.
    m_filter->setValue(reorganizedialog::kLeadershipSegment);
    m_filter->addTarget(this, [this] { filterChanged(); });
    filterChanged();
    updateRing();
}

// Entries that are not Person objects are dropped by the cast. Without a clan the result is an
// empty list, which updateRing reports in the info line.
QList<Person*> ReorganizeDialogController::peopleToList() const
{
    QList<Person*> people;
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return people;
    for (KeyValueCoding* p : us->leadersOfType(kLeadersInClanOrGone).playerClanPersonArray())
        if (auto* person = dynamic_cast<Person*>(p)) people.append(person);
    sortBySkill(people, reorganizedialog::kLeadershipSegment + 1);
    return people;
}

void ReorganizeDialogController::refreshAfterAway()
{
    // What setupUI leaves a new dialog with, from the clan as it is now: the council as it sits,
    // nothing to confirm, the statements heard before forgotten, the cards of the people there are
    // now sorted by leadership with nobody chosen, and the notes of an opening still to come.
    m_fullyShown = false;
    // leavingScreen and reorganize leave this set. If it stayed set, listChose would return at
    // once and no leader would speak in the reopened dialog.
    m_suppressNote = false;
    m_ignoreLeaderChosen = false;
    // Statements are remembered by name, so without this a leader would repeat what was said about
    // the clan as it stood at the last opening.
    m_advice.clear();
    if (m_statements) {
        // Nulling the pointer as well makes the next listChose create a new helper instead of
        // using one that is about to be deleted.
        m_statements->deleteLater();
        m_statements = nullptr;
    }
    PlayerClan* us = PlayerClan::playerClan();
    if (us) m_workingRing = RingDecisions::currentRing(*us);
    actionButton()->setEnabled(false);
    m_list->setLeadersAsNew(peopleToList());
    // The filter on leadership, centred under its arrow as a new one stands; it sorts the list.
    m_filter->setValue(reorganizedialog::kLeadershipSegment);
    m_filter->filterChanged();
    ManagementDialogController::refreshAfterAway();
}

QString ReorganizeDialogController::captionText() const
{
    QString caption = reorganizedialog::gameText("ReorgCaption");
    const QString promise = Game::stringVariable(QStringLiteral("reorganizePromise"));
    // Both texts go in with one arg call, so a percent sign and digit inside the caption are not
    // taken for a place marker. Without a promise the caption stands alone, with no empty
    // brackets.
    if (!promise.isEmpty()) caption = QStringLiteral("%1 (%2)").arg(caption, promise);
    return caption;
}

// Does nothing while the dialog is being cancelled. Otherwise the promise is read again, and
// updateRing redraws the seats from the working ring, so the player's unconfirmed choices survive
// the refresh.
void ReorganizeDialogController::updateUI()
{
    if (isCancelling()) return;
    m_caption->setText(captionText());
    ManagementDialogController::updateUI();
    updateRing();
}

void ReorganizeDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
    m_list->flashScrollIndicators();
    // Must be set before the queued updateRing runs, since that call shows the families note only
    // in a fully shown dialog.
    m_fullyShown = true;
    // The queued call may run after the dialog is destroyed; the QPointer is then null and the
    // call is skipped.
    QPointer<ReorganizeDialogController> self(this);
    DispatchMain([self] {
        if (self) self->updateRing();
    });
}

void ReorganizeDialogController::leavingScreen()
{
    ManagementDialogController::leavingScreen();
    // From here updateRing raises no families note and listChose ignores selections, so nothing
    // pops up over the screen that follows.
    m_suppressNote = true;
}

// Sorts the people already in the list instead of fetching them again from the clan. A value that
// matches no segment leaves their order as it was.
void ReorganizeDialogController::filterChanged()
{
    GameUI::hideAllDescriptions();
    QList<Person*> people = m_list->leaders();
    const qint64 segment = m_filter->value();
    // Values 0 to 6 are the skills, passed on as 1 to 7.
    if (segment >= 0 && segment < reorganizedialog::kSortByName) {
        sortBySkill(people, int(segment + 1));
    } else if (segment == reorganizedialog::kSortByName) {
        sortByPersonName(people);
    } else if (segment == reorganizedialog::kSortByDeity) {
        const Game& game = Game::sharedGame();
        // A deity the game has no information for sorts under an empty name instead of being asked
        // for its name.
        sortByPersonDeity(people, [&game](int deity) { return game.infoForDeity(deity) ? game.nameOfDeity(deity) : QString(); });
    } else if (segment == reorganizedialog::kSortByFamily) {
        sortByFamilyName(people);
    }
    m_list->setLeaders(people);
}

int ReorganizeDialogController::workingRingIndex(int personIndex) const { return RingDecisions::seatOf(m_workingRing, personIndex); }

// Changes the working ring first, then redraws the seats and checks the button, because both of
// those read the ring. The clan's real council is untouched until reorganize.
void ReorganizeDialogController::chiefCheckedFor(int personIndex, bool selected)
{
    RingDecisions::chiefChecked(m_workingRing, personIndex, selected);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    updateRing();
    validateReorganizeButton();
}

void ReorganizeDialogController::ringCheckedFor(int personIndex, bool selected)
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    // The rule call changes m_workingRing in place; its result decides only whether the vacancy
    // note is shown. The seats and the button are refreshed either way.
    if (RingDecisions::ringChecked(*us, m_workingRing, personIndex, selected)) reorganizedialog::showNote("MadeVacancy");
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    updateRing();
    validateReorganizeButton();
}

// Changes no seat, only the info line. The line about the holder needs both a chief's mark and
// someone found in seat 1; every other case gets the line about the full council.
void ReorganizeDialogController::markRefused(int personIndex, bool chief)
{
    const PlayerClan* us = PlayerClan::playerClan();
    const Person* person = us ? us->findPerson(personIndex) : nullptr;
    if (!person) return;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    QString line;
    if (const Person* holder = chief ? ringMemberForPosition(1) : nullptr) {
        line = QStringLiteral("%1 cannot be chief while %2 holds the seat: take the chief's mark off first.").arg(person->name(), holder->name());
    } else {
        // The game's placeholders are replaced before the name goes in, so nothing in a person's
        // name can be read as a placeholder.
        line = Game::replacePlaceholdersIn(QStringLiteral("Every seat on the <.council> is taken: take someone off it to make room for %1."))
                   .arg(person->name());
    }
    // The line no longer speaks of families, so a tap on it must not open the missing families.
    // The next updateRing sets both the text and this flag again.
    m_ringInfoTappable = false;
    m_ringInfo->setText(line);
    m_ringInfo->setCursor(Qt::ArrowCursor);
}

const Person* ReorganizeDialogController::ringMemberForPosition(int position) const
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us || position < 1 || position > kMaxRing) return nullptr;
    // Positions count from 1 and the ring from 0: position 1 reads element 0, the chief's, and
    // position 7 reads element 6.
    const int index = m_workingRing[size_t(position - 1)];
    // Only a person index of 1 or more is looked up; a lower value in the ring gives no member.
    return index >= 1 ? us->findPerson(index) : nullptr;
}

ControlButton* ReorganizeDialogController::ringButtonForPosition(int position) const
{
    for (ControlButton* seat : m_ring)
        if (seat->property("position").toInt() == position) return seat;
    return nullptr;
}

// Brings the list, the seven portraits and the info line into step with m_workingRing. Code that
// changes the ring calls this afterwards, or the dialog goes on showing the earlier seats.
void ReorganizeDialogController::updateRing()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    const bool chiefVacant = m_workingRing[0] == RingDecisions::kVacantSeat;
    bool ringVacancy = false;
    // Starts at 1 to skip the chief's seat, which is tested on its own above.
    for (int seat = 1; seat < kMaxRing; ++seat) ringVacancy |= m_workingRing[size_t(seat)] == RingDecisions::kVacantSeat;
    m_list->setChiefHasVacancy(chiefVacant);
    if (!chiefVacant) m_list->setRingHasVacancy(ringVacancy);

    const Tutorial* tutorial = Tutorial::sharedTutorial();
    for (int position = 1; position <= kMaxRing; ++position) {
        ControlButton* seat = ringButtonForPosition(position);
        if (!seat) continue;
        if (const Person* member = ringMemberForPosition(position)) {
            seat->setEnabled(true);
            seat->setBackgroundImage(UIImageVarnhol::ringButtonImageForPerson(member->index(), m_seatSize), ControlButton::Normal);
            seat->setAccessibleName(member->name());
        } else {
            seat->setBackgroundImage(reorganizedialog::vacantSeatImage(m_seatSize), ControlButton::Normal);
            // An empty seat may be disabled just below, so the outline is set for that state too.
            seat->setBackgroundImage(reorganizedialog::vacantSeatImage(m_seatSize), ControlButton::Disabled);
            // An empty seat takes taps only while this tutorial card is available, since all
            // tappedRing does for it is show a note.
            seat->setEnabled(tutorial && tutorial->cardIsAvailable(QStringLiteral("rd3")));
            seat->setAccessibleName(Game::replacePlaceholdersIn(QStringLiteral("(empty seat on the <.council>)")));
        }
    }

    m_ringInfoTappable = false;
    const RingDecisions::FamilyCount families = RingDecisions::familiesOnRing(*us, m_workingRing);
    const int represented = families.represented;
    const int alive = us->familiesAlive();
    QString line;
    // A vacancy outranks the count of families, and a missing chief outranks the other seats. With
    // a full ring in a chapter without families no branch applies and the line stays empty.
    if (chiefVacant || ringVacancy) {
        line = reorganizedialog::gameText(chiefVacant ? "NoChief" : "RingVacancy");
        m_ringInfoTappable = represented < alive;
    } else if (Game::sharedGame().chapter().families()) {
        // Tested first, so seven represented families get this text even when more than seven are
        // alive and some have no seat.
        if (represented == kMaxRing) {
            line = reorganizedialog::gameText("All7Families");
        } else if (represented == alive) {
            line = reorganizedialog::gameText("AllFewerFamilies");
        } else if (alive == represented + 1) {
            // Comes before the test for a single family: with 1 represented of 2 alive, the line
            // names the missing family. value(0) gives an empty name if the list of missing ones
            // is empty.
            line = reorganizedialog::gameText("OneMissingFormat")
                       .replace(QStringLiteral("%d"), QString::number(represented))
                       .replace(QStringLiteral("%@"), families.missing.value(0));
        } else if (represented == 1) {
            line = reorganizedialog::gameText("Just1Family");
            m_ringInfoTappable = true;
        } else {
            QString text = reorganizedialog::gameText("NFamiliesFormat");
            const int first = int(text.indexOf(QStringLiteral("%d")));
            // The format holds the same marker twice, so the first is replaced by position and the
            // replace below fills what remains. With 3 families represented of 7 alive the numbers
            // are 3, then 4; a plain replace would put 3 in both places.
            if (first >= 0) text.replace(first, 2, QString::number(represented));
            line = text.replace(QStringLiteral("%d"), QString::number(alive - represented));
            m_ringInfoTappable = true;
        }
    }
    // Nobody in the list: the dialog says so (and nothing can be confirmed).
    if (m_list->leaders().isEmpty()) line = QStringLiteral("The clan has nobody to seat on the circle.");
    m_ringInfo->setText(line);
    m_ringInfo->setCursor(m_ringInfoTappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The note waits until the dialog has fully opened, is dropped once the dialog is leaving, and
    // does not push aside a note already showing.
    if (m_fullyShown && !m_suppressNote && m_ringInfoTappable && !(tutorial && tutorial->isShowing()))
        reorganizedialog::showNote("ShowFamilies");
}

// Returns an empty text when there is no clan or no family is missing, and showMissingFamilies
// then opens no balloon.
QString ReorganizeDialogController::missingFamilyText() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return QString();
    const RingDecisions::FamilyCount families = RingDecisions::familiesOnRing(*us, m_workingRing);
    const int alive = us->familiesAlive();
    if (alive == families.represented + 1)
        return reorganizedialog::gameText("OneMissingDetailFormat").replace(QStringLiteral("%@"), families.missing.value(0));
    if (families.represented >= alive) return QString();
    QString list = families.missing.join(QStringLiteral(", "));
    // Two names read "A and B", three read "A, B, and C"; a single name keeps the plain join
    // above.
    if (families.missing.size() == 2) list = families.missing.join(QStringLiteral(" and "));
    else if (families.missing.size() > 2) list = families.missing.mid(0, families.missing.size() - 1).join(QStringLiteral(", ")) +
                                                 QStringLiteral(", and ") + families.missing.last();
    return reorganizedialog::gameText("NFamiliesDetailFormat").replace(QStringLiteral("%@"), list);
}

void ReorganizeDialogController::showMissingFamilies()
{
    GameUI::hideAllDescriptions();
    const QString text = missingFamilyText();
    if (text.isEmpty()) return;
    QWidget* root = ScreenHost::current().rootView(this);
    if (!root) return;
    const bool small = GameUI::smallLayout();
    QPointF point(GameUI::textWidthForDescription(QLatin1Char('G')), m_ringInfo->geometry().center().y());
    // geometry() is given in the coordinates of the label's parent, so the mapping to the root has
    // to start from that parent and not from the label.
    point = QPointF(m_ringInfo->parentWidget()->mapTo(root, point.toPoint()));
    if (small) point.ry() -= 8;
    auto* box = new DescriptionBox(text, 'G', point, small ? DescriptionBox::AbovePoint : DescriptionBox::BelowPoint, root);
    box->show();
    box->raise();
}

void ReorganizeDialogController::debugClanInfo(const Notification&)
{
    if (!QAEnabled() || !isVisible()) return;
    const Person* person = leader();
    if (!person) return;
    // The same helper serves the statements in listChose; whichever needs it first creates it.
    if (!m_statements) m_statements = new AdvisorHelper(m_list, this);
    // Direction 3: beside the list; detail set 1 adds what the debugger wants to see.
    m_statements->showInfoFor(person, 3, m_list, 1);
}

// Consumes the release only while the line is tappable. Other events, and releases on a line that
// cannot be tapped, go on to the base class.
bool ReorganizeDialogController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ringInfo && event->type() == QEvent::MouseButtonRelease && m_ringInfoTappable) {
        showMissingFamilies();
        return true;
    }
    return ManagementDialogController::eventFilter(watched, event);
}

void ReorganizeDialogController::validateReorganizeButton()
{
    // Once the action has been taken the button's state is left alone, so a late tick cannot
    // enable it again.
    if (actionTaken()) return;
    const PlayerClan* us = PlayerClan::playerClan();
    actionButton()->setEnabled(us && RingDecisions::canReorganize(*us, m_workingRing));
}

void ReorganizeDialogController::tappedRing(int position)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    if (const Person* member = ringMemberForPosition(position)) {
        // Set before the selection, because selecting a card is reported to listChose. The flag
        // makes that one report pass without a statement, so tapping a portrait brings up its card
        // and the note only.
        m_ignoreLeaderChosen = true;
        m_list->setSelectedLeader(member->index());
        reorganizedialog::showNote("ChoseOccupiedRing");
    } else {
        reorganizedialog::showNote("ChoseEmptyRing");
    }
}

void ReorganizeDialogController::listChose(int personIndex)
{
    if (m_suppressNote) return;
    // Runs before the flag is tested, so a leader picked by tapping a seat is still passed on as
    // chosen.
    leaderChosen(personIndex);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    if (m_ignoreLeaderChosen) {
        m_ignoreLeaderChosen = false;
        return;
    }
    const PlayerClan* us = PlayerClan::playerClan();
    const Person* person = us ? us->findPerson(personIndex) : nullptr;
    // Someone whose location is not 0 can be selected but gives no statement.
    if (!person || person->location() != 0) return;
    PersonCell* cell = m_list->selectedCell();
    if (!cell) return;
    QWidget* root = ScreenHost::current().rootView(this);
    if (!root) return;
    // Above the middle of the card's portrait (the phone's card is two columns wide: its middle
    // lies between the portrait and the details, by the marks).
    const QWidget* face = cell->face();
    // Takes the centre of the portrait if it is visible on the card, otherwise that of the whole
    // card. A portrait 60 wide gives x = 30 from its left edge; only the x is used below.
    const QPoint middle = face && face->isVisibleTo(cell) ? face->mapTo(m_list, QPoint(face->width() / 2, 0))
                                                          : cell->mapTo(m_list, QPoint(cell->width() / 2, 0));
    const QPoint at = m_list->mapTo(root, QPoint(middle.x(), 6));
    // Tests contains rather than the text itself, so an empty statement also counts as heard. Each
    // name is asked once, until refreshAfterAway clears the store.
    const QString statement = m_advice.contains(person->name()) ? m_advice.value(person->name()) : determineAdviceFor(*person);
    if (!m_statements) m_statements = new AdvisorHelper(m_list, this);
    m_statements->showAdvice(statement, person, QPointF(at));
    // Has to follow showAdvice, as it moves the box which that call put up.
    keepStatementOffOtherCards(cell);
}

// Gathers the areas to avoid, all in the coordinates of the box's parent, and leaves the moving to
// placeClear. Without a visible box there is nothing to do.
void ReorganizeDialogController::keepStatementOffOtherCards(const PersonCell* speaker)
{
    DescriptionBox* box = m_statements ? m_statements->adviceBox() : nullptr;
    QWidget* parent = box ? box->parentWidget() : nullptr;
    if (!box || !parent || !box->isVisible()) return;
    // The words of every other card where the strip shows them: the statement stands clear of
    // them (the cards' details are drawn by the cards, not by labels a balloon sees), over its own
    // card or off the strip, and its pointer reaches back to the portrait over none of them.
    const QWidget* viewport = m_list->scroller()->viewport();
    const QRect strip(viewport->mapTo(parent, QPoint()), viewport->size());
    QList<QRect> otherWords;
    // The loop ends when cellAt returns null, past the last card. Words scrolled partly out of the
    // strip count only with their visible part, and those wholly outside are left out.
    for (int position = 0; const PersonCell* card = m_list->cellAt(position); ++position) {
        if (card == speaker || !card->isVisible()) continue;
        const QPoint origin = card->mapTo(parent, QPoint());
        for (const QRect& word : card->wordRects())
            if (const QRect shown = word.translated(origin) & strip; !shown.isEmpty()) otherWords.append(shown);
    }
    // It stands wholly on the page, off the rim the parchment draws round it.
    QList<QRect> rim;
    // Climbs from the dialog towards the box's parent and stops at the first holder that draws a
    // border with a real area.
    for (QWidget* holder = this; holder && holder != parent; holder = holder->parentWidget()) {
        const auto* drawn = dynamic_cast<const DrawnBorder*>(holder);
        const QRect page = drawn ? drawn->drawnBorderRect().toAlignedRect().translated(holder->mapTo(parent, QPoint())) : QRect();
        if (page.isEmpty()) continue;
        // The rim is four strips one pixel thick instead of one rectangle, so the box may stand
        // inside the page but not across its edge. A page of 400 by 300 gives two strips of 1 by
        // 300 and two of 400 by 1.
        rim << QRect(page.left(), page.top(), 1, page.height()) << QRect(page.right(), page.top(), 1, page.height())
            << QRect(page.left(), page.top(), page.width(), 1) << QRect(page.left(), page.bottom(), page.width(), 1);
        break;
    }
    BalloonPlacement::placeClear(box, otherWords, rim);
}

QString ReorganizeDialogController::determineAdviceFor(const Person& person)
{
    const QString statement = person.reorganizeStatement();
    m_advice.insert(person.name(), statement);
    return statement;
}

void ReorganizeDialogController::reorganize()
{
    PlayerClan* us = PlayerClan::playerClan();
    // beginAction comes last because the test stops at the first failure: the action begins only
    // for a ring the rules accept.
    if (!us || !RingDecisions::canReorganize(*us, m_workingRing) || !beginAction()) return;
    PlaySoundEffect(QStringLiteral("Reorganize"));
    m_ringInfoTappable = false;
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    // Notes and refreshes are switched off before the ring is installed, so this dialog does not
    // react to changes made while the council is being replaced.
    m_suppressNote = true;
    stopUpdatingUI();
    RingDecisions::reorganize(*us, m_workingRing);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
    // Comes after the rule call, so the turn advances with the new council already seated.
    GameController::sharedController().advanceTurn();
}

QRectF ReorganizeDialogController::rectForElement(const QString& name) const
{
    if (name == QLatin1String("SkillFilter")) return QRectF(m_filter->mapTo(window(), QPoint(0, 0)), QSizeF(m_filter->size()));
    // Reports a fixed width of 96 from the label's left edge instead of its full width, which can
    // stretch across the row.
    if (name == QLatin1String("Info"))
        return QRectF(m_ringInfo->mapTo(window(), QPoint(0, 0)), QSizeF(96, m_ringInfo->height()));
    return ManagementDialogController::rectForElement(name);
}
