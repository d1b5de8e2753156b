// One line the player may pick at a choice point of a scene.
#include "script/Response.h"

QString Response::description() const
{
    return QStringLiteral("%1 %2").arg(m_number).arg(m_text);
}
