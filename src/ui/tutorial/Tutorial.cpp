// The tutorial engine: loading the deck, the four triggers and their searches, showing and
// hiding cards, what is remembered in the cloud store and the settings, and the trainer's steps.
#include "ui/tutorial/Tutorial.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/RunningUnitTests.h"
#include "platform/UserDefaults.h"
#include "script/TutorialNotes.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/CVCloud.h"
#include "utilities/CVLua.h"
#include "utilities/Log.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {
const QString kTutorialKey = QStringLiteral("Tutorial");
const QString kTrainerKey = QStringLiteral("Trainer");

std::unique_ptr<Tutorial>& sharedTutorialSlot()
{
    static std::unique_ptr<Tutorial> shared;
    return shared;
}

// The records of a tutorial data file; faults of the file are logged with its name.
QVariantList recordsOf(const QVariant& table)
{
    // An empty Lua table reads as an empty map.
    return table.typeId() == QMetaType::QVariantList ? table.toList() : QVariantList();
}

// Hands a record's problems to the log, naming the file and the record.
void logProblems(const QString& file, const char* kind, qsizetype index, const QStringList& problems)
{
    for (const QString& problem : problems)
        Log::error(QStringLiteral("%1: %2 %3: %4").arg(file, QString::fromLatin1(kind)).arg(index + 1).arg(problem));
}
}  // namespace

// --- The singleton ---------------------------------------------------------------------------

Tutorial* Tutorial::sharedTutorial()
{
    std::unique_ptr<Tutorial>& shared = sharedTutorialSlot();
    if (shared) return shared.get();
    if (RunningUnitTests()) return nullptr;
    listenToGame();
    const QString url = urlFor(QStringLiteral("TutorialTips"));
    try {
        shared = create(url, false);
    } catch (const VhException& e) {
        // A faulty tips file costs the player the tips, never the game.
        Log::error(QStringLiteral("Tutorial not started from %1: %2").arg(QFileInfo(url).fileName(), e.reason()));
    }
    return shared.get();
}

QString Tutorial::urlFor(const QString& baseName)
{
    return LuaFileURL(QStringLiteral("%1-%2").arg(baseName, AppChapterID()));
}

void Tutorial::stopTrainer() { sharedTutorialSlot().reset(); }

void Tutorial::resumeTrainerAtIndex(int index)
{
    if (Tutorial* current = sharedTutorialSlot().get()) current->hide();
    CVCloud::sharedCloudManager().removeChapter(kTrainerKey);
    sharedTutorialSlot().reset();
    const QString url = urlFor(QStringLiteral("TrainerTips"));
    try {
        sharedTutorialSlot() = create(url, true, index, urlFor(QStringLiteral("TrainerTopics")));
        if (sharedTutorialSlot()) listenToGame();
    } catch (const VhException& e) {
        Log::error(QStringLiteral("Trainer not started from %1: %2").arg(QFileInfo(url).fileName(), e.reason()));
    }
}

void Tutorial::setSharedTutorial(std::unique_ptr<Tutorial> engine)
{
    sharedTutorialSlot() = std::move(engine);
    if (sharedTutorialSlot()) listenToGame();
}

void Tutorial::listenToGame()
{
    Game::setTutorialHandler([](const QString& action) {
        if (Tutorial* tutorial = sharedTutorial()) tutorial->playerDid(action);
    });
    // While the trainer runs, its topic decides skill tests (1 win, -1 lose, else rolled).
    Game::setTrainerForceSource([]() -> std::optional<int> {
        const Tutorial* tutorial = sharedTutorialSlot().get();
        if (!tutorial || !tutorial->isTrainer()) return std::nullopt;
        const TrainerTopic* topic = tutorial->trainerTopic();
        if (!topic) return std::nullopt;
        return topic->force();
    });
    // The notes that scenes ask for ("ShowTutorial").
    TutorialNotes::install([](const QString& note, int side) {
        if (Tutorial* tutorial = sharedTutorial()) tutorial->showNote(note, side);
    });
}

// --- Creating ---------------------------------------------------------------------------------

Tutorial::Tutorial(bool trainer) : m_trainer(trainer) {}

// A card on screen belongs to the screen and keeps its own card; it stays when the engine goes.
Tutorial::~Tutorial() = default;

