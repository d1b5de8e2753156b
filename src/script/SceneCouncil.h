// The council's advice on a running scene as the scene sees it: from the remarks the scene offers,
// the text each of the seven seats says and the responses it recommends. The council is the
// player clan's, so the game makes it (InterpreterWorld::makeSceneCouncil) and the scene keeps
// it for as long as it runs.
#pragma once

#include "script/RunningScene.h"

#include <QList>
#include <QString>

class OSL;
class ResponseList;

class SceneCouncil {
public:
    virtual ~SceneCouncil() = default;

    // Places the remarks (in the order the scene added them) for the seven seats; `osl` is the
    // scene's interpreter (its variables, its placeholders), `sceneName` names the scene for its
    // static tags and the messages.
    virtual void determineAdvice(const QList<AdviceWords>& remarks, OSL& osl, const QString& sceneName) = 0;
    // The text of a seat (1 ... 7) when the last determination had remarks; null for none.
    virtual QString adviceForAdvisor(int seat) const = 0;
    // The recommended responses of a seat (1 ... 7) as bits by active position; 0 without advice.
    virtual qint32 suggestionsForAdvisor(int seat, const ResponseList& responses) const = 0;
};
