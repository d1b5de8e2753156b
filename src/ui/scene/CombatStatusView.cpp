// The combat status panel and its track: names, counts, pictures and the icons' cells.
#include "ui/scene/CombatStatusView.h"

#include "combat/Combat.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/CombatValue.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace combatstatus {

// The cultures whose warriors have their own icon, then the peoples by stereotype.
constexpr struct {
    // Culture numbers as Clan::culture() returns them. These entries are tried before the
    // stereotypes below, and a match here means kPeopleIcons is not searched at all.
    int culture;
    const char* icon;
} kCultureIcons[] = {{3, "BattleIconMelkarinor"}, {4, "BattleIconSaskaron"}, {5, "BattleIconCharioteer"}};
constexpr struct {
    // Tested through Clan::isStereotype() in this order. The first hit wins, so an entry's place
    // matters if a clan answers to more than one.
    const char* stereotype;
    const char* icon;
} kPeopleIcons[] = {{"verdani", "BattleIcon_Elves"}, {"merrovi", "BattleIcon_Merrovi"}, {"kragmar", "BattleIcon_Dwarves"},
                    {"uz", "BattleIcon_Troll"}};

// A clan's wall work, and the fortifications that let a defender stand behind it.
constexpr int kWallBit = 0x20;
// Counts for the fort icon when we are the ones attacked; for a clan we attack, forCombat tests
// kWallBit alone.
constexpr int kPalisadeBit = 0x02;

// Equal to kCellWidth, so an icon fills its cell exactly and the width corrections in forCombat
// come to zero.
constexpr int kIconWidth = 24;
constexpr int kIconHeight = 30;
constexpr int kTrackCells = 12;

// The mirrored form flips the picture left to right, not top to bottom. Our victory-point mark
// uses it, because that mark grows leftwards from the centre line.
QPixmap pixmapNamed(const QString& name, bool mirrored = false)
{
    QImage image = BundleImages::imageNamed(name);
    if (mirrored) image = image.mirrored(true, false);
    return QPixmap::fromImage(image);
}

// The label stretches its pixmap to whatever geometry it is given, which the victory-point marks
// rely on as their width follows the score. Clicks pass through to what lies beneath. The parent
// owns the label.
QLabel* imageLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setScaledContents(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// "<text>, winner", ", loser", or the steps towards victory.
QString sideLabel(const QString& text, int winner, int side, int points)
{
    // The winner is compared with side and with its negative, so kUs and kThem must stay opposite
    // numbers other than zero. While neither matches, the points decide: 1 gives the singular, 3
    // gives ", 3 steps towards victory", and 0 or less leaves the name alone.
    if (winner == side) return QStringLiteral("%1, winner").arg(text);
    if (winner == -side) return QStringLiteral("%1, loser").arg(text);
    if (points == 1) return QStringLiteral("%1, 1 step towards victory").arg(text);
    if (points >= 2) return QStringLiteral("%1, %2 steps towards victory").arg(text).arg(points);
    return text;
}

}  // namespace combatstatus

// --- The placement ---------------------------------------------------------------------------

