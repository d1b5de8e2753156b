// The controls of a pending choice (lists of clans, deities, spirits and treasures, sliders,
// yes and no, the leader chooser, the scene's own responses) and the answers they give back.
#include "ui/scene/InteractiveController.h"

#include "game/Game.h"
#include "game/Treasure.h"
#include "game/TreasureDefinition.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DeityDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/toolkit/UIClock.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

namespace interactivechoices {

// A limit checked by addSliderWithCaption. The choices built in newChoice need three at most, for
// goods, herds and horses.
constexpr int kMaxSliders = 4;

// Does nothing when there is no tutorial, so callers need not check for one.
void showNote(const QString& note, int side)
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->showNote(note, side);
}

// A single object counts as a list of one, and a plain number gives no keys. The treasure choice
// therefore tests its special numbers 0 and -1 before it calls this.
QList<int32_t> keysOf(const OSLValue& list)
{
    if (list.isList()) return list.list();
    if (list.isObjectOrList()) return {list.integer()};
    return {};
}

}  // namespace interactivechoices

void InteractiveController::newChoice()
{
    using namespace interactivechoices;
    // Builds the controls for the choice the script is waiting on: the result text first, then a
    // caption and a list, sliders or buttons by kind. Lists answer through
    // continueSceneWithListValue, sliders through continueSceneWithReturnValue, yes and no through
    // doYesNoValue, and a leader through leaderChosen; each of them hands the value to the script
    // and continues the scene.
    ensureViewLoaded();
    Script& s = *script();
    if (StandardLabel* label = labelWithText(s.resultText())) {
        addFullWidthView(label, gapBeforeResultText());
        postScreenChanged(label);
    }
    PlayerClan* p = PlayerClan::playerClan();
    const int kind = s.whatChoice();
    const QString caption = s.caption();
    const auto listProceed = [this] { addProceedButtonWithAction([this] { continueSceneWithListValue(); }); };
    const auto valueProceed = [this] { addProceedButtonWithAction([this] { continueSceneWithReturnValue(); }); };
    // For choices whose range the script itself gives. The slider starts at the minimum, so
    // Proceed can be open from the start.
    const auto scriptSlider = [this, &s](const QString& title, const QString& variable) {
        RingSlider* slider = addSliderWithCaption(title, variable);
        slider->setMinimumValue(s.minValue());
        slider->setMaximumValue(s.maxValue());
        slider->setValue(s.minValue());
        return slider;
    };
    // For choices limited by variables or by what the clan owns. A negative maximum becomes 0,
    // which keeps the range valid and leaves a slider that can give nothing but 0.
    const auto slider = [this](const QString& title, const QString& variable, int maximum) {
        RingSlider* made = addSliderWithCaption(title, variable);
        made->setMinimumValue(0);
        made->setMaximumValue(std::max(0, maximum));
        made->setValue(0);
        return made;
    };
    switch (kind) {
    case kChooseClan:
    case kChooseClans: {
        auto* source = new ClanDataSource(QStringLiteral("ClanCell"));
        QList<Clan*> clans;
        // Indexes that no longer lead to a clan are dropped, so the list can be shorter than the
        // script's.
        for (int32_t index : keysOf(s.list()))
            if (Clan* clan = Clan::clanWithIndexIfAny(index)) clans.append(clan);
        source->setClans(clans);
        addListWithDataSource(source, caption, kind == kChooseClans);
        listProceed();
        break;
    }
    case kChooseDeity:
    case kChooseDeityIncludingChaos:
    case kChooseDeityList: {
        auto* source = new DeityDataSource(QStringLiteral("DeityCell"));
        // The three deity kinds differ in nothing but the number handed to deities(). Without a
        // player clan the list is empty and Proceed stays disabled.
        source->setDeities(p ? p->deities(kind == kChooseDeity ? 1 : kind == kChooseDeityIncludingChaos ? 2 : 6) : QList<int>());
        addListWithDataSource(source, caption, false);
        listProceed();
        break;
    }
    case kChooseSpirit: {
        auto* source = new DeityDataSource(QStringLiteral("DeityCell"));
        QStringList spirits = p ? p->spiritsKnownExceptRaven() : QStringList();
        // The clan argument here carries a spirit to leave out of the list; the number 0 means
        // that none is left out.
        if (s.clanArgument().isString() || s.clanArgument().integer() != 0) spirits.removeAll(s.clanArgument().stringValue());
        source->setSpirits(spirits);
        source->setFilter(1);
        addListWithDataSource(source, caption, false);
        listProceed();
        break;
    }
    // Adds no Proceed button: the dialog it opens reports the pick itself.
    case kChooseLeader: chooseLeaderWithCaptionDefaultSkill(caption, s.whatSkill()); break;
    case kChooseTreasure:
    case kChooseTreasures: {
        auto* source = new TreasureDataSource();
        QList<TreasurePtr> treasures;
        const OSLValue& list = s.list();
        // The script's list takes three forms. The plain number 0 offers all our treasures, -1
        // offers all but the one in chosenTreasure, and an object or list offers those of its keys
        // that we hold, sorted by name.
        if (!list.isObjectOrList() && list.integer() == 0) {
            treasures = p ? p->treasures().allTreasuresSorted() : QList<TreasurePtr>();
        } else if (!list.isObjectOrList() && list.integer() == -1) {
            const int chosen = Game::integerVariable(QStringLiteral("chosenTreasure"));
            VH_ASSERT(chosen != 0, QStringLiteral("ChooseTreasure('notChosen) with no chosenTreasure"));
            treasures = p ? p->treasures().allTreasuresSorted() : QList<TreasurePtr>();
            treasures.erase(std::remove_if(treasures.begin(), treasures.end(), [chosen](const TreasurePtr& t) { return t->key() == chosen; }),
                            treasures.end());
        } else if (p) {
            // Goes through the script's keys and not our treasures, so a key we do not hold adds
            // nothing and a key listed twice shows twice.
            for (int32_t key : keysOf(list))
                for (const TreasurePtr& t : p->treasures().allTreasures())
                    if (t->key() == key) treasures.append(t);
            std::sort(treasures.begin(), treasures.end(), [](const TreasurePtr& a, const TreasurePtr& b) { return a->name() < b->name(); });
        }
        source->setTreasures(treasures);
        addListWithDataSource(source, caption, kind == kChooseTreasures);
        listProceed();
        break;
    }
    case kChooseHerds:
    case kChooseGoods:
    case kChooseFood:
    case kChooseHorses:
    case kChooseWarriors: {
        addCaption(caption);
        const QString title = kind == kChooseHerds ? QStringLiteral("Herds")
                              : kind == kChooseGoods ? QStringLiteral("Goods")
                              : kind == kChooseFood ? QStringLiteral("Food")
                              : kind == kChooseHorses ? QStringLiteral("Horses")
                                                      : Game::sharedGame().eliteWarriorsCaption();
        // Food has no variable, so its amount goes back to the script as the choice value alone.
        const QString variable = kind == kChooseHerds ? QStringLiteral("chosenHerds")
                                 : kind == kChooseGoods ? QStringLiteral("chosenGoods")
                                 : kind == kChooseFood ? QString()
                                 : kind == kChooseHorses ? QStringLiteral("chosenHorses")
                                                         : QStringLiteral("chosenElite");
        scriptSlider(title, variable);
        valueProceed();
        break;
    }
    case kChooseSacrifice: {
        addCaption(caption);
        // One ceiling holds for each slider separately, so goods and herds together can exceed it.
        // With a ceiling of 20, 35 goods and 12 herds, the sliders end at 20 and 12.
        const int most = Game::integerVariable(QStringLiteral("sacrificeMax"));
        slider(QStringLiteral("Goods"), QStringLiteral("chosenGoods"), std::min(most, p ? p->goods() : 0));
        slider(QStringLiteral("Herds"), QStringLiteral("chosenHerds"), std::min(most, p ? p->herds() : 0));
        valueProceed();
        if (caption.contains(QLatin1String("sacrifice"))) showNote(QStringLiteral("ChooseSacrifice"), s.position());
        break;
    }
    case kChooseWealth:
    case kChooseWealthAndHorses: {
        addCaption(caption);
        const int maxWealth = Game::integerVariable(QStringLiteral("maxWealth"));
        // A nonzero maxWealth overrides the standing chooseWealthMax. It is read here and again
        // for the horses, and cleared once the sliders are made so that it does not carry over to
        // the next choice.
        const int c = maxWealth != 0 ? maxWealth : Game::integerVariable(QStringLiteral("chooseWealthMax"));
        RingSlider* goods = slider(QStringLiteral("Goods"), QStringLiteral("chosenGoods"), std::min(c, p ? p->goods() : 0));
        const int herds = p ? p->herds() : 0;
        // From 100 herds on, a fifth of them can be offered: 250 herds allow 50, or fewer if the
        // ceiling is lower.
        RingSlider* last = slider(QStringLiteral("Herds"), QStringLiteral("chosenHerds"), std::min(c, herds < 100 ? herds : herds / 5));
        if (kind == kChooseWealthAndHorses) {
            // With maxWealth set, horses may reach half of it, rounded down: 25 allows 12, if we
            // own as many.
            const int k = maxWealth != 0 ? maxWealth / 2 : Game::integerVariable(QStringLiteral("chooseHorsesMax"));
            last = slider(QStringLiteral("Horses"), QStringLiteral("chosenHorses"), std::min(k, p ? p->horses() : 0));
        } else {
            // No horse slider is shown for this kind, so an amount left from an earlier choice
            // must not be taken as part of this one.
            Game::setVariableToInteger(QStringLiteral("chosenHorses"), 0);
        }
        // Zero means no joint limit. Goods are linked to the slider made last, herds or horses by
        // kind, and the variable is cleared because it holds for one choice.
        if (const int joint = Game::integerVariable(QStringLiteral("jointMaximum")); joint != 0) {
            goods->linkTo(last, joint);
            Game::setVariableToInteger(QStringLiteral("jointMaximum"), 0);
        }
        Game::setVariableToInteger(QStringLiteral("maxWealth"), 0);
        valueProceed();
        break;
    }
    case kChooseNumber:
        addCaption(caption);
        // Needs neither a title nor a variable: the number goes back as the choice value.
        scriptSlider(QString(), QString());
        valueProceed();
        break;
    case kChooseMilitary:
    case kChooseShortcall:
    case kChooseEscort: {
        addCaption(caption);
        Game& game = Game::sharedGame();
        RingSlider* elite = slider(game.eliteWarriorsCaption(), QStringLiteral("chosenElite"),
                                   p ? (kind == kChooseShortcall ? p->shortcallElite() : p->warriors()) : 0);
        // The same two sliders serve all three kinds with different ceilings. Without a player
        // clan both end at 0.
        const int regularMost = !p ? 0 : kind == kChooseEscort ? p->escortRegular() : kind == kChooseMilitary ? p->musterFor(5) : p->shortcallRegular();
        RingSlider* regular = slider(game.regularWarriorsCaption(), QStringLiteral("chosenRegular"), regularMost);
        // The linking figure is one less than our horses, but never below 2: 10 horses give 9,
        // while 3 or fewer, or no player clan, give 2.
        if (game.linkWarriorSlidersFor(kind)) elite->linkTo(regular, (p && p->horses() > 3 ? p->horses() : 3) - 1);
        valueProceed();
        // The notes hang on words in the scene's caption, here and for the sacrifice and yes or no
        // choices. A caption reworded in a script no longer brings up its note.
        if (kind == kChooseEscort && caption.contains(QLatin1String("send as an escort?"))) showNote(QStringLiteral("ChooseEscort"), s.position());
        const Tutorial* tutorial = Tutorial::sharedTutorial();
        if (kind == kChooseShortcall && tutorial && tutorial->isTrainer()) showNote(QStringLiteral("ChooseShortcall"), s.position());
        break;
    }
    case kChooseYesNo:
        addCaption(caption);
        addYesNo();
        if (caption.contains(QLatin1String("long and taxing"))) showNote(QStringLiteral("LongAndTaxing"), s.position());
        if (caption.contains(QLatin1String("stronger rite that risks"))) showNote(QStringLiteral("RiskyRite"), s.position());
        break;
    case kChooseOptions:
        // The scene's own responses are added only once there is an intro text for them to follow.
        if (!introText()->text().isEmpty()) addResponses();
        break;
    case kChooseTribute: {
        addCaption(caption);
        // The numeric argument 4 picks the yearly ceiling, and other values the one for a single
        // payment. It bounds the goods slider without regard to what the other clan owns.
        const int m = Game::integerVariable(s.numericArgument() == 4 ? QStringLiteral("tributeAnnualMax") : QStringLiteral("tributeOneTimeMax"));
        const Clan* clan = Clan::clanWithIndexIfAny(s.clanArgument().integer());
        slider(QStringLiteral("Goods"), QStringLiteral("chosenGoods"), m);
        // A kind of payment the clan cannot make gets no slider, and its variable is set to 0 so
        // that an old amount does not linger.
        if (clan && clan->herds() >= 1) slider(QStringLiteral("Herds"), QStringLiteral("chosenHerds"), m);
        else Game::setVariableToInteger(QStringLiteral("chosenHerds"), 0);
        if (clan && clan->hasHorses()) {
            const int value = Game::integerVariable(QStringLiteral("horseTradeValue"));
            // The ceiling is turned into horses by their trade value, rounded down: 100 at a value
            // of 8 allows 12. A value of 0 is caught first, as it would divide by zero.
            slider(QStringLiteral("Horses"), QStringLiteral("chosenHorses"), value == 0 ? 0 : m / value);
        } else {
            Game::setVariableToInteger(QStringLiteral("chosenHorses"), 0);
        }
        valueProceed();
        break;
    }
    // An unknown kind leaves the player no control to answer with; the log entry is the trace of
    // it.
    default: Log::message(QStringLiteral("newChoice %1 not handled").arg(ScriptChoiceDescription(kind))); break;
    }
    // The sliders get their starting values before the Proceed button is added, so its first state
    // has to be set here. The layout comes after, when all the controls are in place.
    validateProceedButton();
    finishLayoutFixResponsesAndShowScroll();
    // The council's faces show what the scene has brought so far (a seat left empty, a new face).
    if (const GameScreenController* shell = GameScreenController::sharedScreenController())
        if (const GuidanceController* hud = shell->guidance(); hud && hud->advisorsRow()) hud->advisorsRow()->updateFaces();
}

