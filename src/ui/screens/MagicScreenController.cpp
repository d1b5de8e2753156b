// The Magic screen.
#include "ui/screens/MagicScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/LoreRecords.h"
#include "script/OSLValue.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/WholeRows.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/BlessingRecord.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/StringCategories.h"
#include "utilities/VarnholSound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

namespace magicscreen {

// Blessing levels as the screen reads them.
constexpr int kHiddenLevel = -10;
constexpr int kUnavailableLevel = -1;
constexpr int kRecentLevel = 100;
constexpr int kActiveLevel = 200;
// A spirit known well enough to bargain with.
constexpr int kSwornSpirit = 3;
// The big layout's right page margin, clear of the HUD's help button.
constexpr int kBigRightMargin = 60;
// Gods with rules of their own on this screen: one whose holy place may not be built, two that
// show their second and third blessings the other way round, and one whose shrine may sprout.
constexpr int kSacrificeOnlyDeity = 11;
constexpr int kSwappedDeityA = 1;
constexpr int kSwappedDeityB = 208;
constexpr int kSproutingDeity = 103;
constexpr double kDeadAlpha = 0.6;

// The Sacred Time row chosen last, kept for the run.
int g_sacredTimeRow = 0;

bool inTrainer() { return Tutorial::sharedTutorial() && Tutorial::sharedTutorial()->isTrainer(); }

StandardLabel* makeMagicLabel(QWidget* parent, bool wrap)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextColor(ManagementController::inkColor());
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QString localizedFormat(const QString& key, const QString& argument)
{
    return key.isEmpty() ? QString() : stringWithFormat(LocalizedGameText(key), {argument});
}

// The phone's view of the selection: it ends on a whole row at its foot (a blessing's box, a
// line of a text), the room below left empty, so that no row shows cut where the view ends above
// the page's buttons, lower still with the council up; what lies further down comes up as it
// scrolls.
class WholeRowsView : public QScrollArea {
public:
    explicit WholeRowsView(QWidget* parent) : QScrollArea(parent)
    {
        viewport()->installEventFilter(this);
    }

    // The content, whose rows, as its layout moves them, the view ends on.
    void setContent(QWidget* content)
    {
        setWidget(content);
        content->installEventFilter(this);
    }

