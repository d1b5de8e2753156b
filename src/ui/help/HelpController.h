// The help overlay of a management screen or dialog: the screen's name, an overall explanation,
// a key of symbols with their meanings and up to two callouts, each a text block at the left or
// right, standing near the screen element it explains with a thin red line to it. A button leads on
// to the manual at the screen's own anchor. The words come from the chapter's Lua file "Help"
// ("<data id>-Help.lua"), one table per screen. On small layouts and for dialogs and the Sacred
// Time screen a reduced picture of the screen stands beside the texts, and the lines are moved
// onto it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class BaseController;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StandardButton;

class HelpController : public QWidget {
    Q_OBJECT
public:
    // `screenShot` shows the part `pictured` of the area the help covers (in its coordinates);
    // an empty `pictured`: all of it.
    HelpController(BaseController* screen, const QImage& screenShot, QWidget* parent = nullptr, const QRect& pictured = QRect());

    // Fills the overlay from the chapter's "Help" entry for the screen.
    void updateForManagementScreen();
    // "a *bold* word" as styled text; a null string for text without "*".
    static QString boldedTextFrom(const QString& text);
    // The help file's entries ("Error loading <file>" is logged when it yields nothing).
    static QVariantList helpEntries();
    // The help file's entry for screen `number` with words to show (a name or an overall text);
    // empty when there is none.
    static QVariantMap entryForScreen(int number);

    const QString& anchor() const { return m_anchor; }
    QLabel* screenName() const { return m_screenName; }
    QLabel* screenOverall() const { return m_screenOverall; }
    QLabel* smallScreen() const { return m_smallScreen; }
    QWidget* leftCalloutGroup() const { return m_leftGroup; }
    QWidget* rightCalloutGroup() const { return m_rightGroup; }
    QWidget* leftCallout() const { return m_leftCallout; }
    QWidget* rightCallout() const { return m_rightCallout; }
    QWidget* keyContainer() const { return m_keyContainer; }
    StandardButton* manualButton() const { return m_manualButton; }
    StandardButton* closeButton() const { return m_closeButton; }

Q_SIGNALS:
    void closeRequested();
    void manualRequested(const QString& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addKey(const QVariantList& pairs, QVBoxLayout* into);
    QWidget* addCallout(const QVariantList& callout, QWidget* group);
    // The line from the callout's element to its `group`, clear of the words beneath and of what
    // the help has `taken` (its panel, its picture, the callouts).
    void layoutCallout(QWidget* line, QWidget* group, const QList<QRect>& taken);
    // Where the element of a callout's `line` shows in the help (on the screen's picture when it
    // stands beside the texts); empty without one.
    QRectF elementShown(const QWidget* line) const;
    // How tall the texts' panel is with all its words at `width`.
    int panelHeightFor(int width) const;
    // Where a callout group of `wanted`'s size stands: at the place nearest `wanted` within
    // `bounds` that keeps clear of `taken` and of the words and controls of the screen beneath
    // the help (which show through its dimmed ground); at `wanted` when there is no such place.
    QRect clearPlaceFor(const QRect& wanted, const QRect& bounds, const QList<QRect>& taken) const;

    QPointer<BaseController> m_screen;
    bool m_hasScreenShot = false;
    // The part of the help's area the screen's picture shows (empty: all of it).
    QRect m_pictured;
    QString m_anchor;
    QLabel* m_screenName = nullptr;
    QLabel* m_screenOverall = nullptr;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_keyContainer = nullptr;
    QLabel* m_smallScreen = nullptr;
    QWidget* m_leftGroup = nullptr;
    QWidget* m_rightGroup = nullptr;
    QPointer<QWidget> m_leftCallout;
    QPointer<QWidget> m_rightCallout;
    StandardButton* m_manualButton = nullptr;
    StandardButton* m_closeButton = nullptr;
};
