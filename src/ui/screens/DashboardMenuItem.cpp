// The dashboard's entries and runes.
#include "ui/screens/DashboardMenuItem.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/BlessingRecord.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace dashboard {

// The entry's metrics: the gap beside the button, the outer margin, the red block's inset and
// the rune buttons' spacing.
constexpr int kButtonMargin = 5;
constexpr int kOuterMargin = 6;
constexpr int kRuneGap = 2;
// The wrapped summary's room inside its red block, above and below; and how small its letters may
// grow (of their size) so that every concern shows whole before any is left for the balloon.
constexpr int kSummaryInset = 4;
constexpr double kLeastSummaryScale = 0.8;
// `line`, too wide for `width`, as its first whole words that fit with " …" after them (the
// first word elided where not even that one fits).
QString endedAtAWord(const QString& line, const QFontMetrics& metrics, int width)
{
    const QString ellipsis = QStringLiteral(" \u2026");
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A word is dropped before the first measurement, so the caller passes lines already known to
    // be too wide. A trailing " …" counts as a word: "Raiders gather …" is first tried again
    // unchanged, fails, and becomes "Raiders …", so the mark is not doubled.
    while (words.size() > 1) {
        words.removeLast();
        const QString fewer = words.join(QLatin1Char(' ')) + ellipsis;
        if (metrics.horizontalAdvance(fewer) <= width) return fewer;
    }
    // Reached with one word left, or none; the cut is then made between letters instead of words.
    return metrics.elidedText(line, Qt::ElideRight, width);
}

// A rune when the bundle has no image for it: a plain disc.
QImage fallbackRune()
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x3A, 0x22, 0x10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    return image;
}

