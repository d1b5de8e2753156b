// A trainer topic from its table.
#include "ui/tutorial/TrainerTopic.h"

#include "game/GameTypes.h"

#include <QDebug>

const PropertyTable& TrainerTopic::propertyTable()
{
    static const PropertyTable table{{
        kv::field("title", &TrainerTopic::m_title),
        kv::field("text", &TrainerTopic::m_text),
        kv::field("guide", &TrainerTopic::m_guide),
        kv::field("screen", &TrainerTopic::m_screen),
        kv::field("script", &TrainerTopic::m_script),
        kv::field("immediate", &TrainerTopic::m_immediate),
        kv::field("continueStays", &TrainerTopic::m_continueStays),
        kv::field("switchToScreen", &TrainerTopic::m_switchToScreen),
        kv::field("advanceAfter", &TrainerTopic::m_advanceAfter),
        kv::field("advanceTurn", &TrainerTopic::m_advanceTurn),
        kv::field("completed", &TrainerTopic::m_completed),
        kv::field("final", &TrainerTopic::m_final),
        kv::field("allow", &TrainerTopic::m_allow),
        kv::field("availableUI", &TrainerTopic::m_availableUI),
        kv::field("required", &TrainerTopic::m_required),
        kv::field("constrainResponses", &TrainerTopic::m_constrainResponses),
        kv::field("showAdvice", &TrainerTopic::m_showAdvice),
        kv::field("force", &TrainerTopic::m_force),
        kv::field("restoreToPrevious", &TrainerTopic::m_restoreToPrevious),
    }};
    return table;
}

TrainerTopic::TrainerTopic(const QVariantMap& table, QStringList* problems)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.key() == QLatin1String("text") && it.value().typeId() == QMetaType::QString) {
            if (problems) problems->append(QStringLiteral("text is a single string, not a list; read as one paragraph"));
            m_text = QStringList{it.value().toString()};
            continue;
        }
        QString why;
        if (!trySetValueForKey(it.value(), it.key(), &why) && problems) problems->append(why + QStringLiteral(", ignored"));
    }
}

QString TrainerTopic::description() const
{
    QString base;
    QDebug(&base).nospace() << "<TrainerTopic " << static_cast<const void*>(this) << ">";
    return QStringLiteral("%1 screen: %2 text: %3")
        .arg(base, ScreenDescription(m_screen), m_text.isEmpty() ? QStringLiteral("nil") : m_text.first());
}
