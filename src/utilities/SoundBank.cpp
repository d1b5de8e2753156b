// Loading the sound bank's event table from its property list.
#include "utilities/SoundBank.h"

#include "utilities/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>

namespace {
// One record: its SoundEvent, or the reason it is refused.
std::optional<SoundEvent> readEvent(const QDir& folder, const QString& name, const QVariant& record,
                                    QString* why)
{
    if (record.typeId() != QMetaType::QVariantMap) {
        *why = QStringLiteral("not a dictionary");
        return std::nullopt;
    }
    const QVariantMap fields = record.toMap();
    SoundEvent event;
    event.name = name;

    // A record without "action" plays, so a plain sound needs only its "file".
    const QString action = fields.value(QStringLiteral("action"), QStringLiteral("play")).toString();
    if (action == QLatin1String("stop")) {
        // Returns before the checks below, so a stop record needs no file, and a "file", "loop" or
        // "gain" in it is ignored.
        event.action = SoundEvent::Action::Stop;
        return event;
    }
    if (action != QLatin1String("play")) {
        *why = QStringLiteral("unknown action \"%1\" (play or stop)").arg(action);
        return std::nullopt;
    }

    const QString file = fields.value(QStringLiteral("file")).toString();
    // Checked before the name is joined to the folder, which holds the table to files beside it. A
    // missing "file" gives an empty name and fails here, while "Sea.WAV" passes.
    if (!IsPlainFileName(file) || !file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        *why = QStringLiteral("\"file\" must name a .wav file beside the table, not \"%1\"").arg(file);
        return std::nullopt;
    }
    event.file = folder.filePath(file);
    // Looking for the file now puts a missing sound in the log at load time, instead of leaving it
    // to be found when the event is played.
    if (!QFileInfo(event.file).isFile()) {
        *why = QStringLiteral("the file %1 is missing").arg(file);
        return std::nullopt;
    }

    const QVariant loop = fields.value(QStringLiteral("loop"), false);
    // The type is tested because toBool() would accept other kinds: the text "no" converts to
    // true.
    if (loop.typeId() != QMetaType::Bool) {
        *why = QStringLiteral("\"loop\" must be true or false");
        return std::nullopt;
    }
    event.loop = loop.toBool();

    if (fields.contains(QStringLiteral("gain"))) {
        bool ok = false;
        const double gain = fields.value(QStringLiteral("gain")).toDouble(&ok);
        // Written as a negated range so that NaN is refused as well: both comparisons are false
        // for it, whereas "below 0 or above 1" would let it through.
        if (!ok || !(gain >= 0.0 && gain <= 1.0)) {
            *why = QStringLiteral("\"gain\" must be a number from 0 to 1");
            return std::nullopt;
        }
        event.gain = gain;
    }
    return event;
}
}  // namespace

std::optional<SoundBank> SoundBank::load(const QString& path, QString* error)
{
    QString parseError;
    const QVariant root = PropertyList::readFile(path, &parseError);
    if (!root.isValid()) {
        if (error) *error = QStringLiteral("sound bank %1: %2").arg(path, parseError);
        return std::nullopt;
    }
    // toMap() on something other than a dictionary gives an empty map, so this lookup may come
    // before the type of the root is checked.
    const QVariant events = root.toMap().value(QStringLiteral("events"));
    if (root.typeId() != QMetaType::QVariantMap || events.typeId() != QMetaType::QVariantMap) {
        if (error) *error = QStringLiteral("sound bank %1: no \"events\" dictionary").arg(path);
        return std::nullopt;
    }

    SoundBank bank;
    bank.m_path = path;
    // Taken as an absolute folder, so the events' paths still hold if the working directory
    // changes after loading.
    const QDir folder = QFileInfo(path).absoluteDir();
    const QVariantMap records = events.toMap();
    for (auto it = records.begin(); it != records.end(); ++it) {
        QString why;
        // A refused record is only logged, so a bank may load with fewer events than the table
        // lists, or with none.
        if (auto event = readEvent(folder, it.key(), it.value(), &why))
            bank.m_events.insert(it.key(), *event);
        else
            Log::error(QStringLiteral("sound bank %1: event \"%2\" refused: %3").arg(path, it.key(), why));
    }
    return bank;
}

const SoundEvent* SoundBank::find(const QString& name) const
{
    auto it = m_events.constFind(name);
    // The pointer leads into the bank's own hash: it must not be used after the bank is gone or
    // changed. An unknown name gives nullptr.
    return it == m_events.constEnd() ? nullptr : &*it;
}

QStringList SoundBank::eventNames() const
{
    // QHash keeps its keys in no fixed order, hence the sort.
    QStringList names = m_events.keys();
    std::sort(names.begin(), names.end());
    return names;
}