std::unique_ptr<Tutorial> Tutorial::create(const QString& url, bool trainer, int index, const QString& topicsURL)
{
    const QString file = QFileInfo(url).fileName();
    const QVariantList records = recordsOf(CVLua::loadFromURL(url));
    if (records.isEmpty()) {
        Log::error(QStringLiteral("Error reading %1").arg(file));
        return nullptr;
    }

    std::unique_ptr<Tutorial> engine(new Tutorial(trainer));
    engine->m_enabled = UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(kEnableTutorialSetting));
    if (trainer) {
        engine->m_enabled = true;
        engine->m_chapterKey = kTrainerKey;
        if (!topicsURL.isEmpty()) {
            const QString topicsFile = QFileInfo(topicsURL).fileName();
            const QVariantList topics = recordsOf(CVLua::loadFromURL(topicsURL));
            for (qsizetype i = 0; i < topics.size(); ++i) {
                if (topics[i].typeId() != QMetaType::QVariantMap) {
                    Log::error(QStringLiteral("%1: topic %2 is not a table, left out").arg(topicsFile).arg(i + 1));
                    continue;
                }
                QStringList problems;
                engine->m_topics.push_back(std::make_unique<TrainerTopic>(topics[i].toMap(), &problems));
                logProblems(topicsFile, "topic", i, problems);
            }
        }
        if (engine->m_topics.empty()) Log::error(QStringLiteral("The trainer has no topics"));
        engine->m_trainerIndex = index;
        while (engine->m_trainerIndex > 0 && engine->trainerTopic() && engine->trainerTopic()->restoreToPrevious())
            --engine->m_trainerIndex;
        UserDefaults::standardUserDefaults().setInteger(engine->m_trainerIndex, QString::fromLatin1(kTrainerIndexSetting));
    } else {
        engine->m_chapterKey = kTutorialKey;
    }

    engine->m_deckURL = url;
    engine->deal(records);
    return engine;
}

void Tutorial::deal(const QVariantList& records)
{
    const QString file = QFileInfo(m_deckURL).fileName();
    m_cards.clear();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].typeId() != QMetaType::QVariantMap) {
            Log::error(QStringLiteral("%1: card %2 is not a table, left out").arg(file).arg(i + 1));
            continue;
        }
        QStringList problems;
        auto card = std::make_shared<TutorialCard>(records[i].toMap(), &problems);
        logProblems(file, "card", i, problems);
        if (cloud().boolForTutorial(m_chapterKey, card->id()) && !card->keptAfterShowing()) continue;
        m_cards.push_back(std::move(card));
    }
}

CVCloud& Tutorial::cloud() const { return CVCloud::sharedCloudManager(); }

// --- Counters ----------------------------------------------------------------------------------

QString Tutorial::keyForScreen(int screen) { return ScreenDescription(screen); }

int Tutorial::countForScreen(int screen) const { return cloud().integerForTutorial(m_chapterKey, keyForScreen(screen)); }

int Tutorial::countForNote(const QString& note) const { return cloud().integerForTutorial(m_chapterKey, note); }

// --- Searches ----------------------------------------------------------------------------------

TutorialCard* Tutorial::eligibleCardForScreen(int screen, int count, const std::optional<QString>& name) const
{
    const int barred = GameUI::smallLayout() ? kNotForSmall : GameUI::computerLayout() ? kNotForComputer : kNotForBig;
    for (const auto& card : m_cards) {
        if (card->trigger() != trigger_Screen || card->screen() != screen || card->count() > count) continue;
        if (card->notFor() == barred) continue;
        if (card->name().isEmpty() || (name && card->name() == *name)) return card.get();
    }
    return nullptr;
}

TutorialCard* Tutorial::eligibleCardForByTheWay(const std::optional<QString>& name, int time) const
{
    for (const auto& card : m_cards) {
        if (card->trigger() != trigger_ByTheWay || card->count() > time) continue;
        if (!name) return card.get();
        VH_ASSERT(!card->name().isEmpty(), QStringLiteral("BTW card needs name"));
        if (card->name() == *name) return card.get();
    }
    return nullptr;
}

