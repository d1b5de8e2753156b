// Strings tables ("<table>.strings"): the parser alone, then a bundle reading the table as a
// file, as the game reads its descriptions and texts.
#include "FuzzSupport.h"

#include "platform/Bundle.h"

#include <QHash>

VARNHOL_FUZZ_TARGET
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    QHash<QString, QString> table;
    QString error;
    ParseStringsTable(QString::fromUtf8(bytes), &table, &error);

    fuzz::WriteInput(QStringLiteral("Fuzz.strings"), bytes);
    const Bundle bundle(fuzz::ScratchFolder());
    const QHash<QString, QString>& read = bundle.stringsTable(QStringLiteral("Fuzz"));
    for (auto it = read.cbegin(); it != read.cend(); ++it) bundle.localizedString(it.key(), QString(), QStringLiteral("Fuzz"));
    return 0;
}
