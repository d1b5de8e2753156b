// The clans, persons and families of the game being played, as the game state and the script
// engine reach them: the clan registry behind the game's world services, and the game behind
// the model's world (calendar, script variables, the chapter's deities and blessings, the
// chapter's nurseries). Each new game makes one; it installs itself as the model's world for as
// long as it lives.
#pragma once

#include "game/GameSeams.h"
#include "model/ModelWorld.h"

class ClanWorldServices : public GameWorldServices, public ModelWorld {
public:
    ClanWorldServices();
    ~ClanWorldServices() override;

    // --- What the game asks of the clans ---------------------------------------------------------
    KeyValueCoding* clanWithIndex(int index) const override;
    void resetClans() override;
    void advanceAllClans(Game& game) override;
    KeyValueCoding* makeClan(const QString& name, const QString& plural, const QVariantMap& blueprint) override;
    KeyValueCoding* makePlayerClan(const QString& name, const QString& plural, const QVariantMap& blueprint) override;
    std::unique_ptr<Clan> newPlayerClanForLoading() const override;
    KeyValueCoding* personOfClan(const KeyValueCoding& clan, int index) const override;
    KeyValueCoding* playerClanPersonWithIndex(int index) const override;
    int musterFor(const KeyValueCoding& clan, int battleKind) const override;
    void replaceChiefWithGender(KeyValueCoding& clan, int gender) override;
    KeyValueCoding* lineageWithKey(int key) const override;
    KeyValueCoding* familyOfPerson(const KeyValueCoding& person) const override;
    QString detailedTextOfPerson(const KeyValueCoding& person) const override;

    // --- What the clans ask of the game ----------------------------------------------------------
    int time() const override;
    int season() const override;
    int turnInYear() const override;
    int chapterCode() const override;
    OSLValuePtr variable(const QString& name) override;
    int integerVariable(const QString& name) const override;
    bool booleanVariable(const QString& name) const override;
    void setVariableToPerson(const QString& name, const Person& person) override;
    void setVariableToInteger(const QString& name, int value) override;
    const Chapter* chapter() const override;
    QString nameOfDeity(int deity) const override;
    QString blessingNameAtIndex(int index) const override;
    int indexOfBlessing(const QString& name) const override;
    Nursery* nurseryForClan(const Clan& clan) override;
    double peopleGrowthRate() const override;
    QString textFromRunningScript(const QString& name) override;
    QString garbledAdviceFor(int seat) override;
};
