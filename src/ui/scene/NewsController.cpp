// The news screen: its speaker, its page, the panel's opening and closing, and a raid the news
// announces.
#include "ui/scene/NewsController.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TutorialView.h"
#include "platform/Assert.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace newscontroller {

// The vellum of the panel: parchment with a dark rolled edge at each side.
class VellumPanel : public QWidget {
public:
    explicit VellumPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("newsPanel")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen drawn last is 2 wide and centred on its path, so pulling the area in by 1 on
        // each side keeps the whole outline inside the widget.
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(area, 8, 8);
        p.fillPath(path, QColor(0xF4, 0xEA, 0xD2));
        // The rolls at the edges.
        const double roll = std::min(18.0, area.width() / 4);
        // The brown of the roll fades to fully transparent towards the middle, so the parchment
        // already filled shows through. A quarter of the width caps the roll on a narrow panel: 72
        // wide leaves 70 inside, and the roll is 17.5 instead of 18.
        QLinearGradient left(area.left(), 0, area.left() + roll, 0);
        left.setColorAt(0, QColor(0x8A, 0x6A, 0x44));
        left.setColorAt(1, QColor(0xE0, 0xD0, 0xAE, 0));
        p.fillRect(QRectF(area.left(), area.top(), roll, area.height()), left);
        QLinearGradient right(area.right() - roll, 0, area.right(), 0);
        right.setColorAt(0, QColor(0xE0, 0xD0, 0xAE, 0));
        right.setColorAt(1, QColor(0x8A, 0x6A, 0x44));
        p.fillRect(QRectF(area.right() - roll, area.top(), roll, area.height()), right);
        p.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 2));
        p.drawPath(path);
    }
};

// Closing ends at this width on both layouts, whereas opening starts from
// minimumWidthWhenFurled(), which is 72 on the phone.
constexpr double kFurledClosingWidth = 108;

}  // namespace newscontroller

NewsController::NewsController(const QString& sceneName, int type, QWidget* parent)
    : InteractiveController(QStringLiteral("News"), sceneName, parent), m_type(type)
{
    setAttribute(Qt::WA_TranslucentBackground);
    background()->hide();
    // Lets eventFilter() notice when the text asks for a new layout, since the panel's height
    // follows the text's.
    scrollContents()->installEventFilter(this);
    // The vellum lies under the text column, which stands over it and is cut to the part of the
    // panel that is unfurled.
    m_clipper = new newscontroller::VellumPanel(this);
    // A tip card that comes with the news stands clear of it where there is room.
    m_clipper->setProperty(kCardsKeepClearProperty, true);
    // The speaker, the name and Close are children of the panel, so they slide and are clipped
    // with it; the text column is not, and layoutViews() has to mask it.
    m_speakerButton = new LeaderButton(m_clipper);
    m_speakerButton->setObjectName(QStringLiteral("speakerButton"));
    m_speakerButton->hide();
    connect(m_speakerButton, &QAbstractButton::clicked, this, [this] { showSpeakerInfo(); });
    m_speakerName = new QLabel(m_clipper);
    m_speakerName->setObjectName(QStringLiteral("speakerName"));
    m_speakerName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_speakerName->setWordWrap(true);
    m_speakerName->hide();
    m_cancelButton = new StandardButton(QStringLiteral("Close"), m_clipper);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setTitleFont(GameUI::smallButtonFont());
    m_cancelButton->setTitleColor(GameUI::responseHilightColor(), 0);
    m_cancelButton->setAccessibleName(QStringLiteral("Close"));
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { close(); });
}

NewsController::~NewsController() = default;

// --- The scene ------------------------------------------------------------------------------

void NewsController::initializeFromScript()
{
    setupSpeaker();
    introText()->setText(script()->text());
    addResponses();
    const int result = script()->result();
    // Close stays only on news that asks nothing of the player: no responses, and a result that
    // simply ends the scene or triggers a script. Otherwise the player has to go through the
    // page's own buttons.
    const bool keepsClose = script()->responseCount() == 0 && (result == kSceneDone || result == kTriggerScript);
    if (!keepsClose && m_cancelButton) {
        m_cancelButton->hide();
        m_cancelButton->deleteLater();
        // Cleared at once although the deletion is deferred: layoutViews(), defaultFocusWidget()
        // and accessibilityPerformEscape() all read a null pointer as "this news has no Close".
        m_cancelButton = nullptr;
    }
    finishLayoutFixResponsesAndShowScroll();
}

