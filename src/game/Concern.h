// A concern: a dated note about the player clan's condition (a stress, a setback or boon, a
// warning, the omen of the year, a permanent state), made from one of the chapter's templates.
// This file owns the record, the class-level template catalogue read from the data file
// "Concerns", the texts and the dashboard priority derived from a concern, the rule by which
// two concerns cancel out, and the saved record.
#pragma once

#include "game/ConcernTypes.h"
#include "utilities/PersistentObject.h"

#include <QList>
#include <QString>
#include <memory>

class Concern;
using ConcernPtr = std::unique_ptr<Concern>;

class Concern : public PersistentObject {
    VH_PROPERTIES(Concern)
public:
    // The game time at which a concern counts as never ending, in the cancellation rule.
    static constexpr int kEndless = 999;
    // The life of an omen in turns: the omen drawn at one Sacred Time ends at the next.
    static constexpr int kOmenTurns = 12;

    // --- The catalogue ----------------------------------------------------------------------
    // Empties the catalogue and fills it from the data file, in file order. Under the test
    // runner a filled catalogue is kept. A faulty template fails an assertion that names it;
    // a file that does not run raises LuaLoadException.
    static void loadConcernsFrom(const QString& path);
    // Tests: empties the catalogue.
    static void resetCatalogueForTesting();
    static int templateCount();
    // A new concern copied from the first template of that id; "concernWithID: %d had no
    // template" when there is none.
    static ConcernPtr concernWithID(int concernID);
    static ConcernPtr concernWithID(int concernID, const QString& why, int value, int duration, int clan = 0);
    // A new omen that keeps its template's balance and ends 12 turns from now.
    static ConcernPtr omenWithID(int concernID);
    // The omen templates, in catalogue order.
    static QList<const Concern*> allOmens();

    // --- Rules --------------------------------------------------------------------------------
    // This held concern and the new one cancel out.
    bool cancelsConcern(const Concern& other) const;
    void extendBy(int turns) { m_ends += turns; }
    // A warning's urgency drops a step: 1 to -1, -1 to -2.
    void ageWarning();
    // The dashboard rank; higher first.
    qint64 priority() const;
    bool isGeneric() const;
    bool isNegative() const;
    bool isPositive() const;

    // --- Texts --------------------------------------------------------------------------------
    // The reason's own name (the part before its first "|") or the stored name.
    QString name() const;
    QString dashboardText() const;
    QString whyText() const;
    // The trace form.
    QString description() const;

    // --- Stored fields ----------------------------------------------------------------------
    int concernID() const { return m_concernID; }
    void setConcernID(int id) { m_concernID = id; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int screen() const { return m_screen; }
    void setScreen(int screen) { m_screen = screen; }
    int secondScreen() const { return m_secondScreen; }
    void setSecondScreen(int screen) { m_secondScreen = screen; }
    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }
    int ends() const { return m_ends; }
    void setEnds(int ends) { m_ends = ends; }
    QString lastChangeText() const { return m_lastChangeText; }
    void setLastChangeText(const QString& text) { m_lastChangeText = text; }
    int lastChangeTime() const { return m_lastChangeTime; }
    void setLastChangeTime(int time) { m_lastChangeTime = time; }
    int lastChangeValue() const { return m_lastChangeValue; }
    void setLastChangeValue(int value) { m_lastChangeValue = value; }
    int clan() const { return m_clan; }
    void setClan(int clan) { m_clan = clan; }
    int favorable() const { return m_favorable; }
    void setFavorable(int favorable) { m_favorable = favorable; }
    QString omenSaga() const { return m_omenSaga; }
    void setOmenSaga(const QString& saga) { m_omenSaga = saga; }
    QString omenText() const { return m_omenText; }
    void setOmenText(const QString& text) { m_omenText = text; }
    QString zone() const { return m_zone; }
    void setZone(const QString& zone) { m_zone = zone; }
    void setName(const QString& name) { m_name = name; }
    QString positiveName() const { return m_positiveName; }
    void setPositiveName(const QString& name) { m_positiveName = name; }
    int justWhy() const { return m_justWhy; }
    void setJustWhy(int justWhy) { m_justWhy = justWhy; }
    int person1() const { return m_person1; }
    void setPerson1(int person) { m_person1 = person; }
    int person2() const { return m_person2; }
    void setPerson2(int person) { m_person2 = person; }

    // --- The saved record ---------------------------------------------------------------------
    QStringList int32PropertiesForVersion(qint32 version) const override;
    QStringList stringProperties() const override;
    // Reads the record and completes it from its template.
    void initFrom(SaveFile& file) override;

private:
    // Copies the fields a template hands to every concern made from it.
    void copyTemplateFields(const Concern& source);
    // The reason text names the concern itself (its first "|" is not its first character).
    bool reasonCarriesName() const;
    static const Concern* templateWithID(int concernID);

    int m_concernID = 0;
    int m_type = 0;
    int m_screen = 0;
    int m_secondScreen = 0;
    int m_value = 0;
    int m_ends = 0;
    QString m_lastChangeText;
    int m_lastChangeTime = 0;
    int m_lastChangeValue = 0;
    int m_clan = 0;
    int m_favorable = 0;
    QString m_omenSaga;
    QString m_omenText;
    QString m_zone;
    QString m_name;
    QString m_positiveName;
    int m_justWhy = 0;
    int m_person1 = 0;
    int m_person2 = 0;
};
