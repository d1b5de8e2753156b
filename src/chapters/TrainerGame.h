// The tutorial's guided game of this chapter: a fixed start (its own opening picture, the clan
// named and its council seated from the chapter's team records, a Rider clan called the
// Copperheads that owes the clan a favour), no random scenes, and the tutorial's place saved
// with the game.
#pragma once

#include "chapters/GaldricGame.h"

class TrainerGame : public GaldricGame {
public:
    // The trainer's set-up kind: the clan is named and the questionnaire completed at once.
    static constexpr int kTrainerSetUp = 2;

    // GaldricGame's, then the trainer's opening picture.
    void initWithChapter(std::shared_ptr<Chapter> chapter) override;
    // The trainer's set-up kind, GaldricGame's clans, then the Copperheads.
    void initializeClansAndGroupsWith(const QHash<QString, int>& importedItems) override;
    // GaldricGame's people, then each seated council member takes the two traits of its seat's
    // team record.
    void initializePeople() override;
    // The opening scene goes, GaldricGame's questionnaire, then the tutorial's own set-up.
    void questionnaireCompleted() override;
    // GaldricGame's, and the tutorial's own set-up.
    QStringList scenesRunByName() const override;
    // The trainer never offers a random scene.
    QString chooseRandomScene() override { return QString(); }

    // Where the tutorial stands; the tutorial's turn loop sets it, the game saves it.
    int tutorialIndex() const { return m_tutorialIndex; }
    void setTutorialIndex(int index) { m_tutorialIndex = index; }
    // GaldricGame's record, then the tutorial's index as an int32.
    void saveTo(SaveFile& file) const override;
    void loadFrom(SaveFile& file) override;

private:
    int m_tutorialIndex = 0;
};