void NewsController::setupSpeaker()
{
    const int index = script()->speaker();
    PlayerClan* player = PlayerClan::playerClan();
    // An index of zero or below, a missing player clan and an index that finds nobody all end as a
    // null speaker, which showSpeakerInfo() checks for too.
    m_speaker = index > 0 && player ? player->personWithIndex(index) : nullptr;
    if (!m_speaker) {
        // News without its speaker is still told: without a portrait (noted in the log, not put
        // before the player as an error).
        Log::message(QStringLiteral("%1: the news names no speaker of the clan (%2); it is shown without a portrait")
                       .arg(scriptName())
                       .arg(index));
        m_speakerButton->hide();
        m_speakerName->hide();
        // Whether the speaker shows decides where the text starts and how wide it runs, so both
        // ways out of this method lay the panel out again.
        layoutViews();
        return;
    }
    QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(index, true) : UIImageVarnhol::mediumImageForPerson(index, true);
    // Scripts with this tag get a half-transparent portrait: the picture is painted at 0.5 opacity
    // onto an empty image of the same size. The painter is ended before that image replaces the
    // portrait.
    if (Game::sharedGame().scriptHasTag(scriptName(), QStringLiteral("@translucentSpeaker"))) {
        QImage faded(portrait.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.5);
        p.drawImage(0, 0, portrait);
        p.end();
        portrait = faded;
    }
    m_speakerButton->setImage(portrait, ControlButton::Normal);
    m_speakerButton->showDeityRuneForPerson(m_speaker);
    m_speakerButton->setAccessibleName(m_speaker->name());
    m_speakerButton->show();
    QFont font = GameUI::adviceNameFont();
    font.setPointSizeF(font.pointSizeF() * 0.7);
    font.setCapitalization(QFont::SmallCaps);
    m_speakerName->setFont(font);
    QPalette palette = m_speakerName->palette();
    palette.setColor(QPalette::WindowText, GameUI::adviceNameColor());
    m_speakerName->setPalette(palette);
    m_speakerName->setText(m_speaker->name());
    m_speakerName->setAccessibleName(QString());
    m_speakerName->show();
    layoutViews();
}

void NewsController::showSpeakerInfo()
{
    if (!m_speaker) return;
    if (!m_speakerHelper) m_speakerHelper = new AdvisorHelper(m_speakerButton, this);
    // A second click on the face takes the card away again: while the card is showing, the click
    // only posts the notification to hide it.
    if (m_speakerHelper->showing() == AdvisorHelper::ShowingInfo) {
        NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:HideDescription"));
        return;
    }
    m_speakerHelper->showInfoFor(m_speaker, 0, m_speakerButton, 4);
}

void NewsController::newMusic()
{
    const QString music = script()->music();
    // A leading asterisk picks the music player and is cut off the name: "*Feast" plays "Feast" as
    // music, while "Feast" plays as a sound.
    if (music.startsWith(QLatin1Char('*'))) PlayAdventureMusic(music.mid(1));
    else PlayAdventureSound(music);
}

void NewsController::setupMiniRaidDialog(int message)
{
    VH_PARAMETER_ASSERT(message == kDoOffensiveBattle || message == kDoOffensiveHonorRaid || message == kDoCattleRaid);
    // Kept until Proceed is pressed, when tappedProceedToBattle() hands it to the shell as the
    // kind of raid to show.
    m_raidLevel = message;
    sceneFinal(QStringLiteral("Proceed"), [this] { tappedProceedToBattle(); });
}

void NewsController::tappedProceedToBattle()
{
    Script::setNestedUI(false);
    Game& game = Game::sharedGame();
    Combat* battle = game.battle();
    // Without a battle there is nothing to proceed to, so the news closes like any other and the
    // player is not left on a page with no way on.
    if (!battle) {
        Log::error(QStringLiteral("%1: the raid it announced has no battle").arg(scriptName()));
        close();
        return;
    }
    // A raid that must be fought goes to the shell's raid screen, and this branch returns without
    // calling close(): the script is not completed here and no closing animation starts.
    if (battle->shouldProceedToBattle()) {
        Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 1);
        battle->arriveAtDestination();
        const Clan* them = battle->them().clan();
        Log::script(QStringLiteral("RaidInterrupted %1").arg(them ? them->name() : QString()), game.time());
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showRaid(m_raidLevel);
        return;
    }
    // No fight is needed: the party arrives first, and only then is the battle asked which script
    // tells the result.
    battle->arriveAtDestination();
    const QString result = battle->resultScript();
    close();
    // close() merely starts the closing animation, so the result script is already queued when
    // continueFromClose() later ends this one.
    game.queueScript(result, -100);
}

