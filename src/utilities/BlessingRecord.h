// Readers of blessing records: the chapter's magic as loaded from Lua, with the keys "key",
// "name", "explanation", "deity", "spirit" and "screen".
#pragma once

#include "utilities/StyledText.h"

#include <QString>
#include <QVariantMap>
#include <functional>

// A blessing whose record names no deity belongs to a spirit.
constexpr qint32 kSpiritBlessingDeity = 501;
// The screen a blessing pertains to when its record names none: the sacrifice screen.
constexpr qint32 kDefaultBlessingScreen = 25;

// What the texts need of the game: deity names and the expansion of game-text placeholders.
// The game state installs them when a game starts; until then a deity is named by its number
// and text is left as it is.
struct BlessingTextSource {
    std::function<QString(qint32 deity)> nameOfDeity;
    std::function<QString(const QString& text)> replacePlaceholdersIn;
};
void SetBlessingTextSource(BlessingTextSource source);

// "key", else "name".
QString blessingID(const QVariantMap& blessing);
// "deity" as an int32; kSpiritBlessingDeity when absent.
qint32 blessingDeity(const QVariantMap& blessing);
QString blessingSpirit(const QVariantMap& blessing);
// "screen" as an int32; kDefaultBlessingScreen when absent.
qint32 blessingScreen(const QVariantMap& blessing);
// "<explanation>. (<deity's name>)"
QString blessingHint(const QVariantMap& blessing);
// "<name>. (<spirit> Spirit)"; asserts "is spirit" when the record has no spirit.
QString spiritHint(const QVariantMap& blessing);
// The name in bold, a line break, the explanation and a line break in plain style (placeholders
// expanded for deity 1), then in bold "(<spirit> Spirit)" for a spirit's blessing or
// "(<deity's name>)".
StyledText blessingExplanation(const QVariantMap& blessing);
