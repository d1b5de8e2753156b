// The main menu's settings panel.
#include "app/ControlsOverlay.h"

#include "app/MainMenuController.h"
#include "app/MenuArt.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SettingTitles.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/MetricsVh.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace controlsoverlay {

// The title, the version and the notice share this ink: the constructor puts it in one palette and
// hands that palette to all three labels.
const QColor kPanelInk(0x3A, 0x26, 0x14);

bool setting(const char* key) { return UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(key)); }

// Flips a setting and answers its new value.
bool flip(const char* key)
{
    // Inverts the stored value and does not look at a checkbox, so a toggle slot has to run once
    // for each change of its box; one run too many would leave the setting opposite to the tick.
    const bool now = !setting(key);
    UserDefaults::standardUserDefaults().setBool(now, QString::fromLatin1(key));
    return now;
}

}  // namespace controlsoverlay

// The host must not be null, as its size is read at once. The size comes first because setupUI
// lays the panel out from it. The overlay is shown before animateIn because Qt delivers the
// waiting resize event then, and that layout would otherwise bring the panel back to rest after
// animateIn had moved it to its start.
ControlsOverlay* ControlsOverlay::showFrom(QWidget* host)
{
    auto* overlay = new ControlsOverlay(host);
    overlay->setGeometry(host->rect());
    overlay->setupUI();
    overlay->show();
    overlay->raise();
    PlaySoundEffect(QStringLiteral("MenuNav"));
    // The overlay may be gone when the slide ends, so the callback holds a guarded pointer. Focus
    // waits until then, so that the first checkbox takes it in its final place.
    QPointer<ControlsOverlay> weak(overlay);
    overlay->animateIn(true, [weak] {
        if (weak) weak->m_adventureMusic->setFocus(Qt::TabFocusReason);
    });
    return overlay;
}

