// A tutorial card from its table: the fields, the checks of a well-formed card, and the pages
// and position chosen for the layout.
#include "ui/tutorial/TutorialCard.h"

#include "game/Game.h"
#include "ui/toolkit/GameUI.h"

#include <QDebug>

// Turns one table of the tips file into a card. The constructor writes each entry through this key
// table, asserts that the result is well formed, then settles on one list of pages and one
// position for the layout in force at that moment; currentText() later serves single pages from
// that list. The choice is made once, so a card does not follow a later change of layout. The text
// keys go through setters because a string, a list and an empty table must all end up as a list of
// pages.
const PropertyTable& TutorialCard::propertyTable()
{
    static const PropertyTable table{{
        kv::field("id", &TutorialCard::m_id),
        kv::field("name", &TutorialCard::m_name),
        kv::field("trigger", &TutorialCard::m_trigger),
        kv::field("screen", &TutorialCard::m_screen),
        kv::field("count", &TutorialCard::m_count),
        kv::accessor("text", &TutorialCard::textValue, &TutorialCard::setText),
        kv::accessor("textBig", &TutorialCard::textBigValue, &TutorialCard::setTextBig),
        kv::accessor("textComputer", &TutorialCard::textComputerValue, &TutorialCard::setTextComputer),
        kv::field("position", &TutorialCard::m_position),
        kv::field("positionSmall", &TutorialCard::m_positionSmall),
        kv::field("positionComputer", &TutorialCard::m_positionComputer),
        kv::field("callout", &TutorialCard::m_callout),
        kv::field("calloutText", &TutorialCard::m_calloutText),
        kv::field("notFor", &TutorialCard::m_notFor),
        kv::field("suppress", &TutorialCard::m_suppress),
        kv::field("value", &TutorialCard::m_value),
    }};
    return table;
}

namespace {
// The table as the checks name it.
QString describeTable(const QVariantMap& table)
{
    QStringList parts;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QVariant& v = it.value();
        // A list has no string form and would print as nothing, so its page count stands in.
        const QString shown = v.typeId() == QMetaType::QVariantList ? QStringLiteral("(%1 pages)").arg(v.toList().size())
                                                                    : v.toString();
        // The two-argument arg() fills both places at once, so a "%1" inside a key is not expanded
        // again.
        parts.append(QStringLiteral("%1 = %2").arg(it.key(), shown));
    }
    return QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")));
}
}  // namespace

TutorialCard::TutorialCard(const QVariantMap& table, QStringList* problems)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        QString why;
        // An entry that cannot be set does not stop the card; without a `problems` list it is
        // dropped silently.
        if (!trySetValueForKey(it.value(), it.key(), &why) && problems) problems->append(why + QStringLiteral(", ignored"));
    }
    const QString described = describeTable(table);
    VH_ASSERT(!m_id.isEmpty(), QStringLiteral("Card has id %1").arg(described));
    VH_ASSERT(m_trigger != 0, QStringLiteral("Valid trigger %1").arg(described));
    VH_ASSERT(table.contains(QStringLiteral("text")), QStringLiteral("Has text %1").arg(described));
    // Zero is a legal position, hence the odd default. The layout variants are applied further
    // down, so positionSmall or positionComputer alone does not satisfy this check.
    VH_ASSERT(m_position != kUnsetCardPosition, QStringLiteral("Has position %1").arg(described));
    // A count of 5 passes and 6 fails, except on by-the-way cards, whose count is a turn and not a
    // number of visits.
    VH_ASSERT(m_count <= kMaxTutorialCount || m_trigger == trigger_ByTheWay,
              QStringLiteral("%1 cannot be triggered").arg(m_id));

    m_texts = m_text;
    // Later choices win: the computer pages replace the big ones where both layouts hold, and a
    // variant without pages leaves the earlier choice standing.
    if (GameUI::bigLayout() && !m_textBig.isEmpty()) m_texts = m_textBig;
    if (GameUI::computerLayout()) {
        if (!m_textComputer.isEmpty()) m_texts = m_textComputer;
        // Zero means the variant was not given, so it cannot be used to ask for position 0.
        if (m_positionComputer != 0) m_position = m_positionComputer;
    }
    m_textBig.clear();
    m_textComputer.clear();
    if (GameUI::smallLayout() && m_positionSmall != 0) m_position = m_positionSmall;
}

QStringList TutorialCard::pagesFrom(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList pages;
        for (const QVariant& page : value.toList()) pages.append(page.toString());
        return pages;
    }
    // An empty Lua table reads as an empty map: no pages.
    if (value.typeId() == QMetaType::QVariantMap) return {};
    return {value.toString()};
}

QString TutorialCard::currentText() const
{
    // setTextIndex() takes any number, so the range is checked here; a card without pages gives an
    // empty string.
    if (m_textIndex < 0 || m_textIndex >= m_texts.size()) return QString();
    const QString& page = m_texts.at(m_textIndex);
    return Game::sharedGameExists() ? Game::replacePlaceholdersIn(page) : page;
}

QString TutorialCard::description() const
{
    QString base;
    QDebug(&base).nospace() << "<TutorialCard " << static_cast<const void*>(this) << ">";
    return QStringLiteral("%1 %2 %3").arg(base, m_id, TutorialTriggerDescription(m_trigger));
}