void NewsController::sceneDone() { close(); }

void NewsController::tappedDone() { close(); }

// --- Opening and closing ------------------------------------------------------------------------

double NewsController::minimumWidthWhenFurled() const { return GameUI::bigLayout() ? 108 : 72; }

double NewsController::unfurledWidth() const
{
    // Before the widget has a width the screen's stands in for it. The big layout leaves at least
    // 24 free on each side, the phone 12: a phone 390 wide gives a panel of 366.
    const double available = width() > 0 ? room().width() : GameUI::screenWidth();
    return GameUI::bigLayout() ? std::min(widthOnBigLayout(), available - 48) : available - 24;
}

QRect NewsController::room() const
{
    QRect area = rect();
    GameScreenController* shell = GameScreenController::sharedScreenController();
    // On the phone, or outside the shell, the whole widget is available. The ancestor test also
    // has to come before the mapping below, because mapFrom() is valid only for an ancestor of
    // this widget.
    if (!GameUI::bigLayout() || !shell || !shell->isAncestorOf(this)) return area;
    const auto topOf = [this, shell](const QWidget* w) { return mapFrom(shell, w->mapTo(shell, QPoint(0, 0))).y(); };
    if (const QWidget* menu = shell->sideMenu(); menu && menu->isVisible())
        area.setLeft(std::max(area.left(), mapFrom(shell, menu->mapTo(shell, QPoint(menu->width(), 0))).x()));
    // A QRect's bottom is its last row inside, hence the 1 taken off: a strip starting at 700
    // leaves the room ending at 699. The strip and the advisors' row may both show, and the higher
    // one wins.
    if (const QWidget* strip = shell->guidance()->strip(); strip && strip->isVisible())
        area.setBottom(std::min(area.bottom(), topOf(strip) - 1));
    if (const QWidget* row = shell->guidance()->advisorsRow(); row && row->isVisible())
        area.setBottom(std::min(area.bottom(), topOf(row) - 1));
    return area;
}

void NewsController::setClipperWidth(double w)
{
    // Zero or less counts as "not set", and layoutViews() then draws the panel at its full width.
    m_clipperWidth = w;
    layoutViews();
}

void NewsController::setSlide(double offset)
{
    // Added to the panel's top: 0 is its resting place, and a positive offset moves it down
    // towards the foot of the screen.
    m_slide = offset;
    layoutViews();
}