// Builds and connects the widgets; the values and most of the texts come later, from setupUI. The
// labels, boxes and buttons are children of m_panel, so moving the panel moves them together, and
// Qt deletes the whole tree with the overlay.
ControlsOverlay::ControlsOverlay(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("ControlsOverlay"));
    setAccessibleName(QStringLiteral("Settings"));
    m_blackdrop = new Blackdrop(this);
    m_blackdrop->setObjectName(QStringLiteral("blackdrop"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("animatableContent"));
    // A plain child widget does not fill its background by itself; without this the parchment
    // colour set below would not be painted and the backdrop would show through.
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xE8, 0xCF));
    m_panel->setPalette(palette);

    m_title = new QLabel(QStringLiteral("Settings"), m_panel);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(FontBook::fontWithName(GameUI::titleFontName(), 30));
    QPalette ink = m_title->palette();
    ink.setColor(QPalette::WindowText, controlsoverlay::kPanelInk);
    m_title->setPalette(ink);

    const auto makeCheckbox = [this](const char* name, const QString& title, void (ControlsOverlay::*toggle)()) {
        auto* box = new Checkbox(m_panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setTitle(title, ControlButton::Normal);
        box->setAccessibleName(title);
        // Just the left inset is replaced, by 10; the other three stay as the checkbox has them.
        const QMarginsF insets = box->titleEdgeInsets();
        box->setTitleEdgeInsets(QMarginsF(10, insets.top(), insets.right(), insets.bottom()));
        connect(box, &Checkbox::valueChanged, this, toggle);
        return box;
    };
    m_adventureMusic = makeCheckbox("adventureMusic", SettingTitles::sceneMusic(), &ControlsOverlay::toggleAdventureMusic);
    m_backgroundMusic = makeCheckbox("backgroundMusic", SettingTitles::seasonMusic(), &ControlsOverlay::toggleBackgroundMusic);
    m_soundEffects = makeCheckbox("soundEffects", SettingTitles::soundEffects(), &ControlsOverlay::toggleSoundEffects);
    m_largeFont = makeCheckbox("largeFont", SettingTitles::largeText(), &ControlsOverlay::toggleLargeFont);
    m_showTutorial = makeCheckbox("showTutorial", SettingTitles::showTips(), &ControlsOverlay::toggleShowTutorial);

    m_resetButton = new StandardButton(QStringLiteral("RESET TIPS"), m_panel);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setAccessibleName(QStringLiteral("Reset tips"));
    m_resetButton->resize(170, 40);
    MenuArt::styleButton(m_resetButton, 1, 16);
    connect(m_resetButton, &QAbstractButton::clicked, this, &ControlsOverlay::resetTutorial);
    m_closeButton = new StandardButton(QStringLiteral("CLOSE"), m_panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->resize(120, 40);
    MenuArt::styleButton(m_closeButton, 1, 16);
    connect(m_closeButton, &QAbstractButton::clicked, this, &ControlsOverlay::cancelDialog);

    m_version = new QLabel(m_panel);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setPalette(ink);
    m_copyright = new QLabel(m_panel);
    m_copyright->setObjectName(QStringLiteral("copyrightLabel"));
    m_copyright->setTextFormat(Qt::RichText);
    m_copyright->setPalette(ink);
    // layoutPanel touches every control, so it cannot run before the last one is made. The version
    // and the notice are still empty here, which is why setupUI lays out again.
    layoutPanel();
}

void ControlsOverlay::setupUI()
{
    m_adventureMusic->setSelected(controlsoverlay::setting("adventureMusic"));
    // The box called backgroundMusic stands for the setting "seasonMusic"; toggleBackgroundMusic
    // flips the same key.
    m_backgroundMusic->setSelected(controlsoverlay::setting("seasonMusic"));
    m_soundEffects->setSelected(controlsoverlay::setting("soundEffects"));
    m_largeFont->setSelected(controlsoverlay::setting("largeFont"));
    Tutorial* tutorial = Tutorial::sharedTutorial();
    // The tutorial engine's own flag decides when there is an engine, since toggleShowTutorial
    // changes that flag; the stored setting answers when there is none.
    m_showTutorial->setSelected(tutorial ? tutorial->enabled() : controlsoverlay::setting("enableTutorial"));
    // A box carries both a selected and a checked state; the second is copied from the first so
    // that the two agree.
    for (Checkbox* box : {m_adventureMusic, m_backgroundMusic, m_soundEffects, m_largeFont, m_showTutorial}) box->setChecked(box->isSelected());
    // The notice in the label font, as one plain text.
    const QFont labelFont = FontBook::fontWithName(GameUI::bodyFontName(), StandardLabel::standardFontSize());
    // Font, text and word wrap have to be in place before the layoutPanel call at the end, because
    // panelMeasures takes the notice's height from them.
    m_copyright->setFont(labelFont);
    m_copyright->setTextFormat(Qt::PlainText);
    m_copyright->setText(QStringLiteral("Varnhol sample chapter. Words, pictures and sounds made for this project, 2026"));
    m_copyright->setWordWrap(true);
    m_version->setFont(labelFont);
    m_version->setText(ShortVersionString());
    m_version->setAccessibleName(VersionAndBuildString());
    // The texts' own heights place them.
    layoutPanel();
}

namespace controlsoverlay {
// The room between the buttons and the version, and under the notice to the panel's foot.
constexpr int kFooterGap = 24;
}  // namespace controlsoverlay

// restingPanelRect uses these measures to choose the panel's height and layoutPanel uses them to
// place the parts, so a size changed here changes both alike. They depend on the label fonts and
// the button sizes, which must be set before.
ControlsOverlay::PanelMeasures ControlsOverlay::panelMeasures(int panelWidth) const
{
    PanelMeasures m;
    // A short window (the phone's) sets the sounds beside the other settings, in two columns.
    m.twoColumns = std::min(height() - 40, 540) < 480;
    // The limit falls at a window height of 520: there the panel may have 480 and keeps one
    // column, while at 519 it has 479 and takes two. Two columns need three rows for the five
    // boxes, three on the left and two on the right.
    m.top = m.twoColumns ? 58 : 74;
    m.rows = m.twoColumns ? 3 : 5;
    // A margin of 48 on each side: a panel 520 wide leaves 424 for the texts.
    m.text = panelWidth - 96;
    // One line is the least height, because a label without text gives no useful height for a
    // width, as in the constructor's layout.
    m.noticeHeight = std::max(m_copyright->fontMetrics().height(), m_copyright->heightForWidth(m.text));
    m.versionHeight = m_version->fontMetrics().height();
    // Rounded up, so a line spacing of 15 gives 8.
    m.paragraph = int(std::ceil(m_copyright->fontMetrics().lineSpacing() / 2.0));
    m.buttonHeight = std::max(m_resetButton->height(), m_closeButton->height());
    // Under the buttons: a gap, the version, a blank half line, the notice, and the same gap
    // again to the panel's foot.
    m.footer = controlsoverlay::kFooterGap + m.versionHeight + m.paragraph + m.noticeHeight + controlsoverlay::kFooterGap;
    m.mostStep = m.twoColumns ? 44 : 48;
    return m;
}

QRect ControlsOverlay::restingPanelRect() const
{
    const int w = std::min(width() - 40, 520);
    int h = std::min(height() - 40, 540);
    // No taller than its rows at their usual step and the footer need: no empty parchment
    // between the buttons and the version.
    const PanelMeasures m = panelMeasures(w);
    // With a footer of 104 and buttons 40 high, one column needs 74 + 5 * 48 + 6 + 40 + 104 = 464.
    // In a window of 1000 by 700 that is less than 540, so the panel rests at 240, 118 with a size
    // of 520 by 464.
    h = std::min(h, m.top + m.rows * m.mostStep + 6 + m.buttonHeight + m.footer);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

// Places everything from the window's size and the measures, not from where things stand now, so
// it can be run again at will; the constructor, setupUI and each resize do so.
void ControlsOverlay::layoutPanel()
{
    m_blackdrop->setGeometry(rect());
    const QRect panel = restingPanelRect();
    // While the overlay closes, the slide moves the panel; setting its geometry here would make it
    // jump back to rest. Its contents are still laid out.
    if (!m_closing) m_panel->setGeometry(panel);
    const int w = panel.width();
    const PanelMeasures m = panelMeasures(w);
    const bool twoColumns = m.twoColumns;
    const int top = m.top;
    m_title->setGeometry(0, twoColumns ? 8 : 14, w, 44);
    Checkbox* const boxes[] = {m_adventureMusic, m_backgroundMusic, m_soundEffects, m_largeFont, m_showTutorial};
    const int rows = m.rows;
    // From the foot up: the footer, then the buttons; the rows of settings take what is left, up
    // to their usual step, and no less than a box needs.
    int boxHeight = 0;
    for (Checkbox* box : boxes) boxHeight = std::max(boxHeight, box->sizeHint().height());
    // With a footer of 136 in a panel 480 high, (480 - 136 - 40 - 6 - 74) / 5 gives 44, so the
    // rows close up from their usual 48.
    const int room = (panel.height() - m.footer - m.buttonHeight - 6 - top) / rows;
    const int step = std::clamp(room, boxHeight + 2, m.mostStep);
    // The sounds' longer captions take the wider column.
    const int wide = twoColumns ? (w - 96 - 16) * 3 / 5 : w - 96;
    // For a panel 520 wide in two columns, 408 is shared out as 244 and 164. In one column this
    // comes out negative, but it is not used, since no box then goes to the right.
    const int narrow = w - 96 - 16 - wide;
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        // The fourth and fifth boxes start again from row 0 in the right column.
        const bool right = twoColumns && i >= 3;
        const int row = right ? i - 3 : i;
        // A box is at most 40 high and leaves at least 2 free before the next row: a step of 44
        // gives 40, a step of 36 gives 34.
        boxes[i]->setGeometry(right ? 48 + wide + 16 : 48, top + row * step, right ? narrow : wide, std::min(40, step - 2));
    }
    const int buttons = top + rows * step + 6;
    m_resetButton->move(48, buttons);
    m_closeButton->move(w - 48 - m_closeButton->width(), buttons);
    // The version and the notice one gap below the buttons.
    const int versionTop = buttons + m.buttonHeight + controlsoverlay::kFooterGap;
    m_version->setGeometry(48, versionTop, m.text, m.versionHeight);
    m_copyright->setGeometry(48, versionTop + m.versionHeight + m.paragraph, m.text, m.noticeHeight);
}

void ControlsOverlay::resizeEvent(QResizeEvent*) { layoutPanel(); }

bool ControlsOverlay::focusNextPrevChild(bool next) { return FocusScope::moveWithin(this, next); }

void ControlsOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelDialog();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ControlsOverlay::animateIn(bool in, std::function<void()> completion)
{
    const QRect resting = restingPanelRect();
    // Below the window's foot and to the left: with the panel resting at 240, 118 in a window of
    // 1000 by 700, this is -240, 700. Both directions run along the straight line between this
    // point and the resting place.
    const QPoint hidden = resting.topLeft() + QPoint(-(width() - resting.width()), height() - resting.top());
    const double duration = GameUI::standardDuration();
    QPointer<ControlsOverlay> self(this);
    if (in) {
        // This stops the mouse for the overlay and its children but not the keyboard, so
        // cancelDialog has its own guard against being run twice.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        UIViewCorvel::setAlpha(m_blackdrop, 0);
        m_panel->move(hidden);
        // The backdrop is fully dark halfway through the panel's slide.
        UIViewCorvel::animate(m_blackdrop, QStringLiteral("alpha"), duration / 2, 0, [self](double t) {
            if (self) UIViewCorvel::setAlpha(self->m_blackdrop, t);
        });
        UIViewCorvel::animate(m_panel, QStringLiteral("position"), duration, 0, [self, hidden, resting](double t) {
            if (self) self->m_panel->move(hidden + (resting.topLeft() - hidden) * t);
        }, [self, completion](bool) {
            if (!self) return;
            self->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            if (completion) completion();
        });
        return;
    }
    // Set before the animations start, so that from here layoutPanel leaves the panel's place
    // alone and cancelDialog does nothing. It is not cleared again, as the overlay is deleted at
    // the end.
    m_closing = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    UIViewCorvel::animate(m_blackdrop, QStringLiteral("alpha"), duration, 0, [self](double t) {
        if (self) UIViewCorvel::setAlpha(self->m_blackdrop, 1 - t);
    }, [completion](bool) {
        if (completion) completion();
    });
    UIViewCorvel::animate(m_panel, QStringLiteral("position"), duration, 0, [self, hidden, resting](double t) {
        if (self) self->m_panel->move(resting.topLeft() + (hidden - resting.topLeft()) * t);
    }, [self](bool) {
        if (!self) return;
        self->hide();
        // Deleted later and not at once, because this runs inside the callback of an animation on
        // the overlay's own panel.
        self->deleteLater();
    });
}

void ControlsOverlay::cancelDialog()
{
    // Escape or the close button may come again during the slide; without this the sound and the
    // notification would be repeated.
    if (m_closing) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    QPointer<ControlsOverlay> self(this);
    animateIn(false, [self] {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kCloseToMainMenuNotification), self.data());
    });
}