CombatGridPlacement CombatGridPlacement::forCombat(const Combat& combat, double usIconWidth, double fortIconWidth)
{
    using namespace combatstatus;
    // Everything is in the track's own coordinates, where a cell's left edge is the origin plus 24
    // times its number. Whether we attack fixes the origin, the centre and the fort's end; the
    // combat's state then picks the cells, and the offsets follow from both. Nothing is drawn
    // here: the grid applies the result.
    CombatGridPlacement p;
    const double wu = std::floor(usIconWidth);
    const double wf = std::floor(fortIconWidth);
    const Combatant& us = combat.us();
    const Combatant& them = combat.them();
    const bool herdRaid = combat.type() == type_CattleRaid;
    if (us.isAttacker()) {
        p.fortIconLeading = 0;
        // With both icons 24 wide this is 24 + 24 - 48 = 0; wider icons push the track right by
        // their excess. The fort stands at the left edge, the way our icon moves as we gain
        // points.
        p.origin = wu + wf - 2 * kCellWidth;
        p.centre = 6;
        const Clan* theirs = them.clan();
        // A herd raid takes precedence over walls. With neither, fortIcon stays empty and the grid
        // leaves the fort's picture as it is.
        if (herdRaid) p.fortIcon = QStringLiteral("BattleIcon_HerdAttack");
        else if (theirs && (theirs->fortifications() & kWallBit)) p.fortIcon = QStringLiteral("BattleIcon_Wall_");
    } else {
        p.origin = wf - kCellWidth;
        // The fort is now ours and stands on cell 10, which is 240 points along when the origin is
        // 0.
        p.fortIconLeading = p.origin + 10 * kCellWidth;
        p.centre = 5;
        const Clan* ours = us.clan();
        if (herdRaid) p.fortIcon = QStringLiteral("BattleIcon_HerdDefend");
        else if (ours && (ours->fortifications() & (kWallBit | kPalisadeBit))) p.fortIcon = QStringLiteral("BattleIcon_Wall_");
    }
    if (const Clan* theirs = them.clan()) {
        // The culture numbers in the table differ, so at most one entry matches and the loop needs
        // no break.
        for (const auto& entry : kCultureIcons)
            if (theirs->culture() == entry.culture) p.theirIcon = QLatin1String(entry.icon);
        if (p.theirIcon.isEmpty())
            for (const auto& entry : kPeopleIcons)
                if (theirs->isStereotype(QLatin1String(entry.stereotype))) {
                    p.theirIcon = QLatin1String(entry.icon);
                    break;
                }
    }

    const int needed = combat.vpNeeded();
    // Positive when they are ahead, which shifts the icons right in contact and melee; negative
    // shifts them left. The points needed must not be negative, since std::clamp requires a low
    // bound no greater than the high one.
    int lead = std::clamp(them.victoryPoints() - us.victoryPoints(), -needed, needed);
    // Keeps the full lead for a side that has really reached the goal. With 5 needed, their 4
    // against our -2 differs by 6, is clamped to 5 and then cut to 4.
    if (them.victoryPoints() < needed) lead = std::min(lead, needed - 1);
    p.lead = lead;
    const int c0 = p.centre;
    switch (combat.state()) {
    case state_Disengaged:
    case state_ParleyProposed:
    case state_Parleying:
        // The sides stand apart whatever the lead: with centre 6 they are on cell 4 and we on cell
        // 7, with cells 5 and 6 empty around the centre line.
        p.theirCell = c0 - 2;
        p.ourCell = c0 + 1;
        break;
    case state_InContact:
        // Neighbouring cells: at an even score and centre 6 they are on 5 and we on 6, the centre
        // line between them. A lead of 2 moves the pair to 7 and 8.
        p.theirCell = c0 - 1 + lead;
        p.ourCell = p.theirCell + 1;
        break;
    case state_Melee:
        // Both icons share a cell: centre 6 and lead 2 give 7.25, cut to 7, and ours 7.75, also
        // cut to 7. std::trunc cuts towards zero, so centre 5 with lead -5 gives -0.75 and lands
        // on cell 0, not -1.
        p.theirCell = int(std::trunc(c0 - 1 + lead + 0.25));
        p.ourCell = int(std::trunc(p.theirCell + 0.75));
        break;
    case state_Final:
        // The loser's icon goes and the winner's stands at the end it fought towards: cell 1 for
        // us when attacking and 0 when defending, cell 10 or 9 for them. With no winner both icons
        // are hidden.
        if (combat.winner() == kUs) {
            p.theirCell = 0;
            p.theirIconHidden = true;
            p.ourCell = c0 - 5;
        } else if (combat.winner() == kThem) {
            p.theirCell = c0 + 4;
            p.ourIconHidden = true;
            p.ourCell = 0;
        } else {
            p.theirIconHidden = p.ourIconHidden = true;
        }
        break;
    default: break;
    }
    p.usIconLeading = p.origin + kCellWidth * p.ourCell;
    // Their icon is lined up with the right edge of its cell, so a width beyond 24 spills to the
    // left, away from ours. Our width serves for both, as the grid gives the icons one size.
    p.themIconLeading = p.origin + kCellWidth * p.theirCell - (wu - kCellWidth);

    const double centreLine = p.origin + kCellWidth * c0;
    // The marks grow outwards from the centre line, one cell a point and at most five. With origin
    // 0 and centre 6 the line is at 144, so 3 points of ours make a mark 72 wide that starts at
    // 72.
    if (us.victoryPoints() >= 1) {
        p.usVPShown = true;
        p.usVPWidth = kCellWidth * std::min(us.victoryPoints(), 5);
        p.usVPLeading = centreLine - p.usVPWidth;
    }
    if (them.victoryPoints() >= 1) {
        p.themVPShown = true;
        p.themVPWidth = kCellWidth * std::min(them.victoryPoints(), 5);
        p.themVPLeading = centreLine;
    }
    return p;
}