// Opens or closes the panel and returns how long that takes, 0 when not animated. The callbacks
// hold a QPointer, since the controller may be deleted while an animation still runs.
double NewsController::transitionIn(bool comingIn, bool animated, std::function<void()> completion)
{
    const double standard = GameUI::standardDuration();
    QPointer<NewsController> self(this);
    if (comingIn) {
        layoutViews();
        const double w = unfurledWidth();
        const double furled = minimumWidthWhenFurled();
        const double below = height() > 0 ? height() : GameUI::screenHeight();
        if (!animated) {
            setClipperWidth(w);
            setSlide(0);
            if (completion) completion();
            return 0;
        }
        // The starting state is set before the animations begin, so that the panel is not seen
        // open for a moment.
        setClipperWidth(furled);
        setSlide(below);
        UIViewCorvel::animate(this, QStringLiteral("slide"), 2 * standard, 0, [self, below](double t) {
            if (self) self->setSlide(below * (1 - t));
        });
        // Unfurling starts one standard duration after the slide and lasts two, so it ends last,
        // at the three returned below; that is why the completion hangs on it. From 108 to 600,
        // the halfway width is 354.
        UIViewCorvel::animate(this, QStringLiteral("furl"), 2 * standard, standard,
                              [self, furled, w](double t) {
                                  if (self) self->setClipperWidth(furled + (w - furled) * t);
                              },
                              [self, completion](bool) {
                                  if (!self) return;
                                  GameUI::hideAllDescriptions();
                                  if (completion) completion();
                              });
        return 3 * standard;
    }
    PlaySoundEffect(QStringLiteral("CloseDialog"));
    GameUI::hideAllDescriptions();
    // Closing starts from the present width, so a panel caught half open does not jump to full
    // width first.
    const double from = m_clipperWidth > 0 ? m_clipperWidth : unfurledWidth();
    const double to = newscontroller::kFurledClosingWidth;
    const double below = height() > 0 ? height() : GameUI::screenHeight();
    const auto gone = [self] {
        if (!self) return;
        // The keys the panel held go to the screen beneath it (hidden, the panel would hand them
        // to whatever comes next in the window, or to nothing).
        QWidget* holder = FocusScope::keyHolder(self);
        // Must be worked out before hide(), which moves the focus elsewhere.
        const bool hadKeys = holder && (holder == self || self->isAncestorOf(holder));
        self->hide();
        if (GameScreenController* shell = GameScreenController::sharedScreenController(); hadKeys && shell && shell->installedScreen())
            FocusScope::giveBack(nullptr, shell->installedScreen());
        self->continueFromClose();
    };
    if (!animated) {
        setClipperWidth(to);
        setSlide(below);
        gone();
        if (completion) completion();
        return 0;
    }
    // The slide outlasts the furl slightly, 2 standard durations against 1.9, so the panel has
    // reached its last width before it is hidden. The caller's completion therefore runs before
    // gone() here, but after it in the unanimated case above.
    UIViewCorvel::animate(this, QStringLiteral("slide"), 2 * standard, 0,
                          [self, below](double t) {
                              if (self) self->setSlide(below * t);
                          },
                          [gone](bool) { gone(); });
    UIViewCorvel::animate(this, QStringLiteral("furl"), 1.9 * standard, 0,
                          [self, from, to](double t) {
                              if (self) self->setClipperWidth(from + (to - from) * t);
                          },
                          [completion](bool) {
                              if (completion) completion();
                          });
    return 2 * standard;
}

QWidget* NewsController::defaultFocusWidget() const
{
    QWidget* chosen = InteractiveController::defaultFocusWidget();
    const bool closeUsable = m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled();
    // The text's scrolling, the speaker's face (whose Return opens the speaker's card) or nothing
    // is all the page found: Close is the page's action.
    const bool textScroll = qobject_cast<QAbstractScrollArea*>(chosen) && !qobject_cast<QAbstractItemView*>(chosen);
    // Item views are scroll areas too, so they are excluded from the text-scroll test: a list the
    // page chose keeps the focus, as does any other control.
    if (closeUsable && (!chosen || textScroll || qobject_cast<LeaderButton*>(chosen))) return m_cancelButton;
    return chosen;
}

void NewsController::close()
{
    // Close, Escape and the scene's end can all arrive here, also during the animation; the flag
    // lets the script be completed and the game saved once only.
    if (m_closing) return;
    m_closing = true;
    script()->completed();
    // The script is completed before the save. News of a cattle raid skips this save, and its
    // ending goes to the shell in continueFromClose().
    if (m_type != type_CattleRaid) saveGameStateAfterInteraction();
    transitionIn(false, true, {});
}

bool NewsController::accessibilityPerformEscape()
{
    // False tells the caller that nothing was closed: either this news has no Close, or it is
    // already on its way out.
    if (!m_cancelButton || m_closing) return false;
    close();
    return true;
}

void NewsController::continueFromClose()
{
    // Separate from m_closing, which marks the start of closing: this flag marks its end, so
    // control is handed on once even if the closing transition runs again.
    if (m_closed) return;
    m_closed = true;
    if (m_type == type_CattleRaid) {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->endCattleRaid();
        return;
    }
    GameController::sharedController().endScriptWithWinLose(Game::sharedGame().winLose());
}

bool NewsController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollContents() && event->type() == QEvent::LayoutRequest) {
        QPointer<NewsController> self(this);
        // The filter sees the request before the contents have handled it, so measuring now would
        // give the old height. The layout waits for the next turn of the event loop, and the event
        // itself still goes on to the base class.
        QTimer::singleShot(0, this, [self] {
            if (self) self->layoutViews();
        });
    }
    return InteractiveController::eventFilter(watched, event);
}

