// The saga file beside a saved game: loading it with its year index, reading every year, the
// shareable copy, and writing on after it.
#include "FuzzSupport.h"

#include "game/Saga.h"

VARNHOL_FUZZ_TARGET
{
    const QString path = fuzz::WriteInput(QStringLiteral("Snapshot.txt"), fuzz::Bytes(data, size));
    Saga saga(QStringLiteral("Fuzz"), 1200, 0);
    try {
        saga.loadFromURL(path);
    } catch (const SagaLoadException&) {
        return 0;
    }
    for (int year = 0; year < Saga::kMaxYears; ++year) saga.sagaForYear(year);
    for (int section = 0; section < saga.numberOfSections(); ++section)
        for (int row = 0; row < saga.numberOfRowsInSection(section) && row < Saga::kMaxYears; ++row)
            saga.cellForRow(section, row);
    saga.urlOfSharableSagaWithPrefix(QStringLiteral("Fuzz"));
    saga.append(QStringLiteral("The clan goes on."), saga.lastYear() == Saga::kNoYear ? 0 : saga.lastYear() + 1);
    saga.appendBreak();
    saga.finishEntry();
    saga.fileContents();
    return 0;
}
