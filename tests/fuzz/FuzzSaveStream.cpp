// The binary save stream on its own: its header, then every kind of value it reads, in an order
// the input itself chooses (each value is preceded by a byte naming the reader). The whole saved
// game, record by record, is FuzzSavedGame's.
#include "FuzzSupport.h"

#include "utilities/SaveFile.h"

#include <QHash>
#include <QList>
#include <QSet>

VARNHOL_FUZZ_TARGET
{
    SaveFile file;
    try {
        file.openForLoadFromBytes(fuzz::Bytes(data, size), QStringLiteral("fuzz.vh"));
        for (int values = 0; values < 4096; ++values) {
            switch (quint8(file.readChar()) % 14) {
            case 0: file.readInt32(); break;
            case 1: file.readUInt32(); break;
            case 2: file.readInt64(); break;
            case 3: file.readFloat(); break;
            case 4: file.readDouble(); break;
            case 5: file.readString(); break;
            case 6: file.readArrayWithValues<qint32>(kInt32Value); break;
            case 7: file.readArrayWithValues<QString>(kStringValue); break;
            case 8: file.readSetWithValues<QString>(kStringValue); break;
            case 9: file.readOrderedSetWithValues<qint32>(kInt32Value); break;
            case 10: file.readDictionaryWithKeys<QString, QVariant>(kStringKey, kInt32Value); break;
            case 11: file.readDictionaryWithKeys<qint32, qint32>(kInt32Key, kInt32Value); break;
            case 12: {
                qint32 block[16];
                file.readInt32sInto(16, block);
                break;
            }
            default: {
                double block[4];
                file.readDoublesInto(4, block);
                break;
            }
            }
        }
        file.close();
    } catch (const VhException&) {
        // Every refusal of the stream is one of its named exceptions.
        file.cancel();
    }
    return 0;
}
