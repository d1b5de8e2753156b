// The battle results screen: the table of losses, the outcome pictures and the end of the raid.
#include "ui/scene/BattleResultsController.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "script/Script.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIImage+Corvel.h"
#include "utilities/VarnholSound.h"

#include <QLabel>

namespace battleresults {

QLabel* tableLabel(QWidget* parent, const QString& text, bool bold, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = bold ? GameUI::boldTextFont() : GameUI::textFont();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, GameUI::textColor());
    label->setPalette(palette);
    return label;
}

// The outcome picture masked by the named mask, mirrored for a reflection; the picture as it is
// when the mask is missing.
QImage maskedOutcome(const QImage& image, const char* mask, bool mirrored)
{
    if (image.isNull()) return image;
    QImage shown = mirrored ? image.mirrored(true, false) : image;
    const QImage maskImage = BundleImages::imageNamed(QLatin1String(mask));
    if (!maskImage.isNull()) shown = UIImageCorvel::imageByMaskingWithOpaqueImage(shown, maskImage);
    return shown;
}

}  // namespace battleresults

const std::array<BattleResultsController::Column, 4>& BattleResultsController::columns()
{
    static const std::array<Column, 4> table{{
        {"Elite Killed", "eliteWeKilled", "eliteKilled"},
        {"Elite Wounded", "eliteWeWounded", "eliteWounded"},
        {"Regular Killed", "regularWeKilled", "regularKilled"},
        {"Regular Wounded", "regularWeWounded", "regularWounded"},
    }};
    return table;
}

BattleResultsController::BattleResultsController(const QString& sceneName, int type, QWidget* parent)
    : NewsController(sceneName, type, parent)
{
    using namespace battleresults;
    setScreenIndex(screen_BattleResults);
    m_table = new QWidget(panel());
    m_table->setObjectName(QStringLiteral("results"));
    m_themLabel = tableLabel(m_table, QString(), true, Qt::AlignLeft | Qt::AlignVCenter);
    m_themLabel->setObjectName(QStringLiteral("themLabel"));
    m_usLabel = tableLabel(m_table, QStringLiteral("Our Clan"), true, Qt::AlignLeft | Qt::AlignVCenter);
    m_usLabel->setObjectName(QStringLiteral("usLabel"));
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = tableLabel(m_table, QLatin1String(columns()[i].caption), true, Qt::AlignCenter);
        m_theirs[i] = tableLabel(m_table, QStringLiteral("0"), false, Qt::AlignCenter);
        m_ours[i] = tableLabel(m_table, QStringLiteral("0"), false, Qt::AlignCenter);
    }
    const auto picture = [this](const char* name) {
        auto* label = new QLabel(panel());
        label->setObjectName(QLatin1String(name));
        label->setScaledContents(true);
        label->hide();
        return label;
    };
    m_leftResult = picture("leftResult");
    m_leftResultMirror = picture("leftResultMirror");
    m_rightResult = picture("rightResult");
    m_rightResultMirror = picture("rightResultMirror");
}

QString BattleResultsController::titleFor(const QString& plural, const QString& fate)
{
    QStringList words = plural.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) word[0] = word[0].toUpper();
    words.append(fate);
    return words.join(QLatin1Char(' '));
}

QString BattleResultsController::spokenCaption(const QString& text, const QString& theirPlural, const QString& theirVariable,
                                               const QString& ourVariable)
{
    QString spoken = QStringLiteral("%1: %2 %3, %4 ours.")
                         .arg(text)
                         .arg(Game::integerVariable(theirVariable))
                         .arg(theirPlural)
                         .arg(Game::integerVariable(ourVariable));
    return spoken.replace(QStringLiteral("eaponthane"), QStringLiteral("eapon thane"));
}

