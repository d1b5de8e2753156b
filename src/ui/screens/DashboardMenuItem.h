// The dashboard: an entry per management screen in the management menu, with the button that
// opens the screen and, for the six screens with content (Clan … Wealth), a summary beside it:
// up to three lines of the player clan's concerns for that screen, or the magic that bears on
// it as a row of runes. The theme's dashboard view says which (1 the concerns, else the magic)
// and "Vh:Dashboard" redraws it. A tap or the pointer on a cut summary or a rune opens the full
// text in a balloon. The big layout's side panel wraps each concern over the summary's lines, in
// letters a little smaller where that shows them whole; a summary that does not fit even so opens
// whole in the balloon.
#pragma once

#include "ui/toolkit/ControlButton.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class DashboardLabel;
class DescriptionBox;

// A rune of the magic summary: the image of a blessing's deity (or a spirit's), lit by its state.
class DashboardMagicButton : public ControlButton {
    Q_OBJECT
public:
    explicit DashboardMagicButton(QWidget* parent = nullptr);
    // A blessing of a deity at the clan's level: light and "not learned" for -1 (or a dead deity
    // in the later chapter), plain and "not active" for 0, glowing and "active" from 1.
    static DashboardMagicButton* buttonWithBlessing(const QVariantMap& blessing, int level);
    // A spirit's blessing: the ancestors' rune, glowing.
    static DashboardMagicButton* buttonWithSpiritBlessing(const QVariantMap& blessing);
    // `image` on a canvas 4 points larger (in height only on the big layout), with a glow of
    // `shadow` when valid, filled in `colored` when valid.
    static QImage image(const QImage& image, const QColor& colored, const QColor& shadow);

    const QVariantMap& blessing() const { return m_blessing; }
    void setBlessing(const QVariantMap& blessing) { m_blessing = blessing; }
    QSize sizeHint() const override;

private:
    QVariantMap m_blessing;
};

class DashboardMenuItem : public QWidget {
    Q_OBJECT
public:
    // The entry of a screen around its button (which it takes as its child); `rightButton` puts
    // the button at the right and the summary before it.
    DashboardMenuItem(int screen, ControlButton* button, bool rightButton, bool showsSummary, QWidget* parent = nullptr);
    ~DashboardMenuItem() override;

    int screen() const { return m_screen; }
    // The button's width beside the summary (0: a third of the entry, at least its title's).
    void setButtonWidth(int width);
    bool rightButton() const { return m_rightButton; }
    ControlButton* button() const { return m_button; }
    QWidget* info() const { return m_info; }
    DashboardLabel* concernsLabel() const { return m_concerns; }
    // The wrapped concerns' letters: the largest size (in points) at which the summary shows whole
    // in the entry's room, no smaller than it may take; its own size where it shows whole at none
    // (or does not wrap). A menu sets the least of its entries' sizes on them all
    // (setConcernsSize), so that the same words read alike on every entry.
    double concernsSizeToFit() const;
    // The size the wrapped concerns take (0: each entry its own), never larger than their own.
    void setConcernsSize(double points);
    QList<DashboardMagicButton*> runes() const;
    DescriptionBox* explanation() const { return m_explanation; }

Q_SIGNALS:
    // The concerns' summary was made anew (its words may need another size).
    void concernsChanged();

public:

    // The clan's concerns for the screen, a line each; past `maxLines` (0: no limit) the last
    // line shown ends in " …" and `truncated` (when given) is set.
    QString concernTextWithMaxLines(int maxLines, bool* truncated) const;
    void addConcerns();
    void addMagic();
    // The magic that bears on the screen, a line each: the blessing's name and its state.
    QString magicText() const;
    // "Vh:Dashboard": the summary the theme's view asks for.
    void updateDashboard();
    // "Vh:Screen": the entry of the screen up now cannot be chosen again.
    void screenChanged(int screenUp);
    void updateAvailabilityForTutorial();
    // The full concerns, or a rune's explanation, in a balloon below the view; a balloon for the
    // pointer (`rollover`) takes no clicks.
    void showAllConcerns(QWidget* view, bool rollover);
    void showInfoForRune(DashboardMagicButton* rune, bool rollover);
    // The magic's lines in a balloon below the view (the side menu's tab when the theme's view
    // asks for the magic).
    void showMagic(QWidget* view, bool rollover);
    void hideDescription();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the concerns' summary shows: the lines shown (three at most, placeholders replaced),
    // whether more were cut, and the whole list as it is spoken.
    struct ConcernsSummary {
        QString shown;
        QString spoken;
        bool cut = false;
        bool operator==(const ConcernsSummary&) const = default;
    };
    ConcernsSummary concernsSummary() const;
    void addConcerns(const ConcernsSummary& summary);
    // The rune buttons of the screen's magic, not yet placed anywhere.
    QList<DashboardMagicButton*> makeRunes() const;
    void layoutEntry();
    // A cut summary opens whole in a balloon by a click or the pointer.
    void setConcernsTruncated(bool truncated);
    void layoutRunes();
    void clearInfo();
    QWidget* balloonHost() const;
    // The text in a balloon about the view (none for an empty text).
    void showTextBalloon(QWidget* view, const QString& text, bool rollover);
    // Where a balloon about the view points and on which side of that point it opens.
    std::pair<QPointF, int> balloonAnchor(QWidget* view, QWidget* host) const;

    int m_screen;
    bool m_rightButton;
    int m_buttonWidth = 0;
    // The concerns went past the summary's three lines.
    bool m_concernsCut = false;
    // The summary as it would read whole (three concerns at most), before the panel's height cuts it.
    QString m_concernsText;
    // The summary the concerns' label was made for, and the letters it is made in (the wrapped
    // summary may take them a little smaller to show whole).
    ConcernsSummary m_concernsSummary;
    QFont m_concernsFont;
    // The size the menu sets on its entries' wrapped concerns (0: none).
    double m_sharedConcernsSize = 0;
    // The button's width beside the summary.
    int buttonWidth() const;
    // The wrapped concerns' room: the summary block less its insets.
    QRect wrappedConcernsRect() const;
    // Whether the text shows whole in the wrapped concerns' room in the font.
    bool concernsFit(const QFont& font, const QString& text) const;
    QPointer<ControlButton> m_button;
    QWidget* m_info = nullptr;
    DashboardLabel* m_concerns = nullptr;
    QPointer<DescriptionBox> m_explanation;
};
