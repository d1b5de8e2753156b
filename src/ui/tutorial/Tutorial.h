// The tutorial engine: a deck of instruction cards read from the chapter's tips file. Screens,
// scene screens, dialogs and the turn loop report what happens (a screen came up, a note fired,
// a list filter changed, a turn shows on a management screen, the player did something); the
// engine shows the first card of its deck that answers, placed away from the caller's text,
// and remembers in the cloud store which cards were seen and how often each screen and note
// fired, so that a player sees each card once. In trainer mode it plays the guided tutorial
// game: its cards come from the trainer's tips file, stay in the deck, and an ordered list of
// trainer topics says what comes next. Main thread only.
#pragma once

#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/TutorialCard.h"
#include "ui/tutorial/TutorialView.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <limits>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

class CVCloud;

// User settings the engine reads and writes.
inline constexpr char kEnableTutorialSetting[] = "enableTutorial";
inline constexpr char kTrainerIndexSetting[] = "trainerIndex";
inline constexpr char kTrainerCompletedSetting[] = "trainerCompleted";
// The note that advances the trainer instead of showing a card.
inline constexpr char kAdvanceTrainerNote[] = "advanceTrainer";

class Tutorial {
public:
    // The engine, or null under the test runner (unless a test put one in place). Made on first
    // use in tutorial mode from "TutorialTips"; while that fails, each call tries again.
    static Tutorial* sharedTutorial();
    // The bundle path of "<base>-<AppChapter>.lua" (empty when the bundle lacks it).
    static QString urlFor(const QString& baseName);
    // Drops the engine; the next sharedTutorial() makes a fresh tutorial-mode one.
    static void stopTrainer();
    // Hides the card on screen, forgets the trainer's cloud keys and puts a trainer-mode engine
    // from "TrainerTips" and "TrainerTopics" in place, at that topic.
    static void resumeTrainerAtIndex(int index);
    // Puts `engine` in place of the shared one (null drops it). Tests use it to reach the
    // engine from the screens, which the test runner otherwise keeps from showing cards.
    static void setSharedTutorial(std::unique_ptr<Tutorial> engine);
    // Lets the game tell the shared engine what the player did (playerDid). Installed with the
    // first engine; harmless without one.
    static void listenToGame();
    // What the note "advanceTrainer" does: the turn loop installs its step here when it is
    // made. Until it does, the note is an error that names the missing loop.
    static void setAdvanceTrainerHandler(std::function<void()> handler);
    static std::function<void()> advanceTrainerHandler() { return tutorialAdvanceTrainerHandler(); }

    // An engine from the deck file at `url`, or null when the file yields no cards table
    // (logged). In trainer mode the topics come from `topicsURL` and the engine starts at topic
    // `index`, stepping back over topics that cannot be resumed. A card that is not well
    // formed fails its assertion.
    static std::unique_ptr<Tutorial> create(const QString& url, bool trainer, int index = 0,
                                            const QString& topicsURL = {});
    ~Tutorial();
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // --- Triggers (the side is that of the caller's own text: 1 left, 3 right, 0 none) -----------
    // Counts a visit of the screen and shows the first plain screen card due at this visit.
    bool triggerScreen(int screen, int side);
    // For scene screens: as triggerScreen; failing that, the first card of the screen named
    // after the script, or without a name, whatever its count.
    bool triggerScript(const QString& script, int screen, int side);
    // The first filter card of the screen for that value; with none, hides the card on screen
    // when asked.
    bool triggerFilter(int value, int screen, bool hideIfNoCard);
    // Counts a firing of the note and shows the first note card due. Notes count, and answer
    // whether a card was due, even while the tutorial is off.
    bool showNote(const QString& note, int side);
    // The last note again, when no card is on screen.
    bool showLastNote();
    // On management screens 0 to 9 with no card showing: the first by-the-way card whose
    // earliest turn has come.
    bool showByTheWayOnScreen(int screen, int turn);
    // Retires the by-the-way card of that action without showing it.
    void playerDid(const QString& action);
    // Retires the card if it is still in the deck.
    void suppressCardWithID(const QString& cardID);
    bool cardIsAvailable(const QString& cardID) const;
    // Takes the card off the screen and marks it seen.
    void hide();
    // Takes the card off the screen for a while, unseen: it goes back into the deck, and
    // bringBack() shows it again where it stood. Something that covers the screen for a time
    // (a card over the menu) uses it, so the player still gets the tip.
    void setAside();
    // Shows the card set aside last again, when no other card has shown since, none is on
    // screen and the card is still in the deck (not retired or suppressed meanwhile).
    bool bringBack();
    // The card waiting to come back ("" when none).
    const QString& setAsideID() const { return m_setAsideID; }
    bool isShowing() const;