// --- The grid --------------------------------------------------------------------------------

CombatStatusGrid::CombatStatusGrid(QWidget* parent) : QWidget(parent)
{
    using namespace combatstatus;
    setObjectName(QStringLiteral("combatGrid"));
    // Qt stacks later children on top, so this order puts the marks at the back, then the fort,
    // their icon, and ours in front. It shows when the two sides share a cell.
    m_usVP = imageLabel(this, "usVP");
    m_themVP = imageLabel(this, "themVP");
    m_fortIcon = imageLabel(this, "fortIcon");
    m_themIcon = imageLabel(this, "themIcon");
    m_usIcon = imageLabel(this, "usIcon");
    m_usIcon->setPixmap(pixmapNamed(QStringLiteral("BattleIcon_Us")));
    m_themIcon->setPixmap(pixmapNamed(QStringLiteral("BattleIcon_Them")));
    // forCombat is handed these widths, so the size has to be set before the first update.
    for (QLabel* icon : {m_usIcon, m_themIcon, m_fortIcon}) icon->resize(kIconWidth, kIconHeight);
    m_usVP->hide();
    m_themVP->hide();
    m_fortIcon->hide();
    setAccessibleName(QStringLiteral("Battle track"));
}

QSize CombatStatusGrid::sizeHint() const
{
    // This gives 288 by 44. The icons take rows 4 to 34 and the marks 36 to 42, so a change to
    // those offsets must be matched here.
    return QSize(int(combatstatus::kTrackCells * CombatGridPlacement::kCellWidth), combatstatus::kIconHeight + 14);
}

void CombatStatusGrid::placeIcons(double usLeading, double themLeading)
{
    const int top = 4;
    m_usIcon->move(int(std::lround(usLeading)), top);
    m_themIcon->move(int(std::lround(themLeading)), top);
    // The unrounded positions are kept, so that a new slide starts from where the icons were last
    // put.
    m_shownUsLeading = usLeading;
    m_shownThemLeading = themLeading;
}

void CombatStatusGrid::updateToCombat(const Combat& combat, bool animated)
{
    using namespace combatstatus;
    const CombatGridPlacement p = CombatGridPlacement::forCombat(combat, m_usIcon->width(), m_fortIcon->width());
    m_placement = p;
    if (p.fortIconLeading >= 0) m_fortIcon->move(int(p.fortIconLeading), 4);
    if (!p.fortIcon.isEmpty()) {
        m_fortIcon->setPixmap(pixmapNamed(p.fortIcon));
        m_fortIcon->show();
    }
    if (!p.theirIcon.isEmpty()) m_themIcon->setPixmap(pixmapNamed(p.theirIcon));
    m_usIcon->setHidden(p.ourIconHidden);
    m_themIcon->setHidden(p.theirIconHidden);

    // Taken before a new slide begins; if one is still under way, these hold its latest step and
    // not its goal, so the icons do not jump.
    const double fromUs = m_shownUsLeading;
    const double fromThem = m_shownThemLeading;
    // A step blends start and goal: from 96 to 144, t = 0.5 gives 120. The last callback sets the
    // exact goal whatever its flag says. A hidden grid goes straight to the goal.
    if (animated && isVisible()) {
        UIViewCorvel::animate(this, QStringLiteral("track"), GameUI::standardDuration(), 0,
                              [this, fromUs, fromThem, p](double t) {
                                  placeIcons(fromUs + (p.usIconLeading - fromUs) * t, fromThem + (p.themIconLeading - fromThem) * t);
                              },
                              [this, p](bool) { placeIcons(p.usIconLeading, p.themIconLeading); });
    } else {
        // Ends a slide still running, which could otherwise move the icons off the places set
        // next.
        UIViewCorvel::stopAnimation(this, QStringLiteral("track"), false);
        placeIcons(p.usIconLeading, p.themIconLeading);
    }

    const int markTop = kIconHeight + 6;
    m_usVP->setVisible(p.usVPShown);
    if (p.usVPShown) {
        m_usVP->setPixmap(pixmapNamed(QStringLiteral("BattleVP"), true));
        m_usVP->setGeometry(int(p.usVPLeading), markTop, int(p.usVPWidth), 6);
    }
    m_themVP->setVisible(p.themVPShown);
    if (p.themVPShown) {
        m_themVP->setPixmap(pixmapNamed(QStringLiteral("BattleVP")));
        m_themVP->setGeometry(int(p.themVPLeading), markTop, int(p.themVPWidth), 6);
    }
    // paintEvent reads the origin and the centre from m_placement, so the track has to be drawn
    // again after a change.
    update();
}