void BattleResultsController::initializeFromScript()
{
    using namespace battleresults;
    setupSpeaker();
    introText()->setText(script()->text());
    m_themLabel->setText(Game::replacePlaceholdersIn(QStringLiteral("<otherClan.plural>")));
    Game& game = Game::sharedGame();
    const Combat* battle = game.battle();
    const Clan* them = battle ? battle->them().clan() : nullptr;
    const Clan* us = PlayerClan::playerClan();
    const QString theirPlural = them ? them->plural() : QString();
    if (them && us) {
        if (them->elitePlural() == us->elitePlural()) {
            m_captions[0]->setText(titleFor(us->elitePlural(), QStringLiteral("Killed")));
            m_captions[1]->setText(titleFor(us->elitePlural(), QStringLiteral("Wounded")));
        }
        if (them->regularPlural() == us->regularPlural()) {
            m_captions[2]->setText(titleFor(us->regularPlural(), QStringLiteral("Killed")));
            m_captions[3]->setText(titleFor(us->regularPlural(), QStringLiteral("Wounded")));
        }
    }
    for (int i = 0; i < 4; ++i) {
        const Column& column = columns()[i];
        m_captions[i]->setAccessibleName(spokenCaption(m_captions[i]->text(), theirPlural, QLatin1String(column.theirs),
                                                       QLatin1String(column.ours)));
        ClanAccessibility::setToIntegerVariable(m_theirs[i], QLatin1String(column.theirs));
        ClanAccessibility::setToIntegerVariable(m_ours[i], QLatin1String(column.ours));
    }
    if (battle) {
        const QImage theirs = game.outcomeImageFor(-1);
        const QImage ours = game.outcomeImageFor(1);
        const auto show = [](QLabel* view, const QImage& image) {
            view->setPixmap(QPixmap::fromImage(image));
            view->setVisible(!image.isNull());
        };
        // The pictures at full strength; their reflections below them fade into the page. (The
        // pictures' own masks melt half of each into the parchment: at the size the table leaves
        // them they read faded.)
        show(m_rightResult, ours);
        show(m_rightResultMirror, maskedOutcome(ours, "BattleRightMaskMirror.jpg", true));
        show(m_leftResult, theirs);
        show(m_leftResultMirror, maskedOutcome(theirs, "BattleLeftMaskMirror.jpg", true));
    }
    finishLayoutAndShowScroll();
    layoutViews();
}

double BattleResultsController::transitionIn(bool comingIn, bool animated, std::function<void()> completion)
{
    if (comingIn) StopAdventureMusic();
    return NewsController::transitionIn(comingIn, animated, std::move(completion));
}

void BattleResultsController::continueFromClose()
{
    Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 0);
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->endRaid();
}

// On the big layouts the panel is wider and taller than the news's, for the pictures to show at a
// fair size beside a table that keeps its columns.
int BattleResultsController::reservedBottom() const { return GameUI::bigLayout() ? 200 : 112; }

double BattleResultsController::widthOnBigLayout() const { return 800.0; }

void BattleResultsController::layoutContents(const QRect& area)
{
    // The clans' names stand on one line beside count columns that keep room for the longest
    // word of their titles: a name wrapped into a row of one line's height loses its top.
    int nameWidth = 0;
    for (const QLabel* name : {m_themLabel, m_usLabel}) nameWidth = std::max(nameWidth, name->fontMetrics().horizontalAdvance(name->text()) + 4);
    int wordWidth = 0;
    for (const QLabel* caption : m_captions)
        for (const QString& word : caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wordWidth = std::max(wordWidth, caption->fontMetrics().horizontalAdvance(word) + 6);
    const int tableNeeds = nameWidth + 4 * wordWidth;
    const bool pictures = m_leftResult->isVisible() || m_rightResult->isVisible();
    // The outcome pictures in their own shape (11 by 7), each standing on the middle line with
    // its reflection below it: as tall as half the band lets them, no larger than the art is
    // drawn, and narrow enough to leave the table's columns room for their titles and names.
    constexpr int gap = 12;
    int pictureWidth = 0;
    if (pictures) {
        int artWidth = 0;
        for (const QLabel* view : {m_leftResult, m_rightResult}) artWidth = std::max(artWidth, int(view->pixmap().deviceIndependentSize().width()));
        pictureWidth = std::min({artWidth, area.height() / 2 * 11 / 7, std::max(40, (area.width() - tableNeeds) / 2 - gap)});
    }
    const int pictureHeight = pictureWidth * 7 / 11;
    const int middle = area.top() + area.height() / 2;
    m_leftResult->setGeometry(area.left(), middle - pictureHeight, pictureWidth, pictureHeight);
    m_leftResultMirror->setGeometry(area.left(), middle, pictureWidth, pictureHeight);
    m_rightResult->setGeometry(area.right() + 1 - pictureWidth, middle - pictureHeight, pictureWidth, pictureHeight);
    m_rightResultMirror->setGeometry(area.right() + 1 - pictureWidth, middle, pictureWidth, pictureHeight);
    const int beside = pictures ? pictureWidth + gap : 0;
    const QRect table = area.adjusted(beside, 0, -beside, 0);
    m_table->setGeometry(table);
    const int heading = std::max(std::max(96, table.width() / 4), std::min(nameWidth, table.width() - 4 * wordWidth));
    const int cell = (table.width() - heading) / 4;
    const int captionHeight = table.height() / 2;
    const int rowHeight = (table.height() - captionHeight) / 2;
    m_themLabel->setGeometry(0, captionHeight, heading, rowHeight);
    m_usLabel->setGeometry(0, captionHeight + rowHeight, heading, rowHeight);
    for (int i = 0; i < 4; ++i) {
        const int x = heading + i * cell;
        m_captions[i]->setGeometry(x, 0, cell, captionHeight);
        m_theirs[i]->setGeometry(x, captionHeight, cell, rowHeight);
        m_ours[i]->setGeometry(x, captionHeight + rowHeight, cell, rowHeight);
    }
}