void NewsController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape stops here even when it is refused, so on news without Close it does nothing and
        // does not reach the base class.
        accessibilityPerformEscape();
        return;
    }
    InteractiveController::keyPressEvent(event);
}

// --- Layout ---------------------------------------------------------------------------------------

void NewsController::layoutViews()
{
    const QRect area = rect();
    const bool big = GameUI::bigLayout();
    const double full = unfurledWidth();
    // A width set earlier may exceed what fits after a resize, so it is held to the present full
    // width.
    const double w = m_clipperWidth > 0 ? std::min(m_clipperWidth, full) : full;
    // The panel is as tall as its text needs: on the big layouts it stands above the HUD's strip
    // and the council's row (the counters and the seats stay in sight), up to 62% of the screen,
    // in the middle of the part beside the side menu; on the phone, at the screen's foot, up to
    // the screen's height.
    const int face = big ? 96 : 64;
    const QRect space = room();
    int bottom = big ? 36 : 12;
    int most = big ? int(area.height() * 0.62) : area.height() - 24;
    if (big) {
        // Turns the room's lower edge into a margin from the widget's foot. With a height of 800
        // and a room ending at 699, the margin is 799 - 699 + 12 = 112; the next line then keeps
        // 16 free at the top.
        bottom = std::max(bottom, area.bottom() - space.bottom() + 12);
        most = std::min(most, area.height() - bottom - 16);
    }
    const int speakerWidth = m_speakerButton->isVisible() ? face + 18 : 0;
    // Has to agree with the column placed at the end, or the text is measured at the wrong width.
    // For a full width of 600 with a speaker on the big layout, both come to 438: 600 - 48 - 114
    // here, 600 - 138 - 24 there.
    const int columnWidth = int(full) - 48 - speakerWidth;
    QWidget* contents = scrollContents();
    const int text = contents->hasHeightForWidth() ? contents->heightForWidth(columnWidth) : contents->sizeHint().height();
    const int above = m_cancelButton ? 40 : 20;
    // The height the speaker needs: top margin, face, gap, name and bottom margin, 170 on the big
    // layout and 138 on the phone. Short news is never cut below this while the limit allows it.
    const int speaker = m_speakerButton->isVisible() ? 20 + face + 2 + 36 + 16 : 0;
    const int needed = std::max(speaker, above + text + 16 + reservedBottom());
    // The minimum is itself held to the maximum, because std::clamp is undefined when its lower
    // bound exceeds the upper one, as could happen on a very low window.
    const int height = std::clamp(needed, std::min(big ? 160 : 120, most), most);
    const int top = area.height() - bottom - height + int(m_slide);
    const int left = space.left() + int((space.width() - w) / 2);
    m_clipper->setGeometry(left, top, int(w), height);
    // The panel's contents stay where the unfurled panel puts them: the clipper shows their middle.
    const int shift = -int((full - w) / 2);
    int textTop = 20;
    int textLeft = 24;
    if (m_speakerButton->isVisible()) {
        // At 600 full and 108 furled the shift is -246, which puts the face at -222, outside the
        // panel; it comes into view as the panel widens.
        m_speakerButton->setGeometry(shift + 24, 20, face, face);
        m_speakerName->setGeometry(shift + 12, 22 + face, face + 24, 36);
        textLeft = 24 + face + 18;
    }
    if (m_cancelButton) {
        m_cancelButton->setGeometry(shift + int(full) - 84, 10, 72, 28);
        m_cancelButton->raise();
        textTop = 40;
    }
    const int reserved = reservedBottom();
    // In this widget's coordinates, not the panel's. Left plus shift gives the unfurled panel's
    // edge at every width: in a room 1000 wide starting at 0, 446 - 246 = 200, the same as (1000 -
    // 600) / 2. So the text does not reflow while the panel unfurls.
    const QRect column(left + shift + textLeft, top + textTop, int(full) - textLeft - 24, height - textTop - 16 - reserved);
    textColumn()->setGeometry(column);
    // Only the unfurled part of the panel shows the text.
    const QRect visible = m_clipper->geometry().intersected(column).translated(-column.topLeft());
    // Qt takes an empty region as no mask at all, which would show the whole text; a single pixel
    // stands in when nothing should be seen.
    textColumn()->setMask(visible.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(visible));
    textColumn()->raise();
    if (reserved > 0) layoutContents(QRect(shift + 16, height - 12 - reserved, int(full) - 32, reserved));
}
