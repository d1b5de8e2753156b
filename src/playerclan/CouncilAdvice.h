// The council's advice on a scene's choice: from the remarks the scene offers, the one text
// that the member of each of the seven council seats says and the responses that member
// recommends; seats that no remark fits get a stock line. The running scene keeps one and
// determines it at the end of every run.
#pragma once

#include "model/ModelLimits.h"
#include "script/Advice.h"
#include "script/SceneCouncil.h"

#include <QList>
#include <QString>
#include <QStringList>

class OSL;
class Person;
class ResponseList;

class CouncilAdvice : public SceneCouncil {
public:
    // Places the remarks (in the order the scene added them) for the seven seats; `osl` is the
    // scene's interpreter (its variables, its placeholders), `sceneName` names the scene for
    // its static tags and the messages.
    void determineAdvice(const QList<AdviceWords>& remarks, OSL& osl, const QString& sceneName) override;

    bool hasAdvice() const { return m_hasAdvice; }
    bool expeditionAdvice() const { return m_expeditionAdvice; }
    bool garbleAdvice() const { return m_garbleAdvice; }
    const QList<Advice>& advice() const { return m_advice; }
    // The text of a seat (1 ... 7) when the last determination had remarks; null for none.
    QString adviceForAdvisor(int seat) const override;
    // The recommended responses of a seat (1 ... 7) as bits by active position; 0 without advice.
    qint32 suggestionsForAdvisor(int seat, const ResponseList& responses) const override;

    // The steps of the determination, seats 0 ... 6.
    bool ringMemberMeetsConditionFor(int seat, const Advice* advice) const;
    int bestAdvisorForSkill(int skill, bool bestSkill) const;
    void assignAdviceToRing(int remark, int seat);
    void setAdvisorToRing(int seat);
    void determineSecondaryAdvice(int pass);
    void logAdviceFor(int seat) const;
    // A second storytelling remark without a faction or family condition fails
    // "%@ has multiple Storytelling".
    void validateAdvice(const QString& sceneName) const;

    // A new game's stock lines start from its seed, not from where the last game in the process
    // left them: a game played again from its seed says the same lines (and logs them alike),
    // and no line is drawn from the game's random source.
    static void restartStockLines(quint32 seed);
    // Tests: the stock-line counter (0: the next line is picked at random, outside the game's
    // random source).
    static void resetStockLinesForTesting(int counter = 0);

private:
    bool isOpen(int seat) const { return !m_settled[seat]; }
    // Assigns after naming the speaker.
    void assign(int remark, int seat);
    int variablePerson(const QString& name) const;
    int heroVariablePerson(const Advice& advice) const;
    double skillOf(int seat, int skill) const;
    bool memberHasTrait(int seat, int trait) const;
    QString expand(const QString& text) const;
    void placeSkillRemarks(bool bestSkill, double bonus);
    void placeDefaultRemarks();
    // The stock line of a counter value (1 ... 8), its placeholders expanded.
    QString stockLine(int counter) const;
    // The next stock line in the rotation that is none of `said`, while such a line is left.
    QString nextStockLine(const QStringList& said) const;

    QList<Advice> m_advice;
    OSL* m_osl = nullptr;
    bool m_hasAdvice = false;
    bool m_expeditionAdvice = false;
    bool m_garbleAdvice = false;
    int m_badAdvice = 0;
    Person* m_ring[kMaxRing] = {};
    QString m_texts[kMaxRing];
    bool m_settled[kMaxRing] = {true, true, true, true, true, true, true};
    bool m_skillGiven[kSkillCount + 1] = {};
    qint32 m_suggestions[kMaxRing] = {};
};