void InteractiveController::addListWithDataSource(BaseDataSource* dataSource, const QString& caption, bool multipleSelection)
{
    addCaption(caption);
    // Takes ownership of the data source and drops the previous one. A QListView does not own its
    // model, so this member has to keep it alive as long as the list uses it.
    m_chooseDataSource.reset(dataSource);
    auto* list = new QListView(scrollContents());
    list->setObjectName(QStringLiteral("chooseList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->setSelectionMode(multipleSelection ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    list->setModel(dataSource);
    dataSource->cooperateWithTableView(list);
    // The list shows at most the rows that fit in seven tenths of the text holder, and a part of
    // the next one when more follow.
    const double r = BaseDataSource::rowHeight() + 1;
    // The column can still have no height before its first layout; the screen's height then stands
    // in for it, and is the upper limit in either case.
    const float room = float(std::min(GameUI::screenHeight(), double(textColumn()->height() > 0 ? textColumn()->height() : GameUI::screenHeight())));
    // The rounding gives whole rows and the 0.4 lets part of another peep out. With a room of 640,
    // a listSpace of 40 and rows of 44, 600 * 0.7 / 44 is about 9.5, so 10.4 rows show at a height
    // of 458. A list of 3 rows takes just 132.
    const float visible = std::nearbyint((room - float(GameUI::constant(QStringLiteral("listSpace")))) * 0.7f / float(r)) + 0.4f;
    const int rows = dataSource->rowCount();
    list->setFixedHeight(int(std::ceil(r * std::min(double(rows), double(visible)))));
    // Must follow setModel, which gives the view a new selection model; a connection made to an
    // earlier one would not report this list's changes.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { listSelectionChanged(); });
    addFullWidthView(list, GameUI::lastResponseGap());
    m_chooseList = list;
}

void InteractiveController::listSelectionChanged()
{
    // Clears the old description first, then shows one for the current row if it is selected, and
    // lastly brings Proceed up to date.
    GameUI::hideAllDescriptions();
    QListView* list = m_chooseList;
    // In a list with multiple selection, the click that deselects a row still makes it the current
    // one. The isSelected test keeps a description from opening for a row just given up.
    if (list && m_chooseDataSource && list->currentIndex().isValid() && list->selectionModel()->isSelected(list->currentIndex())) {
        const QModelIndex index = list->currentIndex();
        const int row = index.row();
        const int kind = script()->whatChoice();
        if (kind == kChooseClan || kind == kChooseClans) {
            if (auto* source = dynamic_cast<ClanDataSource*>(m_chooseDataSource.get())) showInfoForClan(source->clanAtRow(row), list, index, false);
        } else if (kind >= kChooseDeity && kind <= kChooseDeityList) {
            showInfo(Game::sharedGame().descriptionOfDeity(m_chooseDataSource->dataForRow(row).toInt()), list, index);
        } else if (kind == kChooseSpirit) {
            const QList<QVariantMap> magic = Game::sharedGame().magicForSpirit(m_chooseDataSource->dataForRow(row).toString());
            // A spirit may have several entries; the first one's explanation is shown, and with
            // none no description opens.
            if (!magic.isEmpty()) showInfo(magic.first().value(QStringLiteral("explanation")).toString(), list, index);
        } else if (kind == kChooseTreasure || kind == kChooseTreasures) {
            if (auto* source = dynamic_cast<TreasureDataSource*>(m_chooseDataSource.get()))
                if (const TreasurePtr t = source->treasureAtRow(row)) showInfo(t->summaryWithParens(), list, index);
        }
    }
    validateProceedButton();
}

// Makes a slider in a container with side margins, adds it to the scene and remembers it for the
// sum. Callers set the range and value afterwards. An empty variable name leaves the slider
// without a variable.
RingSlider* InteractiveController::addSliderWithCaption(const QString& caption, const QString& variable)
{
    VH_ASSERT(m_sliders.size() < interactivechoices::kMaxSliders, QStringLiteral("Too many"));
    auto* slider = caption.isEmpty() ? new RingSlider() : new RingSlider(caption);
    if (!variable.isEmpty()) slider->setVariable(variable);
    auto* container = new QWidget(scrollContents());
    container->setObjectName(QStringLiteral("sliderContainer"));
    auto* row = new QHBoxLayout(container);
    const int margin = int(GameUI::constant(QStringLiteral("sliderMargin")));
    row->setContentsMargins(margin, 0, margin, 0);
    // The container becomes the slider's parent and owner, so clearing the scene's views removes
    // the slider too; readers of m_sliders therefore check for null.
    slider->setParent(container);
    row->addWidget(slider);
    addFullWidthView(container, GameUI::choiceGap());
    // A change on one slider can open or close Proceed, since it is the total of them all that
    // counts.
    slider->addTarget(this, [this] { validateProceedButton(); });
    m_sliders.append(slider);
    return slider;
}

void InteractiveController::addYesNo()
{
    StandardButton* yes = buttonWithText(QStringLiteral("Yes"));
    // The tags equal the values the two buttons hand to doYesNoValue.
    yes->setProperty("tag", 1);
    connect(yes, &QAbstractButton::clicked, this, [this] { doYesNoValue(1); });
    addFullWidthView(yes, GameUI::firstResponseGap());
    StandardButton* no = buttonWithText(QStringLiteral("No"));
    no->setProperty("tag", 0);
    connect(no, &QAbstractButton::clicked, this, [this] { doYesNoValue(0); });
    addFullWidthView(no, GameUI::choiceGap());
    m_yesNoCount = 1;
}

void InteractiveController::doYesNoValue(int value)
{
    // Mouse clicks pass by the scroller and its contents for a third of a second, so a quick
    // second click does not answer again or hit a control of the next step. The guarded pointer
    // covers a scroller destroyed before the time is up.
    m_scroller->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<QScrollArea> scroller(m_scroller);
    UIClock::current().runAfter(0.33, [scroller] {
        if (scroller) scroller->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
    // The question and its answer become the intro text: "Do we help them?" turns into "Do we help
    // them? Yes.". The caption must be read before continueScene lets the script go on.
    introText()->setText(QStringLiteral("%1 %2.").arg(script()->caption(), value ? QStringLiteral("Yes") : QStringLiteral("No")));
    introText()->setTextColor(previousResponseColor());
    script()->setChoiceValue(value);
    continueScene();
}

void InteractiveController::chooseLeaderWithCaptionDefaultSkill(const QString& caption, int skill)
{
    addCaption(caption);
    if (Game::booleanVariable(QStringLiteral("noSound"))) PlayClickSound();
    else PlaySoundEffect(QStringLiteral("PickLeaderUp"));
    // Stays set while the dialog is open; leaderChosen clears it.
    m_choosingLeader = true;
    ChooseLeaderDialog* chooser = ChooseLeaderDialog::fromLayout(this);
    chooser->setCaption(caption, script()->list(), skill);
    // The pick comes back later, through a callback, and the controller may be gone by then. The
    // guarded pointer then makes the callback do nothing.
    QPointer<InteractiveController> self(this);
    chooser->showFor([self](int person) {
        if (self) self->leaderChosen(person);
    }, -1);
}

void InteractiveController::leaderChosen(int personIndex)
{
    m_choosingLeader = false;
    emptyScroller();
    const PlayerClan* p = PlayerClan::playerClan();
    // An index without a person leaves the name empty in the echoed text, but the script still
    // receives the index as given.
    const Person* person = p ? p->personWithIndex(personIndex) : nullptr;
    introText()->setText(QStringLiteral("%1 %2.").arg(script()->caption(), person ? person->name() : QString()));
    introText()->setTextColor(previousResponseColor());
    script()->setChoiceValue(personIndex);
    continueScene();
}

void InteractiveController::continueSceneWithListValue()
{
    // Turns the selected rows into the script's answer. Kinds with multiple selection pass on all
    // their values and continue at once; the others echo the pick in the intro text, as a reminder
    // of what was chosen, and clear the controls.
    VH_ASSERT(m_chooseList && m_chooseDataSource, QStringLiteral("Returning value but no list"));
    Script& s = *script();
    const int kind = s.whatChoice();
    const QModelIndexList selected = m_chooseList->selectionModel()->selectedRows();
    auto* clans = dynamic_cast<ClanDataSource*>(m_chooseDataSource.get());
    // A clan row answers with the clan's index, other rows with their data.
    const auto valueOfRow = [&](int row) {
        if (clans) {
            const Clan* clan = clans->clanAtRow(row);
            return clan ? clan->index() : 0;
        }
        return m_chooseDataSource->dataForRow(row).toInt();
    };
    if (kind == kChooseClans || kind == kChooseTreasures) {
        QList<int> values;
        for (const QModelIndex& index : selected) values.append(valueOfRow(index.row()));
        s.setChoiceValues(values);
        continueScene();
        return;
    }
    // With nothing selected, row is -1 and data is invalid, which reads as 0 or as an empty
    // string, so each case below still has a value to hand over.
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    const QVariant data = row >= 0 ? m_chooseDataSource->dataForRow(row) : QVariant();
    QString echo;
    const QString caption = s.caption();
    switch (kind) {
    case kChooseClan: {
        // The clan is looked up before emptyScroller clears the controls. The same order holds for
        // the other kinds: read from the list first, clear it after.
        const Clan* clan = clans && row >= 0 ? clans->clanAtRow(row) : nullptr;
        echo = QStringLiteral("%1 %2.").arg(caption, clan ? clan->name() : QString());
        emptyScroller();
        s.setChoiceValue(clan ? clan->index() : 0);
        break;
    }
    case kChooseDeity:
    case kChooseDeityIncludingChaos:
    case kChooseDeityList:
        echo = QStringLiteral("%1 %2.").arg(caption, Game::sharedGame().nameOfDeity(data.toInt(), false));
        emptyScroller();
        s.setChoiceValue(data.toInt());
        break;
    case kChooseSpirit:
        emptyScroller();
        // Spirits answer with their name instead of a number, and echo stays empty, so the intro
        // text is blanked.
        s.setChoiceString(data.toString());
        break;
    case kChooseTreasure: {
        auto* source = dynamic_cast<TreasureDataSource*>(m_chooseDataSource.get());
        const TreasurePtr t = source && row >= 0 ? source->treasureAtRow(row) : TreasurePtr();
        if (t) {
            // The definition says whether the name takes an article: the caption is followed by "
            // The " or by a single space, then the name and a full stop. Without a treasure the
            // echo is empty and the answer 0.
            const bool the = t->definition() && t->definition()->thePrefix();
            echo = QStringLiteral("%1%2%3.").arg(caption, the ? QStringLiteral(" The ") : QStringLiteral(" "), t->name());
        }
        emptyScroller();
        s.setChoiceValue(t ? t->key() : 0);
        break;
    }
    default: emptyScroller(); break;
    }
    introText()->setText(echo);
    introText()->setTextColor(previousResponseColor());
    continueScene();
}

void InteractiveController::continueSceneWithReturnValue()
{
    VH_ASSERT(!m_sliders.isEmpty() || m_nameField, QStringLiteral("Returning value but no sliders or list"));
    Script& s = *script();
    // A name field takes precedence over sliders. Spaces at the end of the name are cut off, those
    // at the start stay, and the text goes into the script runner's value instead of the choice
    // value.
    if (m_nameField) {
        QString name = m_nameField->text();
        while (!name.isEmpty() && name.back().isSpace()) name.chop(1);
        s.scriptRunner()->value().assignValue(OSLValue::valueWithString(name));
    } else {
        // The script gets one number for all the sliders: 30 goods and 12 herds give 42. How it
        // divides between them cannot be told from this sum.
        int sum = 0;
        for (const QPointer<RingSlider>& slider : std::as_const(m_sliders))
            if (slider) sum += slider->value();
        const int kind = s.whatChoice();
        // These kinds have one slider, so the sum is an amount that reads well after the caption.
        // The others leave the intro text unchanged.
        if (kind == kChooseHerds || kind == kChooseGoods || kind == kChooseHorses || kind == kChooseNumber) {
            introText()->setText(QStringLiteral("%1 %2.").arg(s.caption()).arg(sum));
            introText()->setTextColor(previousResponseColor());
        }
        s.setChoiceValue(sum);
    }
    continueScene();
}

void InteractiveController::validateProceedButton()
{
    // Choices without a Proceed button, such as yes or no, end here. A list is judged by whether a
    // row is selected, sliders by their total, and with neither of them the button is left as it
    // is.
    if (!m_proceedButton) return;
    if (m_chooseList) {
        m_proceedButton->setEnabled(!m_chooseList->selectionModel()->selectedRows().isEmpty());
    } else if (!m_sliders.isEmpty()) {
        int sum = 0;
        for (const QPointer<RingSlider>& slider : std::as_const(m_sliders))
            if (slider) sum += slider->value();
        // The minimum applies to the total: with a minimum of 5, 2 goods and 3 herds are enough. A
        // minimum of 0 lets the player go on without giving anything.
        m_proceedButton->setEnabled(sum >= script()->minValue());
    }
}
