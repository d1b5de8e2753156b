// The makers of the screen table's controllers, and the placeholder for those not written yet.
#include "ui/shell/ScreenControllers.h"

#include "game/GameTypes.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/dialogs/FortifyDialogController.h"
#include "ui/dialogs/HerdRaidDialogController.h"
#include "ui/dialogs/HonorRaidDialogController.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/dialogs/MythDialogController.h"
#include "ui/dialogs/ReorganizeDialogController.h"
#include "ui/dialogs/SacrificeDialogController.h"
#include "ui/dialogs/VentureDialogController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/dialogs/RitualDialogController.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/dialogs/SpiritDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/scene/IntroController.h"
// The quest screen's header hands out its advisors row by pointer: the row's class is needed whole.
#include "ui/screens/AdvisorsView.h"
#include "ui/scene/QuestController.h"
#include "ui/scene/SceneController.h"
#include "ui/shell/GameOverController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/VictoryController.h"
#include "ui/toolkit/GameUI.h"

#include <QHash>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

namespace screencontrollers {

// The table is a function-local static, filled by the lambda on the first call, so it is ready
// whenever it is first asked for, even by a registration that runs during start-up. The reference
// is not const because registerClass adds to this same table, and a copy would lose its entries. A
// key must equal, letter for letter, the class name that create is given; otherwise the lookup
// misses and a placeholder is shown.
QHash<QString, ScreenControllers::Factory>& factories()
{
    static QHash<QString, ScreenControllers::Factory> table = [] {
        QHash<QString, ScreenControllers::Factory> made;
        made.insert(QStringLiteral("ManualDialogController"), [] {
            // The manual as a screen of the table (the Lore screen's button): its pages loaded,
            // and its close button leaving as every dialog's does.
            auto* manual = new ManualDialogController();
            manual->viewDidLoad();
            // The manual is the sender and also the context object, so the connection ends when
            // the manual is destroyed. The lambda captures nothing: the game screen is looked up
            // when the signal comes, and without one the request does nothing.
            QObject::connect(manual, &ManualDialogController::closeRequested, manual, [] {
                if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->cancelDialog();
            });
            return manual;
        });
        made.insert(QStringLiteral("ClanScreenController"), [] { return new ClanScreenController(); });
        made.insert(QStringLiteral("SacredTimeScreenController"), [] { return new SacredTimeScreenController(); });
        made.insert(QStringLiteral("ControlsScreenController"), [] { return new ControlsScreenController(); });
        made.insert(QStringLiteral("RelationsScreenController"), [] { return new RelationsScreenController(); });
        made.insert(QStringLiteral("EmissaryDialogController"), [] { return new EmissaryDialogController(); });
        made.insert(QStringLiteral("MapScreenController"), [] { return new MapScreenController(); });
        made.insert(QStringLiteral("SagaScreenController"), [] { return new SagaScreenController(); });
        made.insert(QStringLiteral("LoreScreenController"), [] { return new LoreScreenController(); });
        made.insert(QStringLiteral("MythDialogController"), [] { return new MythDialogController(); });
        made.insert(QStringLiteral("ReorganizeDialogController"), [] { return new ReorganizeDialogController(); });
        made.insert(QStringLiteral("VentureDialogController"), [] { return new VentureDialogController(); });
        made.insert(QStringLiteral("SacrificeDialogController"), [] { return new SacrificeDialogController(); });
        made.insert(QStringLiteral("WarScreenController"), [] { return new WarScreenController(); });
        made.insert(QStringLiteral("WarriorsDialogController"), [] { return new WarriorsDialogController(); });
        made.insert(QStringLiteral("FortifyDialogController"), [] { return new FortifyDialogController(); });
        made.insert(QStringLiteral("VictoryController"), [] { return new VictoryController(); });
        made.insert(QStringLiteral("GameOverController"), [] { return new GameOverController(); });
        made.insert(QStringLiteral("BuildDialogController"), [] { return new BuildDialogController(); });
        made.insert(QStringLiteral("RitualDialogController"), [] { return new RitualDialogController(); });
        made.insert(QStringLiteral("MagicScreenController"), [] { return new MagicScreenController(); });
        made.insert(QStringLiteral("RaidDialogController"), [] { return new RaidDialogController(); });
        made.insert(QStringLiteral("HerdRaidDialogController"), [] { return new HerdRaidDialogController(); });
        made.insert(QStringLiteral("HonorRaidDialogController"), [] { return new HonorRaidDialogController(); });
        made.insert(QStringLiteral("WealthScreenController"), [] { return new WealthScreenController(); });
        made.insert(QStringLiteral("CaravanDialogController"), [] { return new CaravanDialogController(); });
        made.insert(QStringLiteral("SpiritDialogController"), [] { return new SpiritDialogController(); });
        return made;
    }();
    return table;
}

// Built on first use like the table above, but these makers pass the scene's name to the
// constructor. The two tables are separate: a name entered here is unknown to create and
// isRegistered unless it is registered there too.
QHash<QString, ScreenControllers::SceneFactory>& sceneFactories()
{
    static QHash<QString, ScreenControllers::SceneFactory> table = [] {
        QHash<QString, ScreenControllers::SceneFactory> made;
        made.insert(QStringLiteral("SceneController"), [](const QString& scene) { return new SceneController(scene); });
        made.insert(QStringLiteral("IntroController"), [](const QString& scene) { return new IntroController(scene); });
        made.insert(QStringLiteral("QuestController"), [](const QString& scene) { return new QuestController(scene); });
        return made;
    }();
    return table;
}

}  // namespace screencontrollers

