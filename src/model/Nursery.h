// A nursery makes new people of one culture: names from the culture's pools (locked by game
// turn so a name is not handed out twice while its bearer lives), a portrait from a deck of
// faces, a religion and skills from a deck over the occupation's sets, and a personality from
// a deck of trait masks; then the culture's fix-ups. SaskaronNursery (the second culture)
// extends it with its own tables, its families and adding named women.
#pragma once

#include "model/NurseryNames.h"
#include "model/NurseryTables.h"
#include "script/OSLValue.h"
#include "utilities/PersistentObject.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class Chapter;
class Clan;
class Person;
class SaveFile;

class Nursery : public Persistable {
public:
    // The saved decks, in the order of the save form.
    enum Deck {
        deck_Crafters, deck_Faces, deck_Farmers, deck_Healers, deck_Hunters, deck_Loremasters,
        deck_Magicians, deck_Nobles, deck_Personalities, deck_Shamans, deck_Traders, deck_Tricksters,
        deck_Warriors, kDeckCount
    };

    ~Nursery() override;

    // The nursery of the culture whose data file is the chapter's file of that name.
    static std::unique_ptr<Nursery> initWithChapter(const Chapter& chapter, const QString& culture);
    // The nursery of a culture read from its data file: null, after the console line
    // "Error loading <file name>", when the file cannot be read. Cultures other than "Saskaron"
    // make a plain nursery.
    static std::unique_ptr<Nursery> initWithDataFile(const QString& path, const QString& culture, int chapterCode);
    // A plain nursery of the first culture's tables with no names and no decks yet.
    static std::unique_ptr<Nursery> emptyNursery(int chapterCode);

    QString name() const { return m_name; }
    QString plural() const { return m_plural; }
    int chapterCode() const { return m_chapterCode; }
    const NamePool& maleNames() const { return m_maleNames; }
    const NamePool& femaleNames() const { return m_femaleNames; }
    const NurseryTables& tables() const { return *m_tables; }
    // A deck; std::nullopt while it has never been filled.
    const std::optional<QList<qint32>>& deck(Deck which) const { return m_decks[which]; }
    void setDeck(Deck which, std::optional<QList<qint32>> deck) { m_decks[which] = std::move(deck); }

    // --- Making people ------------------------------------------------------------------------
    // Fills a new person: age, face, gender, name, religion, personality, skills.
    void initializePerson(Person& person, int mainMaleDeity, bool canBeTrickster);
    // Fills another clan's chief (never the player clan's): gender (0: by the blueprint's
    // "maleChiefOdds"), a held name and a noble's portrait type.
    void initializePersonWithGender(Person& person, int gender, const Clan& clan);
    // The next mask of the personality deck as the person's traits (masks holding a trait of
    // `excluding` are passed over); a man's Matriarchal becomes Patriarchal.
    void assignPersonalityTraitsTo(Person& person, const QSet<int>* excluding);
    virtual void fixReligionFor(Person& person, const NurseryFace& face, int mainMaleDeity);
    void fixTraitsFor(Person& person);
    const ReligionSkillSet& randomReligionSkillSetFor(char gender, int table);
    quint64 randomPersonality();
    int faceIndexForGender(char gender, bool canBeTrickster);
    void shuffleFacesWithActiveOnesToFront();

    // --- Names ----------------------------------------------------------------------------------
    QString randomMaleNameLocked(bool hold);
    QString randomFemaleNameLocked(bool hold);
    // The name (male pool first) stays locked until the game time plus the delay; NO and a log
    // line when neither pool has it.
    bool lockName(const QString& name, int delay);
    void unlockName(const QString& name);

    // --- Named people ---------------------------------------------------------------------------
    // Only the second culture adds named people; here it fails "addPersonNamed: not overridden".
    virtual OSLValue addPersonNamed(const QString& name, int age, const QVariantMap& info);

    // --- Saving ---------------------------------------------------------------------------------
    void saveTo(SaveFile& file) const override;
    // Replaces the decks and the pools; a deck holding an index outside its table raises
    // SavedRecordException (a stale face is cleaned up when it is drawn).
    void loadFrom(SaveFile& file) override;

protected:
    Nursery(const NurseryTables& tables, int chapterCode);
    // Applies one key of the culture's data; false for a key this culture does not take.
    virtual bool applyDataKey(const QString& key, const QVariant& value);

private:
    // The deck of a set table.
    static Deck deckForSetTable(int table);
    int timeForNames() const;
    QString recordName() const;

    QString m_name;
    QString m_plural;
    int m_chapterCode = 1;
    const NurseryTables* m_tables;
    NamePool m_maleNames;
    NamePool m_femaleNames;
    std::optional<QList<qint32>> m_decks[kDeckCount];
};