void CombatStatusGrid::paintEvent(QPaintEvent*)
{
    // The cells of the track, and the centre line between the sides.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = CombatGridPlacement::kCellWidth;
    const double x0 = m_placement.origin;
    const int top = 4 + combatstatus::kIconHeight;
    painter.setPen(QPen(QColor(0x6B, 0x4A, 0x2B, 120), 1));
    for (int cell = 0; cell < combatstatus::kTrackCells; ++cell) {
        const double x = x0 + cell * w;
        // A cell that would stick out of the widget is left out whole. At origin 0 and width 288
        // all twelve fit, the last ending exactly at 288.
        if (x < 0 || x + w > width()) continue;
        // The half point centres the thin pen on one row of pixels; on a whole number it would
        // blur over two.
        painter.drawLine(QPointF(x + 2, top + 0.5), QPointF(x + w - 2, top + 0.5));
    }
    // The centre is 0 until the first update, so a grid that has been given no combat draws no
    // centre line.
    if (m_placement.centre > 0) {
        const double centre = x0 + m_placement.centre * w;
        painter.setPen(QPen(QColor(0x6B, 0x4A, 0x2B, 200), 1, Qt::DashLine));
        painter.drawLine(QPointF(centre, 2), QPointF(centre, height() - 2));
    }
}

// --- The panel -------------------------------------------------------------------------------

CombatStatusView::CombatStatusView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("combatStatus"));
    const auto label = [this](const char* name, const QString& text, Qt::Alignment alignment) {
        auto* made = new CaptionLabel(this);
        made->setObjectName(QLatin1String(name));
        made->setText(text);
        made->setAlignment(alignment);
        return made;
    };
    m_themName = label("themName", QString(), Qt::AlignLeft | Qt::AlignVCenter);
    m_usName = label("usName", QString(), Qt::AlignRight | Qt::AlignVCenter);
    // These two words stay until updateToCombat finds a name that both sides share.
    m_eliteCaption = label("eliteCaption", QStringLiteral("Elite"), Qt::AlignCenter);
    m_regularCaption = label("regularCaption", QStringLiteral("Regular"), Qt::AlignCenter);
    const auto value = [this](const char* name, Qt::Alignment alignment) {
        auto* made = new CombatValue(this);
        made->setObjectName(QLatin1String(name));
        made->setAlignment(alignment);
        return made;
    };
    m_themElite = value("themElite", Qt::AlignLeft | Qt::AlignVCenter);
    m_themRegular = value("themRegular", Qt::AlignLeft | Qt::AlignVCenter);
    m_usElite = value("usElite", Qt::AlignRight | Qt::AlignVCenter);
    m_usRegular = value("usRegular", Qt::AlignRight | Qt::AlignVCenter);
    m_winPicture = combatstatus::imageLabel(this, "winPicture");
    m_winPicture->setPixmap(combatstatus::pixmapNamed(QStringLiteral("War_Victory")));
    m_winPicture->setAccessibleName(QStringLiteral("Victory"));
    m_losePicture = combatstatus::imageLabel(this, "losePicture");
    m_losePicture->setPixmap(combatstatus::pixmapNamed(QStringLiteral("War_Loss")));
    m_losePicture->setAccessibleName(QStringLiteral("Defeat"));
    m_winPicture->hide();
    m_losePicture->hide();
    m_grid = new CombatStatusGrid(this);
    // The rows in resizeEvent bring y to 84 and the grid is 44 tall, so the contents end at 128.
    setMinimumHeight(150);
}