// Inserting under a name that is already present replaces its maker, so a built-in screen can be
// exchanged this way. Only later calls of create are affected; screens already made stay as they
// are.
void ScreenControllers::registerClass(const QString& className, Factory factory)
{
    screencontrollers::factories().insert(className, std::move(factory));
}

// Tells whether create would find a maker or fall back to the placeholder. It does not look at the
// scene table, so a class entered only there gives false.
bool ScreenControllers::isRegistered(const QString& className) { return screencontrollers::factories().contains(className); }

// The result is never null, and createForScene relies on that. No parent is passed to the makers
// of the table above, so the caller has to give the new screen an owner.
BaseController* ScreenControllers::create(const QString& className, int screen)
{
    const auto it = screencontrollers::factories().constFind(className);
    BaseController* made = it != screencontrollers::factories().constEnd() ? (*it)() : nullptr;
    // Covers two cases: a name without a maker, and a maker that returned null.
    if (!made) made = new PlaceholderScreen(className, screen);
    // Set after construction, so the number from the screen table replaces any that the
    // controller's constructor chose.
    made->setScreenIndex(screen);
    return made;
}

void ScreenControllers::registerSceneClass(const QString& className, SceneFactory factory)
{
    screencontrollers::sceneFactories().insert(className, std::move(factory));
}

// For a class in the scene table, `screen` is ignored. For any other class it is passed on to
// create: "WarScreenController" with screen 7 becomes that controller with number 7, and an
// unknown name becomes a placeholder with number 7.
BaseController* ScreenControllers::createForScene(const QString& className, int screen, const QString& sceneName)
{
    const auto it = screencontrollers::sceneFactories().constFind(className);
    if (it == screencontrollers::sceneFactories().constEnd()) {
        BaseController* made = create(className, screen);
        // The constructor has already run, so a controller made this way can read the scene's name
        // only afterwards, through property("sceneName").
        made->setProperty("sceneName", sceneName);
        return made;
    }
    // A scene screen keeps the number it gives itself (the scene screen 103 for every scene, the
    // intro and the quest theirs): the table's row only chose how it is shown.
    return (*it)(sceneName);
}

PlaceholderScreen::PlaceholderScreen(const QString& className, int screen, QWidget* parent)
    : BaseController(className, parent), m_className(className)
{
    // The number must be set before the next line, because caption() reads it back through
    // screenIndex(). The accessible name is taken once here, while paintEvent asks for the caption
    // anew each time; create sets the same number again, so the two agree.
    setScreenIndex(screen);
    setAccessibleName(caption());
}

QString PlaceholderScreen::caption() const
{
    return QStringLiteral("%1 (%2)").arg(ScreenDescription(screenIndex())).arg(screenIndex());
}

void PlaceholderScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A parchment panel in the middle of the screen's area.
    const QRectF area = QRectF(rect()).adjusted(24, 24, -24, -24);
    // The panel is 520 by 200 at most and shrinks with the area. A screen of 1024 by 768 leaves an
    // area of 976 by 720 and a full panel with its corner at (252, 284); one of 400 by 120 leaves
    // 352 by 72, which the panel fills.
    const QSizeF panelSize(std::min(area.width(), 520.0), std::min(area.height(), 200.0));
    const QRectF panel(area.center() - QPointF(panelSize.width() / 2, panelSize.height() / 2), panelSize);
    QPainterPath path;
    path.addRoundedRect(panel, 10, 10);
    p.fillPath(path, QColor(0xEF, 0xE4, 0xC8, 235));
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 2));
    p.drawPath(path);
    QFont title = GameUI::boldTextFont();
    // The sum needs a font sized in points: for one sized in pixels, pointSizeF() returns -1.
    title.setPointSizeF(title.pointSizeF() + 6);
    p.setFont(title);
    // Text is drawn in the pen's colour, so the outline's brown has to be replaced first.
    p.setPen(QColor(0x3A, 0x26, 0x14));
    // The upper box ends exactly on the panel's middle: with the top at 284 and a height of 200 it
    // runs from 300 to 384. The caption is aligned to its bottom, so a wrapped caption grows
    // upwards, away from the text below.
    const QRectF upper(panel.left() + 16, panel.top() + 16, panel.width() - 32, panel.height() / 2 - 16);
    p.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, caption());
    p.setFont(GameUI::textFont());
    // Starts 8 below the middle and ends 16 above the panel's lower edge, in the same example from
    // 392 to 468.
    const QRectF lower(panel.left() + 16, panel.center().y() + 8, panel.width() - 32, panel.height() / 2 - 24);
    p.drawText(lower, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("%1 is not written yet").arg(m_className));
}
