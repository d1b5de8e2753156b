// XML property lists: the reader and writer, and a save slot's "saveInfo.plist" read into the
// saved-game record that the saved-games list shows.
#include "FuzzSupport.h"

#include "platform/PropertyList.h"
#include "utilities/SavedGame.h"

#include <QDir>

VARNHOL_FUZZ_TARGET
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    QString error;
    const QVariant root = PropertyList::fromXml(bytes, &error);
    if (root.isValid()) {
        // What the writer makes of anything the reader gave must read back.
        QString again;
        if (!PropertyList::fromXml(PropertyList::toXml(root), &again).isValid())
            qFatal("a property list written from a read one cannot be read: %s", qPrintable(again));
    }

    fuzz::WriteInput(SavedGame::saveInfoFileName(), bytes);
    const SavedGame saved(fuzz::ScratchFolder());
    saved.description();
    saved.dateSaved();
    saved.detailsWithDate(QStringLiteral("today"), saved.chapterID(), true);
    return 0;
}