TutorialCard* Tutorial::eligibleCardForFilterValue(int value, int screen, int count) const
{
    for (const auto& card : m_cards)
        if (card->trigger() == trigger_FilterChange && card->screen() == screen && card->count() <= count &&
            card->value() == value)
            return card.get();
    return nullptr;
}

TutorialCard* Tutorial::eligibleCardForNote(const QString& note, int count) const
{
    for (const auto& card : m_cards)
        if (card->trigger() == trigger_ShowNote && card->count() <= count &&
            (card->name().isEmpty() || card->name() == note))
            return card.get();
    return nullptr;
}

// --- Triggers ----------------------------------------------------------------------------------

bool Tutorial::triggerScreen(int screen, int side)
{
    if (!m_enabled) return false;
    const int visits = countForScreen(screen);
    if (visits > kMaxTutorialCount) return false;
    cloud().setIntegerForTutorialKey(visits + 1, m_chapterKey, keyForScreen(screen));
    TutorialCard* card = eligibleCardForScreen(screen, visits + 1, std::nullopt);
    if (!card) return false;
    showCard(card, side);
    m_lastNote.clear();
    return true;
}

bool Tutorial::triggerScript(const QString& script, int screen, int side)
{
    if (!m_enabled) return false;
    if (triggerScreen(screen, side)) return true;
    TutorialCard* card = eligibleCardForScreen(screen, kAnyCount, script);
    if (!card) return false;
    showCard(card, side);
    m_lastNote.clear();
    return true;
}

bool Tutorial::triggerFilter(int value, int screen, bool hideIfNoCard)
{
    if (!m_enabled) return false;
    TutorialCard* card = eligibleCardForFilterValue(value, screen, kAnyCount);
    if (!card) {
        if (hideIfNoCard) hide();
        return false;
    }
    showCard(card, 0);
    m_lastNote.clear();
    return true;
}

std::function<void()>& Tutorial::tutorialAdvanceTrainerHandler()
{
    static std::function<void()> handler;
    return handler;
}

void Tutorial::setAdvanceTrainerHandler(std::function<void()> handler) { tutorialAdvanceTrainerHandler() = std::move(handler); }

bool Tutorial::showNote(const QString& note, int side)
{
    if (note == QLatin1String(kAdvanceTrainerNote)) {
        // A command to the turn loop, which ends the current trainer topic and presents the next.
        if (tutorialAdvanceTrainerHandler()) tutorialAdvanceTrainerHandler()();
        else Log::error(QStringLiteral("showNote: %1 has no turn loop to advance").arg(note));
        return true;
    }
    int firings = 1;
    if (!m_trainer) {
        firings = countForNote(note);
        if (firings > kMaxTutorialCount) return false;
        ++firings;
        cloud().setIntegerForTutorialKey(firings, m_chapterKey, note);
    }
    TutorialCard* card = eligibleCardForNote(note, firings);
    if (!card) return false;
    Log::message(QStringLiteral("showNote: %1 side: %2").arg(note).arg(side));
    card->setTextIndex(0);
    showCard(card, side);
    m_lastNote = note;
    m_lastPosition = side;
    return true;
}

bool Tutorial::showLastNote()
{
    if (m_lastNote.isEmpty() || isShowing()) return false;
    const QString note = m_lastNote;
    return showNote(note, m_lastPosition);
}

bool Tutorial::showByTheWayOnScreen(int screen, int turn)
{
    if (!m_enabled || isShowing() || screen < 0 || screen > 9) return false;
    TutorialCard* card = eligibleCardForByTheWay(std::nullopt, turn);
    if (!card) return false;
    showCard(card, 0);
    m_lastNote.clear();
    return true;
}

void Tutorial::playerDid(const QString& action)
{
    if (!m_enabled) return;
    if (TutorialCard* card = eligibleCardForByTheWay(action, kAnyCount)) retire(card);
}

void Tutorial::suppressCardWithID(const QString& cardID)
{
    for (const auto& card : m_cards) {
        if (card->id() != cardID) continue;
        retire(card.get());
        return;
    }
}

bool Tutorial::cardIsAvailable(const QString& cardID) const
{
    return std::any_of(m_cards.begin(), m_cards.end(), [&](const auto& card) { return card->id() == cardID; });
}

// --- Showing and hiding ------------------------------------------------------------------------