    // Ends the view on the lowest foot of a row above which no row is cut.
    void endOnAWholeRow()
    {
        QWidget* content = widget();
        if (!content || !content->layout()) return;
        content->layout()->activate();
        const int room = viewport()->height() + viewportMargins().bottom();
        const int end = WholeRows::wholeEnd(WholeRows::rowsOf(content), room);
        const int below = end == 0 ? 0 : room - end;
        if (viewportMargins().bottom() != below) setViewportMargins(0, 0, 0, below);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == viewport() || watched == widget()) && event->type() == QEvent::Resize) endOnAWholeRow();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace magicscreen

MagicScreenController::MagicScreenController(QWidget* parent) : ManagementController(QStringLiteral("MagicScreen"), parent)
{
    using magicscreen::makeMagicLabel;
    setScreenIndex(screen_Magic);
    const bool big = GameUI::bigLayout();
    auto* outer = new QVBoxLayout(this);
    // On the small layout the page itself stands clear of the HUD's buttons at the top corners;
    // on the big ones the page's texts keep clear of the help button over its right edge. The
    // filter's titles keep below the page's top border, and the rings of the filter and of the
    // list's current row stand inside the rim at the page's sides.
    setPageMargins(big ? QMargins(28, 20, magicscreen::kBigRightMargin, 18) : QMargins(20, 16, 20, 4));
    outer->setSpacing(big ? 10 : 2);
    // The filter runs across the page's top, where its four titles have room.
    m_filter = new ListFilter(this);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setFixedHeight(big ? 40 : 30);
    outer->addWidget(m_filter);
    auto* page = new QHBoxLayout();
    page->setSpacing(big ? 20 : 10);
    outer->addLayout(page, 1);

    // The list with its filter.
    auto* listColumn = new QVBoxLayout();
    listColumn->setSpacing(big ? 6 : 2);
    m_deityList = new QListView(this);
    m_deityList->setAccessibleName(QStringLiteral("Gods and spirits"));
    m_deityList->setFrameShape(QFrame::NoFrame);
    m_deityList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_deityList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_deityList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_deityList->viewport()->setAutoFillBackground(false);
    m_deityList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    listColumn->addWidget(m_deityList, 1);
    // An empty list says "None" under the filter, as every empty list of the game does.
    m_emptyState = PageLists::makeNone(this);
    listColumn->addWidget(m_emptyState, 1);
    const int columnWidth = big ? 300 : 220;
    m_deityList->setFixedWidth(columnWidth);
    m_emptyState->setFixedWidth(columnWidth);
    page->addLayout(listColumn);

    // The selection: name, description, holy place, the four blessings and the buttons. On the
    // small layout the page is low, lower still with the council up beside it: there the
    // selection scrolls rather than cut its texts.
    QScrollArea* detailsScroller = nullptr;
    QWidget* detailsHost = nullptr;
    if (!big) {
        // The keys go to the controls inside, which the area scrolls into sight.
        m_wholeRows = new magicscreen::WholeRowsView(this);
        detailsScroller = makeTransparent(m_wholeRows, QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"));
        detailsScroller->setObjectName(QStringLiteral("selection"));
        // Its bar stands whether or not there is anything to scroll, so that the texts keep one
        // width and a card placed beside them stays clear of their lines.
        detailsScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ScrollBarStyle::apply(detailsScroller, Qt::Vertical);
        detailsHost = new QWidget(detailsScroller);
        detailsHost->setAutoFillBackground(false);
    }
    auto* details = detailsHost ? new QVBoxLayout(detailsHost) : new QVBoxLayout();
    if (detailsHost) details->setContentsMargins(0, 0, 2, 0);
    details->setSpacing(big ? 8 : 2);
    m_deityName = makeMagicLabel(this, false);
    m_deityName->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * (big ? 1.6 : 1.25)));
    details->addWidget(m_deityName);
    m_deityDescription = makeMagicLabel(this, true);
    details->addWidget(m_deityDescription);
    m_templeSizeInfo = makeMagicLabel(this, true);
    m_templeSizeInfo->setTextColor(fadedInkColor());
    details->addWidget(m_templeSizeInfo);

    // A column of four on the big layouts; two by two on the small one.
    auto* boxes = new QGridLayout();
    boxes->setHorizontalSpacing(big ? 12 : 8);
    boxes->setVerticalSpacing(big ? 2 : 0);
    for (int i = 0; i < kBlessingBoxes; ++i) {
        auto* box = new Checkbox(this);
        box->setAccessibleName(QStringLiteral("Blessing %1").arg(i + 1));
        box->setTitleEdgeInsets(QMarginsF(6, 0, 0, 0));
        auto* description = makeMagicLabel(this, true);
        description->setFont(FontBook::fontWithName(GameUI::bodyFontName(), SmallLabel::smallFontSize()));
        description->setContentsMargins(big ? 36 : 28, 0, 0, big ? 6 : 2);
        m_effects[i] = box;
        m_effectDescriptions[i] = description;
        const int row = big ? 2 * i : 2 * (i / 2);
        const int column = big ? 0 : i % 2;
        boxes->addWidget(box, row, column, Qt::AlignLeft);
        boxes->addWidget(description, row + 1, column);
        connect(box, &Checkbox::valueChanged, this, [this, box] { checkboxChanged(box); });
    }
    details->addLayout(boxes);
    details->addStretch(1);

    m_buildButton = new PageButton(QStringLiteral("Build"), this);
    m_ritualButton = new PageButton(QStringLiteral("Ritual"), this);
    m_bargainSacrificeButton = new PageButton(QStringLiteral("Sacrifice"), this);
    for (PageButton* button : {m_buildButton, m_ritualButton, m_bargainSacrificeButton}) {
        button->setMinimumSize(big ? 140 : 100, big ? 40 : 30);
        button->setAccessibleName(button->title(ControlButton::Normal));
    }
    if (big) {
        // On the big layouts the council's row stands on the strip right below the page's foot,
        // under the list: a seat with a button above it leaves its remark no way down to its face,
        // and the page's advice speaks from the first seats. So the buttons stand one above the
        // other at the selection's lower right, beside the row, and the parchment above the seats
        // is left to the remark and its pointer.
        details->addSpacing(8);
        for (PageButton* button : {m_buildButton, m_ritualButton, m_bargainSacrificeButton}) details->addWidget(button, 0, Qt::AlignRight);
    }
    if (detailsScroller) {
        m_wholeRows->setContent(detailsHost);
        page->addWidget(detailsScroller, 1);
    } else {
        page->addLayout(details, 1);
    }
    if (!big) {
        // The buttons lie under the list, clear of the advice balloon at the page's lower right.
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(6);
        // In from the page's rounded corner, whose rim the first button's corner would cross.
        buttons->setContentsMargins(6, 0, 0, 0);
        for (PageButton* button : {m_buildButton, m_ritualButton, m_bargainSacrificeButton}) buttons->addWidget(button);
        buttons->addStretch(1);
        outer->addLayout(buttons);
    }

