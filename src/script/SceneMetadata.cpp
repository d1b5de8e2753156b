// The description of a scene record, as the debug console lists it.
#include "script/SceneMetadata.h"

// Builds one line from the record's fields, adding the run time, repeat limit and tags according
// to their values.
QString SceneMetadata::description() const
{
    QString kind;
    switch (type) {
    case 0: kind = QStringLiteral("C"); break;
    case 1: kind = QStringLiteral("S"); break;
    case -2: kind = QStringLiteral("N"); break;
    default: kind = QString::number(type); break;
    }
    QString text = QStringLiteral("[%1] %2 used=%3").arg(index).arg(kind).arg(used != 0 ? QLatin1Char('T') : QLatin1Char('F'));
    text += lastRun != 0 ? QStringLiteral(", run in %1").arg(lastRun) : QStringLiteral(", never run");
    // The higher limit is tested first: 95 adds only "noRepeat", 3 adds "repeat 3 years", and 0 or
    // less adds nothing.
    if (noRepeat >= 91) text += QStringLiteral(", noRepeat");
    else if (noRepeat >= 1) text += QStringLiteral(", repeat %1 years").arg(noRepeat);
    if (!tags.isEmpty()) text += QLatin1Char(' ') + tags;
    return text;
}
