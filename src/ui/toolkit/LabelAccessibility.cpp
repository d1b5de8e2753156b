// Number setters and spoken forms of labels.
#include "ui/toolkit/LabelAccessibility.h"

#include "game/Game.h"

#include <QLabel>

namespace ClanAccessibility {

void setToInt32(QLabel* label, int value) { label->setText(QString::number(value)); }

void setToInt32WithAccessibilityPrefix(QLabel* label, int value, const QString& prefix)
{
    // The label shows the bare number and only the accessible name carries the words: prefix
    // "Cattle" with 12 shows "12" and is read as "Cattle: 12".
    label->setText(QString::number(value));
    label->setAccessibleName(QStringLiteral("%1: %2").arg(prefix).arg(value));
}

void setToInt32WithAccessibilitySuffix(QLabel* label, int value, const QString& suffix)
{
    label->setText(QString::number(value));
    label->setAccessibleName(QStringLiteral("%1 %2").arg(value).arg(suffix));
}

void setToInt32IgnoringZero(QLabel* label, int value)
{
    // Only 0 blanks the label; a negative value still shows, and the accessible name stays as it
    // was.
    label->setText(value == 0 ? QString() : QString::number(value));
}

void setToIntegerVariable(QLabel* label, const QString& name)
{
    label->setText(QString::number(Game::integerVariable(name)));
}

void setToPlaceholderString(QLabel* label, const QString& text)
{
    label->setText(Game::replacePlaceholdersIn(text));
}

QString voiceOverPronunciation(const QString& text, bool* replaced)
{
    QString result = text;
    bool changed = false;
    // The match is case-sensitive and leaves out the first letter, so "Weaponthane" and
    // "weaponthane" both split and keep their own capital.
    if (result.contains(QLatin1String("eaponthane"))) {
        result.replace(QLatin1String("eaponthane"), QLatin1String("eapon thane"));
        changed = true;
    } else if (result.contains(QLatin1String("Wpnthane"))) {
        result.replace(QLatin1String("Wpnthane"), QLatin1String("Weapon thane"));
        changed = true;
    }
    if (result.contains(QLatin1String("piritquest"))) {
        result.replace(QLatin1String("piritquest"), QLatin1String("pirit quest"));
        changed = true;
    }
    if (result.contains(QLatin1Char('\n'))) {
        // Not repeatable on its own output: one break becomes two, and a second pass would make
        // four.
        result.replace(QLatin1String("\n"), QLatin1String("\n\n"));
        changed = true;
    }
    // Callers may pass null; otherwise the flag is written on every call, false included.
    if (replaced) *replaced = changed;
    return result;
}

void fixVoiceOverPronunciation(QLabel* label)
{
    bool replaced = false;
    // Starts from the visible text, not the accessible name, so repeated calls don't pile up line
    // breaks.
    const QString spoken = voiceOverPronunciation(label->text(), &replaced);
    // An unset name has size 0, so non-empty text is copied into it even when nothing was
    // replaced.
    if (!replaced && label->text().size() == label->accessibleName().size()) return;
    label->setAccessibleName(spoken);
}

}  // namespace ClanAccessibility