QImage runeImageNamed(const QString& name)
{
    const QImage image = BundleImages::imageNamed(name);
    // The aspect ratio is kept, so a 40 by 20 image comes out 20 by 10; callers must not count on
    // a square.
    return image.isNull() ? fallbackRune() : image.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace dashboard

// --- Runes ---------------------------------------------------------------------------------------------

DashboardMagicButton::DashboardMagicButton(QWidget* parent) : ControlButton(parent) { setCursor(Qt::PointingHandCursor); }

QSize DashboardMagicButton::sizeHint() const
{
    const QImage shown = ControlButton::image(Normal);
    // 24 is the 20 of a rune plus the 4 that image() adds around it.
    return shown.isNull() ? QSize(24, 24) : shown.size();
}

QImage DashboardMagicButton::image(const QImage& source, const QColor& colored, const QColor& shadow)
{
    const bool big = GameUI::bigLayout();
    // A 20 by 20 rune gets a 24 by 24 canvas in the big layout and 24 by 20 otherwise. Without the
    // extra height, the part of the glow above and below the rune falls off the canvas.
    const QSize size(source.width() + 4, source.height() + (big ? 4 : 0));
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF at(2, big ? 2 : 0);
    if (shadow.isValid()) {
        // The glow: the rune's shape in the glow colour, widened, under the rune.
        QImage glow = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter g(&glow);
        // SourceIn keeps the rune's alpha and replaces its colours, which turns the copy into a
        // flat silhouette in the glow colour.
        g.setCompositionMode(QPainter::CompositionMode_SourceIn);
        g.fillRect(glow.rect(), shadow);
        g.end();
        p.setOpacity(0.6);
        // The copies form a rough disc: of the 25 offsets the four corners (4 + 4 = 8) are left
        // out while (2, 1) with 4 + 1 = 5 stays, so 21 translucent copies pile up, densest near
        // the shape.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (dx * dx + dy * dy <= 5) p.drawImage(at + QPointF(dx, dy), glow);
        p.setOpacity(1);
    }
    p.drawImage(at, source);
    if (shadow.isValid()) {
        // Overlaying the rune on itself strengthens its contrast so that it stands out from the
        // glow. The mode is set back afterwards because it stays on the painter.
        p.setCompositionMode(QPainter::CompositionMode_Overlay);
        for (int i = 0; i < 3; ++i) p.drawImage(at, source);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (colored.isValid()) {
        // This recolours whatever is already on the canvas, a glow included, so it has to come
        // last. The callers here pass either a colour or a glow, not both.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(canvas.rect(), colored);
    }
    p.end();
    return canvas;
}

DashboardMagicButton* DashboardMagicButton::buttonWithBlessing(const QVariantMap& blessing, int level)
{
    const int deity = blessingDeity(blessing);
    // A blessing of no single deity (the spirits' own) has no deity rune: it takes the plain one.
    const Game& game = Game::sharedGame();
    const QImage base = game.infoForDeity(deity) ? dashboard::runeImageNamed(game.runeForDeity(deity)) : dashboard::fallbackRune();
    const PlayerClan* us = PlayerClan::playerClan();
    QImage shown;
    QString status;
    // The dead deity is tested before the level, so a blessing the clan has learned still reads
    // "not available".
    if (Game::isMorvain() && us && us->deityDead(deity)) {
        shown = image(base, GameUI::lightUIColor(), QColor());
        status = QStringLiteral("not available");
    } else if (level == -1) {
        shown = image(base, GameUI::lightUIColor(), QColor());
        status = QStringLiteral("not learned");
    } else if (level == 0) {
        shown = image(base, QColor(), QColor());
        status = QStringLiteral("not active");
    } else {
        // This branch takes every remaining level, those below -1 too; makeRunes() drops those
        // before it calls here.
        shown = image(base, QColor(), GameUI::magicGlowColor());
        status = QStringLiteral("active");
    }
    // The button has no parent yet and belongs to the caller: addMagic() hands it to the block,
    // magicText() deletes it.
    auto* button = new DashboardMagicButton();
    button->setBlessing(blessing);
    button->setImage(shown, Normal);
    // The name is also visible text, since magicText() builds its balloon lines from it. Passing
    // both values to one arg() call keeps a "%2" inside a blessing's name from being replaced.
    button->setAccessibleName(QStringLiteral("%1. (%2)").arg(blessing.value(QStringLiteral("name")).toString(), status));
    button->resize(shown.size());
    return button;
}

DashboardMagicButton* DashboardMagicButton::buttonWithSpiritBlessing(const QVariantMap& blessing)
{
    // No level is asked for because makeRunes() passes only blessings that are in force, so the
    // rune is lit in every case.
    const QImage shown = image(dashboard::runeImageNamed(QStringLiteral("RuneDeity_Ancestors_")), QColor(), GameUI::magicGlowColor());
    auto* button = new DashboardMagicButton();
    button->setBlessing(blessing);
    button->setImage(shown, Normal);
    button->setAccessibleName(QStringLiteral("%1. (active)").arg(blessing.value(QStringLiteral("name")).toString()));
    button->resize(shown.size());
    return button;
}

// --- Entries ---------------------------------------------------------------------------------------------

DashboardMenuItem::DashboardMenuItem(int screen, ControlButton* button, bool rightButton, bool showsSummary, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_rightButton(rightButton), m_button(button)
{
    button->setParent(this);
    button->setProperty("tag", screen);
    // The filter and WA_Hover work together: the attribute makes Qt send the hover events and
    // eventFilter() turns them into balloons.
    button->installEventFilter(this);
    button->setAttribute(Qt::WA_Hover);
    // m_info stays null for an entry without a summary, and the other methods take that as the
    // sign of a bare button: layoutEntry() lets the button fill the entry, and updateDashboard()
    // does nothing.
    if (showsSummary && screen <= screen_Wealth) {
        m_info = new QWidget(this);
        m_info->lower();
        // The entry starts with the concerns whichever view the theme asks for; updateDashboard()
        // makes that choice. The concernsChanged() sent from here comes before anyone can connect
        // to it.
        addConcerns();
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // In the big layout screenChanged() sets the availability too, so it waits for the first
    // "Vh:Screen"; the other layouts set it at once.
    if (GameUI::bigLayout()) {
        center.addObserver(QStringLiteral("Vh:Screen"), [this](const Notification& n) {
            screenChanged(n.userInfo.value(QStringLiteral("screen")).toInt());
        }, nullptr, this);
    } else {
        updateAvailabilityForTutorial();
    }
    center.addObserver(QStringLiteral("Vh:Dashboard"), [this](const Notification&) { updateDashboard(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(kHideDescriptionNotification), [this](const Notification&) { hideDescription(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(kUpdateUINotification), [this](const Notification&) { updateAvailabilityForTutorial(); }, nullptr, this);
}

DashboardMenuItem::~DashboardMenuItem()
{
    // The observers' lambdas hold `this`, so they have to go before the entry does.
    NotificationCenter::defaultCenter().removeObserversOf(this);
    // The balloon is given to balloonHost() and not to this entry, so it does not go away with the
    // entry's children. The QPointer is null if the box was destroyed earlier.
    if (m_explanation) DescriptionBox::removeFromSuperview(m_explanation);
}

QList<DashboardMagicButton*> DashboardMenuItem::runes() const
{
    // The runes come in child order, which is the order addMagic() adopted them in and the one
    // layoutRunes() places them by.
    return m_info ? m_info->findChildren<DashboardMagicButton*>(Qt::FindDirectChildrenOnly) : QList<DashboardMagicButton*>();
}

QString DashboardMenuItem::concernTextWithMaxLines(int maxLines, bool* truncated) const
{
    if (truncated) *truncated = false;
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return QString();
    const auto concerns = us->concernsPertainingTo(m_screen, true);
    QStringList lines;
    for (const auto& concern : concerns) {
        // The limit is tested before a concern is added, so the mark appears only when one is
        // really left out: with a limit of 3, three concerns stay unmarked, and a fourth puts " …"
        // on the third line and ends the loop.
        if (maxLines > 0 && int(lines.size()) == maxLines) {
            lines.last() += QStringLiteral(" \u2026");
            if (truncated) *truncated = true;
            break;
        }
        lines.append(concern->dashboardText());
    }
    return lines.join(QLatin1Char('\n'));
}

void DashboardMenuItem::clearInfo()
{
    if (!m_info) return;
    // The children are deleted at once and not later, so runes() and the painting see an empty
    // block before anything new is added. The label is one of them, hence the pointer reset below.
    for (QWidget* child : m_info->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    m_concerns = nullptr;
}

DashboardMenuItem::ConcernsSummary DashboardMenuItem::concernsSummary() const
{
    ConcernsSummary summary;
    summary.shown = Game::replacePlaceholdersIn(concernTextWithMaxLines(3, &summary.cut));
    summary.spoken = Game::replacePlaceholdersIn(concernTextWithMaxLines(0, nullptr));
    // The breaks become full stops and blank lines so that concerns are spoken as separate
    // sentences: "A", "B" reads "A.", then "B" after a blank line.
    summary.spoken.replace(QLatin1Char('\n'), QStringLiteral(".\n\n"));
    return summary;
}

void DashboardMenuItem::addConcerns()
{
    if (!m_info || !Game::sharedGameExists()) return;
    addConcerns(concernsSummary());
}

void DashboardMenuItem::addConcerns(const ConcernsSummary& summary)
{
    // Kept for updateDashboard() to compare with. clearInfo() leaves it standing, so it counts
    // only while m_concerns is set.
    m_concernsSummary = summary;
    const bool truncated = summary.cut;
    // This adds a label without removing an earlier one, so the block has to be cleared first, as
    // updateDashboard() does.
    m_concerns = new DashboardLabel(m_info);
    // The big layout's side panel is narrow: each concern wraps over the summary's lines.
    m_concerns->setWordWrap(GameUI::bigLayout());
    m_concernsCut = truncated;
    if (GameUI::smallLayout() || GameUI::bigLayout()) {
        // Three lines fit the phone's rows in a smaller size.
        QFont font = m_concerns->font();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        m_concerns->setFont(font);
    }
    // Taken after the reduction above. layoutEntry() starts from this font each time, so repeated
    // layouts do not shrink the letters further and further.
    m_concernsFont = m_concerns->font();
    m_concerns->setTextColor(QColor(0xF6, 0xEA, 0xCC));
    m_concernsText = summary.shown;
    m_concerns->setText(m_concernsText);
    m_concerns->setAlignment((m_rightButton ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    m_concerns->setAccessibleName(summary.spoken);
    // setConcernsTruncated() acts only on a change, so the property and the mouse attribute have
    // to start out in agreement: not truncated, and transparent to the mouse.
    m_concerns->setProperty("truncated", false);
    m_concerns->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setConcernsTruncated(truncated);
    m_concerns->show();
    // The label is laid out before the signal goes out. A listener may answer with
    // setConcernsSize(), which lays the entry out again but does not emit, so the two cannot loop.
    layoutEntry();
    Q_EMIT concernsChanged();
}

QList<DashboardMagicButton*> DashboardMenuItem::makeRunes() const
{
    QList<DashboardMagicButton*> made;
    if (!Game::sharedGameExists()) return made;
    Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return made;
    QList<QVariantMap> records = game.magicPertainingToScreen(m_screen);
    // Blessings of equal name keep the order the game gave them. Only this list is sorted; the
    // spirits' blessings follow it in the order they are found.
    std::stable_sort(records.begin(), records.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(QStringLiteral("name")).toString() < b.value(QStringLiteral("name")).toString();
    });
    for (const QVariantMap& record : records) {
        // Records that name a spirit are left to the loop over the known spirits below, otherwise
        // they could show twice.
        if (record.contains(QStringLiteral("spirit"))) continue;
        const int level = us->levelOfBlessing(record);
        if (level < -1) continue;
        DashboardMagicButton* rune = DashboardMagicButton::buttonWithBlessing(record, level);
        rune->setAccessibleDescription(blessingHint(record));
        made.append(rune);
    }
    for (const QString& spirit : us->spiritsKnown()) {
        for (const QVariantMap& record : game.magicForSpirit(spirit)) {
            if (blessingScreen(record) != m_screen || record.value(QStringLiteral("instant")).toBool()) continue;
            // A spirit's blessing needs both a recent bargain with that spirit and a level of at
            // least 100; 99 gives no rune.
            if (!us->haveRecentlyBargainedWith(spirit) || us->levelOfBlessing(record) < 100) continue;
            DashboardMagicButton* rune = DashboardMagicButton::buttonWithSpiritBlessing(record);
            rune->setAccessibleDescription(spiritHint(record));
            made.append(rune);
        }
    }
    return made;
}

void DashboardMenuItem::addMagic()
{
    if (!m_info) return;
    for (DashboardMagicButton* rune : makeRunes()) {
        // From here m_info owns the rune. Giving a widget a new parent hides it, so it stays out
        // of sight until layoutRunes() shows it.
        rune->setParent(m_info);
        rune->setAttribute(Qt::WA_Hover);
        rune->installEventFilter(this);
        // A click opens a balloon that takes the mouse itself, unlike the one the pointer brings
        // up. The connection ends with the rune, so the captured pointer does not outlive it.
        connect(rune, &QAbstractButton::clicked, this, [this, rune] { showInfoForRune(rune, false); });
    }
    layoutRunes();
}

std::pair<QPointF, int> DashboardMenuItem::balloonAnchor(QWidget* view, QWidget* host) const
{
    // The side menu's narrow tab: the balloon beside it, clear of the tab's label.
    if (view == m_button && !m_info)
        return {view->mapTo(host, QPointF(view->width(), view->height() / 2.0)), DescriptionBox::RightOfPoint};
    return {view->mapTo(host, view->rect().center()), DescriptionBox::BelowPoint};
}

QString DashboardMenuItem::magicText() const
{
    QStringList lines;
    // Real buttons are built just to read their names, which gives the same blessings, order and
    // states as the rune rows. They have no parent, so each is deleted here.
    for (DashboardMagicButton* rune : makeRunes()) {
        lines.append(rune->accessibleName());
        delete rune;
    }
    return lines.join(QLatin1Char('\n'));
}

void DashboardMenuItem::showMagic(QWidget* view, bool rollover) { showTextBalloon(view, magicText(), rollover); }

void DashboardMenuItem::showTextBalloon(QWidget* view, const QString& text, bool rollover)
{
    // Hiding comes before the test for empty text, so moving to an entry with nothing to tell
    // still takes the last balloon away.
    GameUI::hideAllDescriptions();
    if (text.isEmpty()) return;
    QWidget* host = balloonHost();
    const auto [point, side] = balloonAnchor(view, host);
    auto* box = new DescriptionBox(text, 'G', point, side, host);
    // If a pointer's balloon took the mouse, covering the view could send it a HoverLeave, and
    // eventFilter() would close the balloon again.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, rollover);
    box->show();
    box->raise();
    m_explanation = box;
}

void DashboardMenuItem::layoutRunes()
{
    const QList<DashboardMagicButton*> all = runes();
    const bool small = GameUI::smallLayout();
    const int rowLength = small ? 6 : 5;
    // Rounded up: 7 runes make (7 + 4) / 5 = 2 rows of five, and no runes make (0 + 4) / 5 = 0.
    const int rows = (int(all.size()) + rowLength - 1) / rowLength;
    const int rowGap = small ? 0 : 1;
    const int top = small ? 2 : 6;
    const double h = m_info->height();
    double y;
    // One or two rows are centred, taking 24 for a row's height. With a height of 80 outside the
    // small layout, two rows start at 6 + (80 - 48 - 1) / 2 = 21.5, drawn at 21, and one row at 6
    // + 28 = 34. Other counts start at a fixed height.
    if (rows == 2) y = top + (h - 48 - rowGap) / 2;
    else if (rows == 1) y = top + (h - 24) / 2;
    else y = small ? -1 : 6;
    double x = 0;
    int row = 0;
    int inRow = 0;
    const int start = m_rightButton ? 0 : 0;
    for (DashboardMagicButton* rune : all) {
        // A new row begins only when another rune needs it. Three rows are the limit: in rows of
        // five, the sixteenth rune and those after it are hidden, since `inRow` stays full on the
        // last row.
        if (inRow == rowLength) {
            if (row == 2) {
                rune->hide();
                continue;
            }
            ++row;
            inRow = 0;
            x = start;
            y += rowGap + rune->height();
        }
        if (row > 2) {
            rune->hide();
            continue;
        }
        rune->move(int(x), int(y));
        rune->show();
        x += rune->width() + dashboard::kRuneGap;
        ++inRow;
    }
}

void DashboardMenuItem::updateDashboard()
{
    if (!m_info) return;
    if (GameUI::dashboardView() == 1) {
        hideDescription();
        if (!Game::sharedGameExists()) {
            clearInfo();
            return;
        }
        // The dashboard is posted many times over in a turn's end, each entry's concerns mostly
        // as they were: an entry whose summary would read the same keeps its label as it stands.
        ConcernsSummary summary = concernsSummary();
        // Without a label, as after the magic view, the comparison would be with an old summary,
        // so m_concerns is tested first. Returning here also keeps the label's hover state and a
        // balloon opened meanwhile out of a rebuild.
        if (m_concerns && summary == m_concernsSummary) return;
        clearInfo();
        addConcerns(summary);
    } else {
        clearInfo();
        addMagic();
    }
}

void DashboardMenuItem::screenChanged(int screenUp)
{
    // Enabled and available are separate states: this one follows the screen that is up, the other
    // follows the tutorial.
    if (m_button) m_button->setEnabled(screenUp != m_screen);
    updateAvailabilityForTutorial();
}

void DashboardMenuItem::updateAvailabilityForTutorial()
{
    if (!m_button) return;
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer() && m_screen != screen_Controls) {
        const TrainerTopic* topic = tutorial->trainerTopic();
        // The topic's allow() wins over its screen(): with allow() 3 and screen() 5, the entry of
        // screen 3 is the available one. allow() 0 falls back to the screen, and no topic at all
        // gives 0.
        const int allowed = !topic ? 0 : topic->allow() != 0 ? topic->allow() : topic->screen();
        m_button->setAvailable(allowed == m_screen);
        return;
    }
    m_button->setAvailable(true);
}

QWidget* DashboardMenuItem::balloonHost() const
{
    if (GameScreenController* shell = GameScreenController::sharedScreenController())
        if (shell->isAncestorOf(this)) return shell;
    // mapTo() needs an ancestor of the view it maps from, which is why the shell is used only if
    // it holds this entry; the window is the entry's ancestor or the entry itself.
    return window();
}

void DashboardMenuItem::showAllConcerns(QWidget* view, bool rollover)
{
    showTextBalloon(view, concernTextWithMaxLines(0, nullptr), rollover);
}

void DashboardMenuItem::showInfoForRune(DashboardMagicButton* rune, bool rollover)
{
    GameUI::hideAllDescriptions();
    QWidget* host = balloonHost();
    const QPointF point = rune->mapTo(host, rune->rect().center());
    auto* box = new DescriptionBox(attributedStringFromStyledText(blessingExplanation(rune->blessing())), 'G', point, 3, host);
    box->setAttribute(Qt::WA_TransparentForMouseEvents, rollover);
    box->show();
    box->raise();
    m_explanation = box;
}

void DashboardMenuItem::hideDescription()
{
    if (m_explanation) DescriptionBox::removeFromSuperview(m_explanation);
    // Cleared by hand so that a later HoverLeave finds no balloon to hide, whether or not the box
    // is already destroyed.
    m_explanation = nullptr;
}

bool DashboardMenuItem::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::HoverLeave && (watched == m_concerns || watched == m_button || qobject_cast<DashboardMagicButton*>(watched))) {
        if (m_explanation) GameUI::hideAllDescriptions();
        // Hover events are passed on, so the button or rune still gets its own hover behaviour.
        return false;
    }
    if (type == QEvent::HoverEnter) {
        if (auto* rune = qobject_cast<DashboardMagicButton*>(watched)) {
            showInfoForRune(rune, true);
        } else if (watched == m_concerns) {
            showAllConcerns(m_concerns, true);
        } else if (watched == m_button && !m_info && m_screen <= screen_Wealth) {
            // The side menu's narrow tab: its screen's concerns, or its magic, beside it.
            if (GameUI::dashboardView() == 1) showAllConcerns(m_button, true);
            else showMagic(m_button, true);
        }
        return false;
    }
    // The label gets clicks only while it is truncated, since setConcernsTruncated() installs this
    // filter and lifts the mouse transparency together. Returning true keeps the release from
    // going further.
    if (watched == m_concerns && type == QEvent::MouseButtonRelease) {
        showAllConcerns(m_concerns, false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardMenuItem::resizeEvent(QResizeEvent*) { layoutEntry(); }

void DashboardMenuItem::setButtonWidth(int width)
{
    if (width == m_buttonWidth) return;
    m_buttonWidth = width;
    layoutEntry();
}

void DashboardMenuItem::setConcernsTruncated(bool truncated)
{
    // layoutEntry() calls this on every layout, so an unchanged state returns early and the
    // filter, cursor and attributes change together.
    if (!m_concerns || m_concerns->property("truncated").toBool() == truncated) return;
    m_concerns->setProperty("truncated", truncated);
    m_concerns->setAttribute(Qt::WA_TransparentForMouseEvents, !truncated);
    if (truncated) {
        m_concerns->setCursor(Qt::PointingHandCursor);
        m_concerns->setAttribute(Qt::WA_Hover);
        m_concerns->installEventFilter(this);
    } else {
        m_concerns->unsetCursor();
        m_concerns->removeEventFilter(this);
    }
}

void DashboardMenuItem::layoutEntry()
{
    if (!m_button) return;
    if (!m_info) {
        m_button->setGeometry(rect());
        return;
    }
    const int buttonWidth = this->buttonWidth();
    // An entry 330 wide with a button of 110 leaves 330 - 110 - 5 - 6 = 209. wrappedConcernsRect()
    // repeats this sum, so the two have to change together.
    const int infoWidth = width() - buttonWidth - dashboard::kButtonMargin - dashboard::kOuterMargin;
    if (m_rightButton) {
        m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
        m_info->setGeometry(dashboard::kOuterMargin, 0, infoWidth, height());
    } else {
        m_button->setGeometry(0, 0, buttonWidth, height());
        m_info->setGeometry(buttonWidth + dashboard::kButtonMargin, 0, infoWidth, height());
    }
    if (m_concerns) {
        m_concerns->setGeometry(m_info->rect().adjusted(8, 0, -8, 0));
        if (m_concerns->wordWrap()) {
            // The wrapped concerns keep clear of the block's top and foot. They shrink a little to
            // show whole, in the size the menu shares among its entries where it sets one; those
            // that need more lines still open whole in the balloon, the label showing the first
            // concerns that fit whole, the last ending in " …".
            m_concerns->setGeometry(wrappedConcernsRect());
            const int width = std::max(1, m_concerns->width());
            const auto fitsIn = [&](const QFont& font, const QString& text) { return concernsFit(font, text); };
            QFont font = m_concernsFont;
            // The shared size can only lower the letters: with an own size of 12, a shared 10.5
            // gives 10.5 and a shared 14 gives 12.
            if (m_sharedConcernsSize > 0) font.setPointSizeF(std::min(m_concernsFont.pointSizeF(), m_sharedConcernsSize));
            else font.setPointSizeF(concernsSizeToFit());
            m_concerns->setFont(font);
            const QFontMetrics metrics(font);
            const auto fits = [&](const QString& text) { return fitsIn(font, text); };
            const QStringList concerns = m_concernsText.split(QLatin1Char('\n'));
            QString shown = m_concernsText;
            bool cut = !fits(shown);
            // Whole concerns are dropped from the end until the rest fits: of three, first two are
            // tried, then one. A single concern skips the loop and goes to the elision below.
            for (qsizetype n = concerns.size() - 1; cut && n >= 1; --n) {
                QString fewer = concerns.mid(0, n).join(QLatin1Char('\n'));
                // A concern whose own text ends in the mark does not get a second one.
                if (!fewer.endsWith(QStringLiteral(" \u2026"))) fewer += QStringLiteral(" \u2026");
                shown = fewer;
                if (fits(fewer)) break;
            }
            // Not even the first concern fits with its mark, so it is cut to one line of the
            // label's width.
            if (cut && !fits(shown)) shown = metrics.elidedText(concerns.first(), Qt::ElideRight, width);
            // The text is worked out from m_concernsText each time, so concerns dropped in a small
            // entry come back when it grows.
            m_concerns->setText(shown);
            setConcernsTruncated(cut || m_concernsCut);
        } else {
            // A concern a line each: one longer than the block ends in " …" after its last
            // whole word that fits, never cut mid-word or at its start, and opens whole in the
            // balloon.
            const QFontMetrics metrics(m_concerns->font());
            const int width = std::max(1, m_concerns->contentsRect().width());
            QStringList lines = m_concernsText.split(QLatin1Char('\n'));
            bool shortened = false;
            for (QString& line : lines) {
                if (metrics.horizontalAdvance(line) <= width) continue;
                line = dashboard::endedAtAWord(line, metrics, width);
                shortened = true;
            }
            m_concerns->setText(lines.join(QLatin1Char('\n')));
            setConcernsTruncated(shortened || m_concernsCut);
        }
    }
    layoutRunes();
}

int DashboardMenuItem::buttonWidth() const
{
    if (m_buttonWidth > 0) return m_buttonWidth;
    // The third of the entry is the upper limit. At 390 wide with a title needing 90, the button
    // takes max(110, 90) = 110, under the third of 130; at 240 wide it gets 80, even if its title
    // needs more.
    return std::min(width() / 3, std::max(110, m_button ? m_button->sizeHint().width() : 0));
}

QRect DashboardMenuItem::wrappedConcernsRect() const
{
    // The summary's block as the entry lays it out at its present size (its layout may wait for
    // it to show).
    const int infoWidth = width() - buttonWidth() - dashboard::kButtonMargin - dashboard::kOuterMargin;
    // With an entry of 330 by 80 and a button of 110, the block is 209 wide and the room 193 by
    // 72.
    return QRect(0, 0, infoWidth, height()).adjusted(8, dashboard::kSummaryInset, -8, -dashboard::kSummaryInset);
}

bool DashboardMenuItem::concernsFit(const QFont& font, const QString& text) const
{
    const QRect room = wrappedConcernsRect();
    // The text is wrapped to the room's width in a box tall enough not to matter, and only the
    // height is compared; a single word wider than the room does not count as a misfit.
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, room.width()), 10000), Qt::TextWordWrap, text).height() <= room.height();
}

double DashboardMenuItem::concernsSizeToFit() const
{
    const double own = m_concernsFont.pointSizeF();
    if (!m_concerns || !m_concerns->wordWrap() || m_concernsText.isEmpty()) return own;
    QFont font = m_concernsFont;
    // From an own size of 10 the limit is 8, so 10, 9.5, 9, 8.5 and 8 are tried. If 8 is still too
    // large the answer is 10 again: text that has to be cut anyway keeps its full size.
    const double least = own * dashboard::kLeastSummaryScale;
    while (!concernsFit(font, m_concernsText) && font.pointSizeF() - 0.5 >= least) font.setPointSizeF(font.pointSizeF() - 0.5);
    return concernsFit(font, m_concernsText) ? font.pointSizeF() : own;
}

void DashboardMenuItem::setConcernsSize(double points)
{
    if (points == m_sharedConcernsSize) return;
    m_sharedConcernsSize = points;
    layoutEntry();
}

void DashboardMenuItem::paintEvent(QPaintEvent*)
{
    if (!m_info) return;
    // An entry with nothing to sum up shows no block.
    if ((!m_concerns || m_concerns->text().isEmpty()) && runes().isEmpty()) return;
    // The red block behind the summary, its far end fading out.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The block reaches 9 to the left of m_info. With the button at the left that is the gap of 5
    // and 4 more beneath the button, which is a child and so painted over it, leaving no seam.
    const QRectF block = QRectF(m_info->geometry()).adjusted(-dashboard::kButtonMargin - 4, 2, 0, -2);
    QLinearGradient fade(block.topLeft(), block.topRight());
    const QColor red(0x7A, 0x24, 0x1A, 230);
    QColor clear = red;
    clear.setAlpha(0);
    // With the button at the left the red is solid for three quarters and fades out to the right;
    // with the button at the right the stops are mirrored, and it fades in over the first quarter.
    fade.setColorAt(m_rightButton ? 0 : 0.75, m_rightButton ? clear : red);
    fade.setColorAt(m_rightButton ? 0.25 : 1, m_rightButton ? red : clear);
    QPainterPath path;
    path.addRoundedRect(block, 6, 6);
    p.fillPath(path, fade);
}