    connect(m_buildButton, &QAbstractButton::clicked, this, &MagicScreenController::showBuildDialog);
    connect(m_ritualButton, &QAbstractButton::clicked, this, &MagicScreenController::showRitualDialog);
    connect(m_bargainSacrificeButton, &QAbstractButton::clicked, this, &MagicScreenController::showSacrificeDialog);
}

MagicScreenController::~MagicScreenController() = default;

int MagicScreenController::currentFilter() const
{
    return Game::sharedGameExists() ? Game::sharedGame().currentMagicFilter() : Gods;
}

void MagicScreenController::setupUI()
{
    ManagementController::setupUI();
    if (!Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    setSelectedDeity(game.currentDeity());
    m_previousDeity = game.currentDeity();
    m_deityDataSource = new DeityDataSource(QStringLiteral("DeityCell"), m_deityList, this);
    m_deityDataSource->cooperateWithTableView(m_deityList);
    // The player chooses a row by a click, by Return on it, or by moving the list's current row
    // with the keys; rows the screen selects itself choose nothing.
    connect(m_deityList, &QAbstractItemView::clicked, this, &MagicScreenController::tableViewDidSelectRow);
    connect(m_deityList, &QAbstractItemView::activated, this, &MagicScreenController::tableViewDidSelectRow);
    connect(m_deityList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_selectingByCode) tableViewDidSelectRow(current);
    });
    updateList();
    // The trainer shows the gods only, and no ritual.
    if (magicscreen::inTrainer()) {
        m_filter->setSegments({QStringLiteral("Gods")});
        m_ritualButton->hide();
    } else {
        m_filter->setSegments({QStringLiteral("Gods"), QStringLiteral("Spirits"), QStringLiteral("Sacred Time"), QStringLiteral("Other")});
    }
    m_deityDescription->setVisible(GameUI::bigLayout());
    m_filter->setValue(std::clamp<qint64>(game.currentMagicFilter(), 0, m_filter->segments()->count() - 1));
    m_filter->addTarget(this, [this] { filterChanged(); });
    filterChanged();
    m_hasDoneLayout = true;
}

void MagicScreenController::refreshAfterAway()
{
    if (!Game::sharedGameExists() || !m_deityDataSource) return updateUI();
    Game& game = Game::sharedGame();
    setSelectedDeity(game.currentDeity());
    m_previousDeity = game.currentDeity();
    m_blessingChanged = false;
    updateUI();
    m_filter->setValue(std::clamp<qint64>(game.currentMagicFilter(), 0, m_filter->segments()->count() - 1));
    filterChanged();
}

void MagicScreenController::updateUI()
{
    ManagementController::updateUI();
    updateList();
}