void CombatStatusView::updateToCombat(const Combat& combat, bool animated)
{
    const Combatant& us = combat.us();
    const Combatant& them = combat.them();
    const Clan* player = PlayerClan::playerClan();
    const Clan* other = them.clan();
    // Without both clans the captions and fighter types keep what they had. A caption takes a
    // clan's own word only when both sides use it, because one caption serves both columns of
    // numbers.
    if (player && other) {
        if (player->elitePlural() == other->elitePlural()) m_eliteCaption->setText(player->elitePlural());
        if (player->regularPlural() == other->regularPlural()) m_regularCaption->setText(player->regularPlural());
        m_themElite->setFighterType(other->elitePlural());
        m_themRegular->setFighterType(other->regularPlural());
        m_usElite->setFighterType(player->elitePlural());
        m_usRegular->setFighterType(player->regularPlural());
    }
    m_themName->setText(them.name());
    const QString theirSuffix = them.haveReserves() ? QStringLiteral(" + R") : QString();
    m_themElite->setToInt32(them.eliteWarriors(), theirSuffix, animated);
    m_themRegular->setToInt32(them.regularWarriors(), theirSuffix, animated);

    m_usName->setText(us.name());
    // The two helper counts are tested together, so with 3 elite helpers and no regular ones the
    // regular count still gets " + 0".
    if (us.helperEliteWarriors() + us.helperRegularWarriors() < 1) {
        const QString suffix = us.haveReserves() ? QStringLiteral(" + R") : QString();
        m_usElite->setToInt32(us.eliteWarriors(), suffix, animated);
        m_usRegular->setToInt32(us.regularWarriors(), suffix, animated);
    } else {
        const QString format = us.haveReserves() ? QStringLiteral(" + R + %1") : QStringLiteral(" + %1");
        // Reserves and 3 helpers make " + R + 3"; helpers alone make " + 3".
        m_usElite->setToInt32(us.eliteWarriors(), format.arg(us.helperEliteWarriors()), animated);
        m_usRegular->setToInt32(us.regularWarriors(), format.arg(us.helperRegularWarriors()), animated);
    }
    // Reads the labels back, so this must come after both names are set.
    m_themName->setAccessibleName(combatstatus::sideLabel(m_themName->text(), combat.winner(), kThem, them.victoryPoints()));
    m_usName->setAccessibleName(combatstatus::sideLabel(m_usName->text(), combat.winner(), kUs, us.victoryPoints()));

    m_grid->updateToCombat(combat, animated);
    // The pictures start hidden and are touched in the final state alone; an end without a winner
    // hides both.
    if (combat.state() == state_Final) {
        m_winPicture->setVisible(combat.winner() == kUs);
        m_losePicture->setVisible(combat.winner() == kThem);
    }
}

void CombatStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = 10;
    const int w = width() - 2 * margin;
    const int rowHeight = 22;
    // The middle column takes what the division leaves over: 290 points split into 96, 98 and 96,
    // so the right column still ends at the margin.
    const int third = w / 3;
    int y = 8;
    const int picture = 24;
    // Both pictures stand beside our name: only the one that tells our fate shows.
    m_losePicture->setGeometry(width() - margin - picture, y, picture, picture);
    m_winPicture->setGeometry(width() - margin - picture, y, picture, picture);
    m_themName->setGeometry(margin, y, w / 2, rowHeight + 2);
    m_usName->setGeometry(margin + w / 2, y, w / 2 - picture - 4, rowHeight + 2);
    y += rowHeight + 6;
    m_themElite->setGeometry(margin, y, third, rowHeight);
    m_eliteCaption->setGeometry(margin + third, y, w - 2 * third, rowHeight);
    m_usElite->setGeometry(margin + w - third, y, third, rowHeight);
    y += rowHeight;
    m_themRegular->setGeometry(margin, y, third, rowHeight);
    m_regularCaption->setGeometry(margin + third, y, w - 2 * third, rowHeight);
    m_usRegular->setGeometry(margin + w - third, y, third, rowHeight);
    y += rowHeight + 4;
    const QSize track = m_grid->sizeHint();
    // The track is centred at its full width of 288, or starts at the margin and is cut to the
    // panel's width when that is smaller.
    m_grid->setGeometry(margin + std::max(0, (w - track.width()) / 2), y, std::min(w, track.width()), track.height());
}

void CombatStatusView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The one-point inset leaves room for the outer half of the 1.5 wide outline, which the
    // widget's edge would otherwise clip.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    painter.fillPath(path, QColor(0xE6, 0xD6, 0xB0, 235));
    painter.setPen(QPen(QColor(0x6B, 0x4A, 0x2B), 1.5));
    painter.drawPath(path);
}