    bool enabled() const { return m_enabled; }
    // Also stores "enableTutorial" when the value changes.
    void setEnabled(bool enabled);

    // --- The trainer ----------------------------------------------------------------------------
    bool isTrainer() const { return m_trainer; }
    // The current topic; null past the last one or outside trainer mode.
    const TrainerTopic* trainerTopic() const;
    int trainerIndex() const { return m_trainerIndex; }
    const std::vector<std::unique_ptr<TrainerTopic>>& topics() const { return m_topics; }
    // Moves to the next topic and answers its index.
    int advanceTrainer();
    // Ends the trainer: drops the engine, stores "trainerCompleted" and reports the event.
    // The engine may be gone when this returns.
    void trainerCompletedWithParameters(const QVariantMap& parameters);
    // Forgets all tutorial progress. A tutorial-mode engine deals its whole deck again; a
    // trainer-mode one is dropped (and is gone when this returns), so that the next
    // sharedTutorial() makes a tutorial-mode engine.
    void clearAllTracking();

    // --- State ----------------------------------------------------------------------------------
    const QString& chapterKey() const { return m_chapterKey; }
    const QString& currentID() const { return m_currentID; }
    TutorialView* currentView() const { return m_currentView; }
    const QString& lastNote() const { return m_lastNote; }
    int lastPosition() const { return m_lastPosition; }
    // The deck in file order, less the cards dropped at load and those shown or retired since.
    const std::vector<std::shared_ptr<TutorialCard>>& cards() const { return m_cards; }

    // Stored visits of the screen and firings of the note (0 when none).
    int countForScreen(int screen) const;
    int countForNote(const QString& note) const;
    // The screen's enumerator name ("screen_Clan"), or "<unknown Screen: n>".
    static QString keyForScreen(int screen);

private:
    Tutorial(bool trainer);
    static std::function<void()>& tutorialAdvanceTrainerHandler();
    CVCloud& cloud() const;
    static constexpr int kAnyCount = std::numeric_limits<int>::max();

    // The searches: the first card of the deck, in file order, that answers.
    TutorialCard* eligibleCardForScreen(int screen, int count, const std::optional<QString>& name) const;
    TutorialCard* eligibleCardForByTheWay(const std::optional<QString>& name, int time) const;
    TutorialCard* eligibleCardForFilterValue(int value, int screen, int count) const;
    TutorialCard* eligibleCardForNote(const QString& note, int count) const;
    void showCard(TutorialCard* card, int side);
    // A new card view for each showing.
    TutorialView* viewForCard(std::shared_ptr<TutorialCard> card) const;
    // Removes the card from the deck and marks it seen.
    void retire(TutorialCard* card);
    std::shared_ptr<TutorialCard> take(TutorialCard* card);
    // The deck from the file's records, less the cards seen that do not stay after showing.
    void deal(const QVariantList& records);

    bool m_enabled = false;
    bool m_trainer = false;
    QString m_chapterKey;
    QString m_deckURL;
    std::vector<std::shared_ptr<TutorialCard>> m_cards;
    QString m_currentID;
    QPointer<TutorialView> m_currentView;
    std::shared_ptr<TutorialCard> m_currentCard;
    int m_currentSide = 0;
    // The card set aside and the card it replaced on screen (kept to show it again).
    QString m_setAsideID;
    int m_setAsideSide = 0;
    QString m_lastNote;
    int m_lastPosition = 0;
    std::vector<std::unique_ptr<TrainerTopic>> m_topics;
    int m_trainerIndex = 0;
};