void MagicScreenController::updateList()
{
    const QScopedValueRollback<bool> byCode(m_selectingByCode, true);
    PlayerClan* us = PlayerClan::playerClan();
    if (!m_deityDataSource || !us || !Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    // The other lists are stored first: storing the gods rebuilds the rows of the filter.
    m_deityDataSource->setSpirits(us->spiritsKnown());
    m_deityDataSource->setSacredTime(game.chapter().allSacredTimeMagic());
    m_deityDataSource->setRewards(us->allRewards());
    m_deityDataSource->setFilter(game.currentMagicFilter());
    m_deityDataSource->setDeities(us->deities(2));
    // The rows were made again: the chosen god or spirit stays the list's current row.
    if (game.currentMagicFilter() == Gods) selectDeityInList(game.currentDeity());
    else if (game.currentMagicFilter() == Spirits) selectSpiritInList(game.currentSpirit());
    const bool empty = m_deityDataSource->count() == 0;
    m_deityList->setVisible(!empty);
    m_emptyState->setVisible(empty);
}

void MagicScreenController::filterChanged()
{
    const QScopedValueRollback<bool> byCode(m_selectingByCode, true);
    if (!Game::sharedGameExists() || !m_deityDataSource) return;
    Game& game = Game::sharedGame();
    checkForInsufficientEffects();
    const int filter = int(m_filter->value());
    game.setCurrentMagicFilter(filter);
    m_deityDataSource->setFilter(filter);
    updateList();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerFilter(filter, screen_Magic, true);

    m_deityList->setSelectionMode(filter == Other ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    switch (filter) {
    case Gods:
        // A god the clan's list does not show (the chapter's first choice, unknown to this clan)
        // gives way to the first god listed, so the page never opens empty.
        if (m_deityDataSource->rowForDeity(game.currentDeity()) == DeityDataSource::kNotFound) {
            for (const int deity : m_deityDataSource->deities())
                if (m_deityDataSource->rowForDeity(deity) == 0) game.setCurrentDeity(deity);
        }
        selectDeityInList(game.currentDeity());
        break;
    case Spirits:
        if (m_deityDataSource->rowForSpirit(game.currentSpirit()) == DeityDataSource::kNotFound)
            game.setCurrentSpirit(game.defaultSpirit());
        selectSpiritInList(game.currentSpirit());
        break;
    case SacredTime: {
        const QModelIndex row = m_deityDataSource->index(magicscreen::g_sacredTimeRow, 0);
        if (row.isValid()) {
            m_deityList->setCurrentIndex(row);
            m_deityList->scrollTo(row, QAbstractItemView::PositionAtCenter);
        }
        break;
    }
    default: m_deityList->scrollToTop(); break;
    }

    const bool noTempleOrBargain = filter == SacredTime || filter == Other;
    m_buildButton->setVisible(!noTempleOrBargain);
    m_bargainSacrificeButton->setVisible(!noTempleOrBargain);
    if (noTempleOrBargain) {
        m_buildButton->setEnabled(false);
        m_bargainSacrificeButton->setEnabled(false);
        m_effectDescriptions[0]->clear();
    } else if (filter == Spirits) {
        setSelectedDeity(kSpiritDeity);
        m_bargainSacrificeButton->setTitle(QStringLiteral("Bargain"), ControlButton::Normal);
        m_bargainSacrificeButton->setAccessibleName(QStringLiteral("Bargain"));
        m_bargainSacrificeButton->setEnabled(true);
        m_buildButton->setEnabled(false);
    } else {
        setSelectedDeity(game.currentDeity());
        m_bargainSacrificeButton->setTitle(QStringLiteral("Sacrifice"), ControlButton::Normal);
        m_bargainSacrificeButton->setAccessibleName(QStringLiteral("Sacrifice"));
        m_bargainSacrificeButton->setEnabled(true);
        m_buildButton->setEnabled(true);
    }
    updateForSelectedRow();
}

void MagicScreenController::tableViewDidSelectRow(const QModelIndex& index)
{
    if (!Game::sharedGameExists() || !index.isValid()) return;
    Game& game = Game::sharedGame();
    GameUI::hideAllDescriptions();
    const QVariant entry = m_deityDataSource->dataForRow(index.row());
    switch (currentFilter()) {
    case Gods: {
        const int deity = entry.toInt();
        game.setCurrentDeity(deity);
        setSelectedDeity(deity);
        if (deity != m_previousDeity) {
            checkForInsufficientEffects();
            m_previousDeity = deity;
        }
        checkForAdvanceFromElement(QStringLiteral("List"), game.nameOfDeity(deity, false));
        break;
    }
    case Spirits: game.setCurrentSpirit(entry.toString()); break;
    case SacredTime: magicscreen::g_sacredTimeRow = index.row(); break;
    default: break;
    }
    updateForSelectedRow();
}

void MagicScreenController::updateForSelectedRow()
{
    using namespace magicscreen;
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return;
    Game& game = Game::sharedGame();
    m_currentDeityDead = false;
    const int filter = currentFilter();
    QString key;
    QString argument;
    if (filter == Spirits) {
        // The game's current spirit may be the chapter's default one, which the clan need not
        // know: a spirit the list does not show is shown nowhere, its name, blessings and words
        // left out, and nothing offered to press.
        const QString spirit = game.currentSpirit();
        const bool hasRow = m_deityDataSource->rowForSpirit(spirit) != DeityDataSource::kNotFound;
        m_blessings = hasRow ? game.magicForSpirit(spirit) : QList<QVariantMap>();
        m_deityDescription->hide();
        m_deityDescription->clear();
        m_deityName->setVisible(hasRow);
        m_deityName->setText(hasRow ? spirit : QString());
        if (hasRow && us->spiritKnowledge(spirit) == kSwornSpirit) {
            const bool recent = us->haveRecentlyBargainedWith(spirit);
            m_bargainSacrificeButton->setEnabled(!recent);
            key = recent ? QStringLiteral("BuildInfoWorking") : QStringLiteral("BuildInfoNever");
        } else {
            // No spirit to bargain with (none listed, or one not sworn): nothing to press.
            m_bargainSacrificeButton->setEnabled(false);
            if (hasRow) key = QStringLiteral("BuildInfoReleased");
        }
    } else if (filter == SacredTime) {
        m_deityName->hide();
        m_deityDescription->hide();
        const QList<SacredTimeMagicInfo>& areas = game.chapter().allSacredTimeMagic();
        m_effectDescriptions[0]->setText(g_sacredTimeRow < areas.size() ? areas[g_sacredTimeRow].explanation : QString());
    } else if (filter == Other) {
        m_deityName->hide();
        m_deityDescription->clear();
    } else {
        const int deity = selectedDeity();
        const bool listed = m_deityDataSource->rowForDeity(deity) != DeityDataSource::kNotFound;
        // With no god listed there is nothing to build for or sacrifice to.
        m_buildButton->setEnabled(listed);
        m_bargainSacrificeButton->setEnabled(listed);
        m_blessings = listed ? game.magicForDeity(deity, screen_Magic) : QList<QVariantMap>();
        m_deityName->setVisible(listed);
        m_deityDescription->setVisible(listed && GameUI::bigLayout());
        if (listed) {
            argument = game.nameOfDeity(deity, false);
            m_deityName->setText(argument);
            m_deityDescription->setText(game.descriptionOfDeity(deity));
            const int size = us->templeSizeFor(deity);
            static const char* const kSizeKeys[] = {"BuildInfoShrine", "BuildInfoTemple", "BuildInfoGreatTemple"};
            if (size >= 1 && size <= 3) {
                key = QString::fromLatin1(kSizeKeys[size - 1]);
            } else if (deity == kSacrificeOnlyDeity) {
                m_buildButton->setEnabled(false);
                key = QStringLiteral("SacrificeOnly");
            } else {
                const int answer = us->canImproveTemple(deity);
                key = answer == -3 ? QStringLiteral("BuildInfoLearn")
                                   : answer == -2 ? QStringLiteral("BuildInfoWorshippers") : QStringLiteral("BuildInfoNone");
            }
            if (us->deityDead(deity)) {
                m_currentDeityDead = true;
                Game::setVariableToValue(QStringLiteral("g"), OSLValue::valueWithDeity(deity));
                m_bargainSacrificeButton->setEnabled(false);
                QString note;
                if (size == 1) {
                    key = QStringLiteral("BuildInfoShrineSpark");
                    note = QStringLiteral("DeadShrine");
                } else if (size >= 2) {
                    key = QStringLiteral("BuildInfoTempleSpark");
                    note = QStringLiteral("DeadTemple");
                } else {
                    key = QStringLiteral("BuildInfoDead");
                    note = QStringLiteral("DeadGod");
                }
                if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(note, 0);
            }
        } else {
            m_deityDescription->clear();
        }
    }
    m_templeSizeInfo->setText(localizedFormat(key, argument));
    m_templeSizeInfo->setVisible(!key.isEmpty());

    if (filter == Gods || filter == Spirits) {
        const bool swapped = filter == Gods && (selectedDeity() == kSwappedDeityA || selectedDeity() == kSwappedDeityB);
        updateCheckbox(m_effects[0], m_effectDescriptions[0], 0);
        updateCheckbox(m_effects[1], m_effectDescriptions[1], swapped ? 2 : 1);
        updateCheckbox(m_effects[2], m_effectDescriptions[2], swapped ? 1 : 2);
        updateCheckbox(m_effects[3], m_effectDescriptions[3], 3);
        if (filter == Gods && selectedDeity() == kSproutingDeity && Game::booleanVariable(QStringLiteral("shrineSprouted"))) {
            const int size = us->templeSizeFor(kSproutingDeity);
            if (size >= 1) {
                m_effectDescriptions[3]->show();
                m_effectDescriptions[3]->setText(size == 1 ? QStringLiteral("The shrine is covered in flowering vines")
                                                           : QStringLiteral("The temple is covered in flowering vines"));
            }
        }
        m_blessingChanged = false;
    } else {
        for (int i = 0; i < kBlessingBoxes; ++i) {
            m_effects[i]->hide();
            if (i > 0) m_effectDescriptions[i]->hide();
        }
        m_effectDescriptions[0]->setVisible(filter == SacredTime);
    }
    if (m_wholeRows) m_wholeRows->endOnAWholeRow();
}

void MagicScreenController::updateCheckbox(Checkbox* box, StandardLabel* description, int index)
{
    using namespace magicscreen;
    PlayerClan* us = PlayerClan::playerClan();
    box->setProperty("tag", index);
    if (index >= m_blessings.size() || !us) {
        box->hide();
        description->hide();
        box->setSelected(false);
        box->setChecked(false);
        description->clear();
        return;
    }
    const QVariantMap& blessing = m_blessings[index];
    const int level = us->levelOfMagic(blessingID(blessing));
    if (level == kHiddenLevel) {
        box->hide();
        description->hide();
        return;
    }
    box->show();
    description->show();
    const QString name = blessing.value(QStringLiteral("name")).toString();
    const QString explanation = blessing.value(QStringLiteral("explanation")).toString();
    box->setTitle(name, ControlButton::Normal);
    box->setAccessibleName(name);
    box->setAccessibleDescription(explanation);
    description->setText(explanation);
    const int filter = currentFilter();
    box->setRecentBargain(level == kRecentLevel && filter == Spirits);
    box->setRecentSacrifice(level == kRecentLevel && filter == Gods);
    const bool alive = !m_currentDeityDead;
    box->setTitleAlpha(alive ? 1.0 : kDeadAlpha);
    box->setEnabled(alive && level != kUnavailableLevel);
    const bool on = alive && level == kActiveLevel;
    box->setSelected(on);
    box->setChecked(on);
}

int MagicScreenController::totalSelectedBlessings() const
{
    int on = 0;
    for (const Checkbox* box : m_effects)
        if (box->isVisible() && box->isSelected()) ++on;
    return on;
}

QString MagicScreenController::refusalText() const
{
    if (currentFilter() == Spirits) return LocalizedGameText(QStringLiteral("CheckboxBargain"));
    PlayerClan* us = PlayerClan::playerClan();
    const int deity = selectedDeity();
    const int size = us ? us->templeSizeFor(deity) : 0;
    QString key;
    if (us && us->canImproveTemple(deity) == 0)
        key = size == 1 ? QStringLiteral("CheckboxShrineMax") : size == 2 ? QStringLiteral("CheckboxTempleMax") : QStringLiteral("CheckboxGreatTempleMax");
    else if (size == 0)
        key = QStringLiteral("CheckboxNoneBuild");
    else
        key = size == 1 ? QStringLiteral("CheckboxShrineBuild") : size == 2 ? QStringLiteral("CheckboxTempleBuild") : QStringLiteral("CheckboxGreatTempleMax");
    return LocalizedGameText(key) + LocalizedGameText(QStringLiteral("CheckboxOrSacrifice"));
}

void MagicScreenController::checkboxChanged(Checkbox* box)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return;
    GameUI::hideAllDescriptions();
    const int index = box->property("tag").toInt();
    const bool on = box->isSelected();
    const int deity = selectedDeity();
    const bool spirits = currentFilter() == Spirits;
    if (spirits || (on && totalSelectedBlessings() > us->templeSizeFor(deity))) {
        if (!spirits && us->templeSizeFor(deity) == 0 && us->canImproveTemple(deity) != 0)
            if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(QStringLiteral("BlessingCheckbox"), 0);
        refuseCheckbox(box);
        return;
    }
    if (index < 0 || index >= m_blessings.size()) return;
    if (!us->chooseBlessing(deity, blessingID(m_blessings[index]), on)) {
        refuseCheckbox(box);
        return;
    }
    if (on) GameController::saveGame(false);
    else m_blessingChanged = true;
}

void MagicScreenController::refuseCheckbox(Checkbox* box)
{
    QWidget* root = ScreenHost::current().rootView(this);
    const QPointF point = QPointF(box->mapTo(root, QPoint(16, 16)));
    auto* balloon = new DescriptionBox(refusalText(), 'G', point, DescriptionBox::BelowPoint, root);
    balloon->show();
    balloon->raise();
    setExplanation(balloon);
    // The box blinks and ends off.
    const double step = GameUI::standardDuration();
    QPointer<Checkbox> blinking(box);
    blinking->setSelected(false);
    blinking->setChecked(false);
    blinking->hide();
    UIClock::current().runAfter(step, [blinking] {
        if (blinking) blinking->show();
    });
    UIClock::current().runAfter(2 * step, [blinking] {
        if (blinking) blinking->hide();
    });
    UIClock::current().runAfter(3 * step, [blinking] {
        if (!blinking) return;
        blinking->setSelected(false);
        blinking->setChecked(false);
        blinking->show();
    });
}

void MagicScreenController::checkForInsufficientEffects()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !m_blessingChanged || m_previousDeity == kSpiritDeity || currentFilter() != Gods) return;
    m_blessingChanged = false;
    if (us->fillTempleBlessings(m_previousDeity) > 0) GameController::saveGame(false);
}

