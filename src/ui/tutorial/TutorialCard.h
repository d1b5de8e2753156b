// One tutorial card: what makes it eligible (a screen, a note, a list filter, or a turn shown on
// a management screen), its pages for the current layout, where it is placed and what it points
// at. Made from one table of the tips file, key by key on the fields of the same names.
#pragma once

#include "platform/KeyValue.h"
#include "utilities/EnumNames.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What makes a card eligible.
VH_NAMED_ENUM(TutorialTrigger,
    trigger_Screen = 1, trigger_ByTheWay = 2, trigger_FilterChange = 3, trigger_ShowNote = 4)

// Placement bits of a card's position: the low four bits place it horizontally, the next four
// vertically (anything else there centres it).
enum TutorialPlacement : int {
    kPlaceLeft = 0x1,
    kPlaceCentre = 0x2,
    kPlaceRight = 0x4,
    kPlaceOpposite = 0x8,
    kPlaceTop = 0x10,
    kPlaceBottom = 0x40,
};

// The position a card has before its table sets one.
inline constexpr int kUnsetCardPosition = 9876;
// A screen counts six visits and a note six firings at most; a card due later could never show.
inline constexpr int kMaxTutorialCount = 5;

// `notFor`: the layout on which a screen card never shows.
enum TutorialNotFor : int { kNotForSmall = 1, kNotForBig = 2, kNotForComputer = 3 };

class TutorialCard : public KeyValueCoding {
    VH_PROPERTIES(TutorialCard)
public:
    // Applies the table key by key over the defaults and chooses the pages and the position of
    // the current layout. A key that is not a card field is reported in `problems` and skipped.
    // A card without id, trigger, text or position, or with a count no trigger can reach, fails
    // its assertion.
    explicit TutorialCard(const QVariantMap& table, QStringList* problems = nullptr);

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    int trigger() const { return m_trigger; }
    int screen() const { return m_screen; }
    int count() const { return m_count; }
    int position() const { return m_position; }
    const QString& callout() const { return m_callout; }
    int calloutText() const { return m_calloutText; }
    int notFor() const { return m_notFor; }
    const QString& suppress() const { return m_suppress; }
    int value() const { return m_value; }

    // The pages of the current layout.
    const QStringList& texts() const { return m_texts; }
    int textCount() const { return int(m_texts.size()); }
    int textIndex() const { return m_textIndex; }
    void setTextIndex(int index) { m_textIndex = index; }
    // The page on screen, its markup and placeholders expanded while a game exists.
    QString currentText() const;

    // Whether the card stays in the deck though it was shown before ("*" names).
    bool keptAfterShowing() const { return m_name.startsWith(QLatin1Char('*')); }
    // "<TutorialCard 0x…> <id> <trigger name>"
    QString description() const;

private:
    // A single string is one page; a list is taken as it is.
    static QStringList pagesFrom(const QVariant& value);
    QVariant textValue() const { return m_text; }
    QVariant textBigValue() const { return m_textBig; }
    QVariant textComputerValue() const { return m_textComputer; }
    void setText(const QVariant& v) { m_text = pagesFrom(v); }
    void setTextBig(const QVariant& v) { m_textBig = pagesFrom(v); }
    void setTextComputer(const QVariant& v) { m_textComputer = pagesFrom(v); }

    QString m_id;
    QString m_name;
    int m_trigger = 0;
    int m_screen = 0;
    int m_count = 1;
    QStringList m_text;
    QStringList m_textBig;
    QStringList m_textComputer;
    int m_position = kUnsetCardPosition;
    int m_positionSmall = 0;
    int m_positionComputer = 0;
    QString m_callout;
    int m_calloutText = 0;
    int m_notFor = 0;
    QString m_suppress;
    int m_value = -1;

    QStringList m_texts;
    int m_textIndex = 0;
};