std::shared_ptr<TutorialCard> Tutorial::take(TutorialCard* card)
{
    auto it = std::find_if(m_cards.begin(), m_cards.end(), [card](const auto& c) { return c.get() == card; });
    if (it == m_cards.end()) return nullptr;
    std::shared_ptr<TutorialCard> taken = *it;
    m_cards.erase(it);
    return taken;
}

void Tutorial::retire(TutorialCard* card)
{
    const QString id = card->id();
    take(card);
    cloud().setBoolForTutorialKey(true, m_chapterKey, id);
}

void Tutorial::showCard(TutorialCard* card, int side)
{
    if (!m_enabled) return;
    const double delay = isShowing() ? GameUI::standardDuration() : 0;
    hide();
    auto it = std::find_if(m_cards.begin(), m_cards.end(), [card](const auto& c) { return c.get() == card; });
    VH_ASSERT(it != m_cards.end(), QStringLiteral("card %1 in the deck").arg(card->id()));
    std::shared_ptr<TutorialCard> shown = *it;
    TutorialView* view = viewForCard(shown);
    m_currentView = view;
    m_currentID = shown->id();
    m_currentCard = shown;
    m_currentSide = side;
    m_setAsideID.clear();
    view->showOppositeFrom(side, delay);
    if (!m_trainer) take(card);
    if (!shown->suppress().isEmpty()) suppressCardWithID(shown->suppress());
}

TutorialView* Tutorial::viewForCard(std::shared_ptr<TutorialCard> card) const { return new TutorialView(std::move(card)); }

void Tutorial::hide()
{
    m_currentCard.reset();
    if (!m_currentID.isEmpty()) {
        cloud().setBoolForTutorialKey(true, m_chapterKey, m_currentID);
        m_currentID.clear();
    }
    if (m_currentView) {
        m_currentView->hide();
        m_currentView = nullptr;
    }
}

void Tutorial::setAside()
{
    if (!isShowing()) return;
    std::shared_ptr<TutorialCard> card = std::exchange(m_currentCard, nullptr);
    if (card && card->id() == m_currentID && !cardIsAvailable(m_currentID)) {
        // Back at the head of the deck: it was the first to answer when it showed.
        m_cards.insert(m_cards.begin(), card);
    }
    m_setAsideID = card ? m_currentID : QString();
    m_setAsideSide = m_currentSide;
    m_currentID.clear();
    if (m_currentView) {
        m_currentView->hide();
        m_currentView = nullptr;
    }
}

bool Tutorial::bringBack()
{
    const QString id = std::exchange(m_setAsideID, QString());
    if (id.isEmpty() || isShowing()) return false;
    for (const auto& card : m_cards) {
        if (card->id() != id) continue;
        showCard(card.get(), m_setAsideSide);
        return isShowing();
    }
    return false;
}

bool Tutorial::isShowing() const { return !m_currentView.isNull(); }

void Tutorial::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    UserDefaults::standardUserDefaults().setBool(enabled, QString::fromLatin1(kEnableTutorialSetting));
}

// --- The trainer -------------------------------------------------------------------------------

const TrainerTopic* Tutorial::trainerTopic() const
{
    if (m_trainerIndex < 0 || size_t(m_trainerIndex) >= m_topics.size()) return nullptr;
    return m_topics[size_t(m_trainerIndex)].get();
}

int Tutorial::advanceTrainer()
{
    ++m_trainerIndex;
    UserDefaults::standardUserDefaults().setInteger(m_trainerIndex, QString::fromLatin1(kTrainerIndexSetting));
    return m_trainerIndex;
}

void Tutorial::trainerCompletedWithParameters(const QVariantMap& parameters)
{
    const QVariantMap kept = parameters;  // the engine may be the one dropped next
    stopTrainer();
    UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kTrainerCompletedSetting));
    MetricsVh::logEvent(QStringLiteral("TrainerCompleted"), kept);
}

void Tutorial::clearAllTracking()
{
    hide();
    CVCloud::sharedCloudManager().removeChapter(kTutorialKey);
    if (m_trainer) {
        stopTrainer();
        return;
    }
    // The tips start over in this engine: the whole deck again, every count from nought, so
    // that the card confirming the reset can show at once.
    m_lastNote.clear();
    deal(recordsOf(CVLua::loadFromURL(m_deckURL)));
}