void MagicScreenController::leavingScreen()
{
    ManagementController::leavingScreen();
    checkForInsufficientEffects();
}

void MagicScreenController::selectDeityInList(int deity)
{
    const qint64 row = m_deityDataSource ? m_deityDataSource->rowForDeity(deity) : DeityDataSource::kNotFound;
    if (row == DeityDataSource::kNotFound) return;
    const QModelIndex index = m_deityDataSource->index(int(row), 0);
    const QScopedValueRollback<bool> byCode(m_selectingByCode, true);
    m_deityList->setCurrentIndex(index);
    m_deityList->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MagicScreenController::selectSpiritInList(const QString& spirit)
{
    if (spirit.isEmpty() || !m_deityDataSource) return;
    const qint64 row = m_deityDataSource->rowForSpirit(spirit);
    if (row == DeityDataSource::kNotFound) return;
    const QModelIndex index = m_deityDataSource->index(int(row), 0);
    const QScopedValueRollback<bool> byCode(m_selectingByCode, true);
    m_deityList->setCurrentIndex(index);
    m_deityList->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MagicScreenController::showBuildDialog()
{
    PlaySoundEffect(QStringLiteral("BuildTempleUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Temple);
    checkForAdvanceFromElement(QStringLiteral("Build"), QString());
}

void MagicScreenController::showRitualDialog()
{
    PlaySoundEffect(QStringLiteral("RitualUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Ritual);
}

void MagicScreenController::showSacrificeDialog()
{
    const bool gods = currentFilter() == Gods;
    PlaySoundEffect(gods ? QStringLiteral("SacrificeUp") : QStringLiteral("BargainUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController())
        shell->showManagementScreen(gods ? screen_Sacrifice : screen_Spirit);
    if (gods) checkForAdvanceFromElement(QStringLiteral("Sacrifice"), QString());
}

QHash<QString, QWidget*> MagicScreenController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Sacrifice"), m_bargainSacrificeButton}, {QStringLiteral("Build"), m_buildButton},
            {QStringLiteral("List"), m_deityList}};
}

QRectF MagicScreenController::rectForElement(const QString& name) const
{
    const auto inWindow = [this](const QWidget* w) { return QRectF(w->mapTo(window(), QPoint(0, 0)), QSizeF(w->size())); };
    if (name == QLatin1String("Filter")) return inWindow(m_filter);
    if (name == QLatin1String("List")) return inWindow(m_deityList).translated(m_deityList->width() / 3.0, 0);
    if (name == QLatin1String("Build")) return inWindow(m_buildButton).translated(0, -10);
    if (name == QLatin1String("Ritual")) return inWindow(m_ritualButton).translated(0, -10);
    if (name == QLatin1String("Sacrifice")) return inWindow(m_bargainSacrificeButton).translated(0, -10);
    return ManagementController::rectForElement(name);
}

void MagicScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