void ControlsOverlay::resetTutorial()
{
    PlayClickSound();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->clearAllTracking();
    // Clearing may put a fresh engine in place: ask for it again.
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->setEnabled(true);
    } else {
        UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
    }
    // The change came from the button and not from the box, so the box is set by hand, in both of
    // its states.
    m_showTutorial->setSelected(true);
    m_showTutorial->setChecked(true);
    MetricsVh::logEvent(QStringLiteral("ResetTips"), {{QStringLiteral("screen"), QStringLiteral("MainMenu")}});
    // Comes last, when the tracking is cleared and the tips are on again, so that the main menu's
    // tips start afresh.
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerScreen(screen_MainMenu, 0);
}

void ControlsOverlay::toggleAdventureMusic() { controlsoverlay::flip("adventureMusic"); }

void ControlsOverlay::toggleBackgroundMusic()
{
    // The new value is stored before the music changes: switched on, the "Intro" cue starts at
    // once; switched off, the season music stops.
    if (controlsoverlay::flip("seasonMusic")) PlaySeasonMusicNamed(QStringLiteral("Intro"));
    else StopSeasonMusic();
}

void ControlsOverlay::toggleSoundEffects() { controlsoverlay::flip("soundEffects"); }

void ControlsOverlay::toggleLargeFont() { controlsoverlay::flip("largeFont"); }

void ControlsOverlay::toggleShowTutorial()
{
    bool enabled = false;
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->setEnabled(!tutorial->enabled());
        // Read back from the engine, so that the hiding and the logged event follow the state it
        // really has.
        enabled = tutorial->enabled();
        if (!enabled) tutorial->hide();
    } else {
        enabled = controlsoverlay::flip(kEnableTutorialSetting);
    }
    MetricsVh::logEvent(enabled ? QStringLiteral("EnableTips") : QStringLiteral("DisableTips"),
                        {{QStringLiteral("screen"), QStringLiteral("MainMenu")}});
}
