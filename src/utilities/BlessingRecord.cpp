/*
 * Reads single fields out of a blessing record and builds the hint and explanation texts shown for
 * it. The readers supply defaults for a missing deity or screen, and the text builders go through
 * them, so a record without a deity is treated as a spirit's throughout. Deity names and
 * placeholder expansion come from one process-wide source, which SetBlessingTextSource() replaces.
 * It may be unset: each text then falls back to plain numbers and unexpanded text.
 */
#include "utilities/BlessingRecord.h"

#include "platform/Assert.h"
#include "utilities/DataRecord.h"

namespace {

BlessingTextSource& textSource()
{
    static BlessingTextSource source;
    return source;
}

QString nameOfDeity(qint32 deity)
{
    // Calling an empty std::function would throw, so it is tested first; without a source, deity 7
    // is named "7".
    const auto& name = textSource().nameOfDeity;
    return name ? name(deity) : QString::number(deity);
}

QString replacePlaceholdersIn(const QString& text)
{
    const auto& replace = textSource().replacePlaceholdersIn;
    return replace ? replace(text) : text;
}

}  // namespace

// Replaces both functions together; a default-constructed source brings the fallbacks back.
void SetBlessingTextSource(BlessingTextSource source) { textSource() = std::move(source); }

QString blessingID(const QVariantMap& blessing)
{
    const QVariant key = valueFromProto(blessing, QStringLiteral("key"));
    return key.isValid() ? key.toString() : stringFromProto(blessing, QStringLiteral("name"));
}

qint32 blessingDeity(const QVariantMap& blessing)
{
    return int32FromProto(blessing, QStringLiteral("deity"), kSpiritBlessingDeity);
}

QString blessingSpirit(const QVariantMap& blessing) { return stringFromProto(blessing, QStringLiteral("spirit")); }

qint32 blessingScreen(const QVariantMap& blessing)
{
    return int32FromProto(blessing, QStringLiteral("screen"), kDefaultBlessingScreen);
}

QString blessingHint(const QVariantMap& blessing)
{
    // Both values go into one arg() call, so a "%2" inside the explanation is not taken for a
    // marker.
    return QStringLiteral("%1. (%2)").arg(stringFromProto(blessing, QStringLiteral("explanation")),
                                          nameOfDeity(blessingDeity(blessing)));
}

QString spiritHint(const QVariantMap& blessing)
{
    const QString spirit = blessingSpirit(blessing);
    // Tests for null, so a spirit that is present but empty passes.
    VH_ASSERT(!spirit.isNull(), QStringLiteral("is spirit"));
    return QStringLiteral("%1. (%2 Spirit)").arg(stringFromProto(blessing, QStringLiteral("name")), spirit);
}

StyledText blessingExplanation(const QVariantMap& blessing)
{
    const qint32 deity = blessingDeity(blessing);
    QString explanation = stringFromProto(blessing, QStringLiteral("explanation"));
    if (deity == 1) explanation = replacePlaceholdersIn(explanation);
    StyledText text;
    text.appendBoldName(stringFromProto(blessing, QStringLiteral("name")));
    text.appendPlainDescription(QStringLiteral("\n"));
    text.appendPlainDescription(explanation + QStringLiteral("\n"));
    if (deity == kSpiritBlessingDeity)
        text.appendBoldDescription(QStringLiteral("(%1 Spirit)").arg(blessingSpirit(blessing)));
    else
        text.appendBoldDescription(QStringLiteral("(%1)").arg(nameOfDeity(deity)));
    return text;
}
