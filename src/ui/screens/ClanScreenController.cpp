// The Clan screen.
#include "ui/screens/ClanScreenController.h"

#include "game/GameTypes.h"
#include "model/PersonTypes.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/VarnholSound.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace clanscreen {

// The health codes the estates are counted by.
constexpr int kHealthy = 0;
constexpr int kSick = 2;
constexpr int kWounded = 3;

// The moods from best to worst, for the drawn picture when the bundle has none.
const char* const kMoodOrder[] = {"jubilant", "splendid", "happy", "contented", "optimistic", "reserved",
                                  "worried", "dissatisfied", "gloomy", "ugly", "grim"};

// The mood picture: the bundle's image, or a drawn face that smiles or frowns with the mood.
class MoodPicture : public QWidget {
public:
    // As large as 96 points where the page has the room, down to half that where it is short
    // (on the phone while the council's row stands below it).
    // A figure of the page: an advice balloon keeps clear of it as of the page's texts.
    explicit MoodPicture(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        setProperty("figure", true);
    }
    QSize sizeHint() const override { return QSize(96, 96); }
    QSize minimumSizeHint() const override { return QSize(48, 48); }
    void setMood(const QString& word, const QString& imageName)
    {
        m_word = word;
        m_image = BundleImages::imageNamed(imageName);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A square in the middle of what the layout gives.
        const double side = std::min(width(), height());
        const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
        if (!m_image.isNull()) {
            p.drawImage(square, m_image);
            return;
        }
        int rank = 5;
        for (int i = 0; i < int(std::size(kMoodOrder)); ++i)
            if (m_word == QLatin1String(kMoodOrder[i])) rank = i;
        // -1 (grim) to 1 (jubilant).
        const double cheer = 1.0 - rank / 5.0;
        const QRectF face = square.adjusted(side / 16, side / 16, -side / 16, -side / 16);
        QColor fill = cheer >= 0 ? QColor(0xD9, 0xA4, 0x41) : QColor(0x8C, 0x7A, 0x66);
        p.setBrush(fill);
        p.setPen(QPen(QColor(0x4A, 0x30, 0x18), 3));
        p.drawEllipse(face);
        const QPointF c = face.center();
        const double r = face.width() / 2;
        p.setBrush(QColor(0x3A, 0x24, 0x10));
        p.drawEllipse(QPointF(c.x() - r * 0.35, c.y() - r * 0.2), r * 0.08, r * 0.1);
        p.drawEllipse(QPointF(c.x() + r * 0.35, c.y() - r * 0.2), r * 0.08, r * 0.1);
        p.setBrush(Qt::NoBrush);
        QPainterPath mouth;
        const double y = c.y() + r * 0.35;
        mouth.moveTo(c.x() - r * 0.4, y);
        mouth.quadTo(QPointF(c.x(), y + cheer * r * 0.4), QPointF(c.x() + r * 0.4, y));
        p.drawPath(mouth);
    }

private:
    QString m_word;
    QImage m_image;
};

StandardLabel* makeLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* label = new StandardLabel(parent);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::inkColor());
    return label;
}

StandardLabel* makeCaption(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new CaptionLabel(parent);
    label->setText(text);
    label->setAlignment(alignment);
    label->setTextColor(ManagementController::fadedInkColor());
    return label;
}

// How far the page's left edge must move right to stand clear of the HUD's advice face, in the
// screen `screen` whose page begins at `pageLeft`: the face stands above the HUD's strip at the
// screen's left, at the safe area's edge and the left gap at the furthest. Only the small
// layout puts it beside the page.
int adviceFaceShift(const QWidget* screen, double pageLeft)
{
    if (!GameUI::smallLayout()) return 0;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(screen)) return 0;
    const QWidget* face = shell->guidance()->adviceButton();
    if (!face) return 0;
    const double furthest =
        std::max(GameUI::safeAreaInsets().left() + GameUI::constant(QStringLiteral("leftGap")), double(face->x())) + face->width();
    const double faceRight = furthest - screen->mapTo(shell, QPoint(0, 0)).x();
    constexpr double kClearance = 6;
    return std::max(0, int(std::ceil(faceRight + kClearance - pageLeft)));
}

}  // namespace clanscreen

QString ClanScreenAccessibility::healthyText(int healthy, int sick, int wounded, const QString& plural, const QString& singular)
{
    QString text = QStringLiteral("%1 %2").arg(healthy).arg(healthy == 1 ? singular : plural);
    if (sick > 0) text = QStringLiteral("%1, %2 sick").arg(text).arg(sick);
    if (wounded > 0) text = QStringLiteral("%1, %2 wounded").arg(text).arg(wounded);
    return text;
}

void ClanScreenAccessibility::setHealthy(QLabel* label, int healthy, int sick, int wounded, const QString& plural, const QString& singular)
{
    label->setAccessibleName(healthyText(healthy, sick, wounded, plural, singular));
}

ClanScreenController::ClanScreenController(QWidget* parent) : ManagementController(QStringLiteral("ClanScreen"), parent)
{
    setScreenIndex(screen_Clan);
    buildControls();
}

void ClanScreenController::buildControls()
{
    using namespace clanscreen;
    auto* page = new QVBoxLayout(this);
    const double gap = GameUI::constant(QStringLiteral("verticalEstateGap"));
    m_baseMargins = GameUI::bigLayout() ? QMargins(40, 24, 40, 22) : QMargins(32, 16, 32, 6);
    setPageMargins(m_baseMargins);
    page->setSpacing(int(gap > 0 ? gap : 10) / (GameUI::bigLayout() ? 1 : 2));

    m_clanName = makeLabel(this, Qt::AlignHCenter);
    m_clanName->setFont(FontBook::fontWithName(GameUI::titleFontName(), StandardLabel::standardFontSize() * 1.8));
    page->addWidget(m_clanName);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(28);
    page->addLayout(middle);

    // The estates: a row each, the healthy, sick and wounded in columns.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(GameUI::bigLayout() ? 8 : 0);
    grid->addWidget(makeCaption(QStringLiteral("Healthy"), this, Qt::AlignRight | Qt::AlignVCenter), 0, 1);
    m_sickLabel = makeCaption(QStringLiteral("Sick"), this, Qt::AlignRight | Qt::AlignVCenter);
    m_woundedLabel = makeCaption(QStringLiteral("Wounded"), this, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_sickLabel, 0, 2);
    grid->addWidget(m_woundedLabel, 0, 3);
    const struct {
        const char* title;
        QLabel** healthy;
        QLabel** sick;
        QLabel** wounded;
    } rows[] = {{"Commoners", &m_commoners, &m_commonersSick, &m_commonersWounded},
                {"Children", &m_children, nullptr, nullptr},
                {"Warriors", &m_warriors, &m_warriorsSick, &m_warriorsWounded},
                {"Nobles", &m_nobles, &m_noblesSick, &m_noblesWounded}};
    int r = 1;
    for (const auto& row : rows) {
        auto* title = makeLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
        title->setText(QString::fromLatin1(row.title));
        grid->addWidget(title, r, 0);
        *row.healthy = makeLabel(this);
        grid->addWidget(*row.healthy, r, 1);
        if (row.sick) {
            *row.sick = makeLabel(this);
            *row.wounded = makeLabel(this);
            grid->addWidget(*row.sick, r, 2);
            grid->addWidget(*row.wounded, r, 3);
        }
        ++r;
    }
    m_totalHealthy = makeLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    m_totalSick = makeLabel(this);
    m_totalWounded = makeLabel(this);
    auto* totalCaption = makeCaption(QStringLiteral("Total"), this);
    grid->addWidget(totalCaption, r, 0);
    grid->addWidget(m_totalHealthy, r, 1);
    grid->addWidget(m_totalSick, r, 2);
    grid->addWidget(m_totalWounded, r, 3);
    grid->setColumnStretch(4, 1);
    // A row keeps the height of its words where the page is short (on the phone while the
    // council's row stands below it): the mood's picture and the gaps give way, never a line.
    // The estates and the total keep one height, the tallest any of them asks for, so that they
    // stand evenly apart (an empty count, none sick, asks for more than a line's height: the rows
    // that have such counts stood further apart than Children's); the height the page has to spare
    // goes below the table, not between its rows.
    const auto wordsHeight = [grid](int row) {
        int height = 0;
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget())
                height = std::max(height, QFontMetrics(item->widget()->font()).height());
        return height;
    };
    grid->setRowMinimumHeight(0, wordsHeight(0));
    // (As tall as the rows that show counts in every column were, so that the lines keep air
    // between them on the phone, whose table keeps no spacing of its own.)
    int rowHeight = 0;
    for (int row = 1; row <= r; ++row) {
        rowHeight = std::max(rowHeight, wordsHeight(row));
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget())
                rowHeight = std::max(rowHeight, item->widget()->sizeHint().height());
    }
    for (int row = 1; row <= r; ++row) {
        grid->setRowMinimumHeight(row, rowHeight);
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget()) {
                QSizePolicy policy = item->widget()->sizePolicy();
                policy.setVerticalPolicy(QSizePolicy::Ignored);
                item->widget()->setSizePolicy(policy);
            }
    }
    auto* table = new QVBoxLayout();
    table->setSpacing(0);
    table->addLayout(grid);
    table->addStretch(1);
    middle->addLayout(table, 3);

    // The mood: its picture above its sentence.
    auto* mood = new QVBoxLayout();
    m_moodPicture = new MoodPicture(this);
    mood->addWidget(m_moodPicture, 0, Qt::AlignHCenter);
    m_moodText = makeLabel(this, Qt::AlignHCenter | Qt::AlignTop);
    m_moodText->setWordWrap(true);
    mood->addWidget(m_moodText);
    mood->addStretch(1);
    middle->addLayout(mood, 2);

    m_familyInfo = makeLabel(this, Qt::AlignLeft | Qt::AlignTop);
    m_familyInfo->setWordWrap(true);
    page->addWidget(m_familyInfo);
    m_ventureInfo = makeLabel(this, Qt::AlignLeft | Qt::AlignTop);
    m_ventureInfo->setWordWrap(true);
    page->addWidget(m_ventureInfo);
    page->addStretch(1);

    auto* buttons = new QHBoxLayout();
    m_buttonRow = buttons;
    buttons->addStretch(1);
    auto* box = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttonBox = box;
    m_reorganizeButton = new PageButton(QStringLiteral("Reorganize"), this);
    m_reorganizeButton->setAccessibleName(QStringLiteral("Reorganize"));
    m_ventureButton = new PageButton(QStringLiteral("Venture"), this);
    m_ventureButton->setAccessibleName(QStringLiteral("Venture"));
    for (StandardButton* button : {m_reorganizeButton, m_ventureButton}) {
        button->setMinimumSize(150, GameUI::bigLayout() ? 40 : 32);
        box->addWidget(button);
    }
    buttons->addLayout(box);
    buttons->addStretch(1);
    page->addLayout(buttons);
    connect(m_reorganizeButton, &QAbstractButton::clicked, this, [this] { showReorganizeDialog(); });
    connect(m_ventureButton, &QAbstractButton::clicked, this, [this] { showVentureDialog(); });
}

void ClanScreenController::setupUI()
{
    ManagementController::setupUI();
    fillLabels();
}

void ClanScreenController::updateUI()
{
    ManagementController::updateUI();
    fillLabels();
}

void ClanScreenController::fillLabels()
{
    using clanscreen::kHealthy;
    using clanscreen::kSick;
    using clanscreen::kWounded;
    using ClanScreenAccessibility::setHealthy;
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    m_clanName->setText(QStringLiteral("%1 Clan").arg(us->name()));
    m_clanName->setAccessibleName(m_clanName->text());

    const struct {
        QLabel* healthy;
        QLabel* sick;
        QLabel* wounded;
        int counts[3];
        const char* plural;
        const char* singular;
    } estates[] = {
        {m_commoners, m_commonersSick, m_commonersWounded,
         {us->commonersWithHealth(kHealthy), us->commonersWithHealth(kSick), us->commonersWithHealth(kWounded)}, "commoners", "commoner"},
        {m_warriors, m_warriorsSick, m_warriorsWounded,
         {us->warriorsWithHealth(kHealthy), us->warriorsWithHealth(kSick), us->warriorsWithHealth(kWounded)}, "warriors", "warrior"},
        {m_nobles, m_noblesSick, m_noblesWounded,
         {us->noblesWithHealth(kHealthy), us->noblesWithHealth(kSick), us->noblesWithHealth(kWounded)}, "nobles", "noble"},
    };
    for (const auto& estate : estates) {
        ClanAccessibility::setToInt32(estate.healthy, estate.counts[0]);
        setHealthy(estate.healthy, estate.counts[0], estate.counts[1], estate.counts[2], QString::fromLatin1(estate.plural),
                   QString::fromLatin1(estate.singular));
        ClanAccessibility::setToInt32IgnoringZero(estate.sick, estate.counts[1]);
        ClanAccessibility::setToInt32IgnoringZero(estate.wounded, estate.counts[2]);
        estate.sick->setAccessibleName(estate.sick->text());
        estate.wounded->setAccessibleName(estate.wounded->text());
    }
    ClanAccessibility::setToInt32(m_children, us->children());
    setHealthy(m_children, us->children(), 0, 0, QStringLiteral("children"), QStringLiteral("child"));

    const int sick = us->sick();
    const int wounded = us->wounded();
    const int healthy = us->population() - sick - wounded;
    ClanAccessibility::setToInt32(m_totalHealthy, healthy);
    m_totalHealthy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalHealthy->setAccessibleName(QStringLiteral("Total population: %1").arg(healthy));
    ClanAccessibility::setToInt32IgnoringZero(m_totalSick, sick);
    m_totalSick->setAccessibleName(QStringLiteral("Total sick: %1").arg(sick));
    ClanAccessibility::setToInt32IgnoringZero(m_totalWounded, wounded);
    m_totalWounded->setAccessibleName(QStringLiteral("Total wounded: %1").arg(wounded));

    const QString mood = us->moodText();
    m_moodText->setText(QStringLiteral("The clan mood is %1.").arg(mood));
    m_moodText->setAccessibleName(m_moodText->text());
    m_moodImage = moodImageName(mood);
    static_cast<clanscreen::MoodPicture*>(m_moodPicture)->setMood(moodPictureWord(mood), m_moodImage);
    m_moodPicture->setAccessibleName(m_moodText->text());
    m_familyInfo->setText(us->ringText());
    m_familyInfo->setAccessibleName(m_familyInfo->text());
    // Without news of the circle its line takes no room (nor the gap above it).
    m_familyInfo->setVisible(!m_familyInfo->text().isEmpty());
    m_ventureInfo->setText(us->ventureText());
    m_ventureInfo->setAccessibleName(m_ventureInfo->text());
}

QString ClanScreenController::moodPictureWord(const QString& mood)
{
    if (mood == QLatin1String("spirited")) return QStringLiteral("jubilant");
    if (mood == QLatin1String("proud")) return QStringLiteral("splendid");
    if (mood == QLatin1String("lighthearted")) return QStringLiteral("happy");
    return mood;
}

QString ClanScreenController::moodImageName(const QString& mood)
{
    QString word = moodPictureWord(mood);
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return QStringLiteral("Mood%1_").arg(word);
}

QWidget* ClanScreenController::firstAccessibleElement() const { return m_clanName; }

QHash<QString, QWidget*> ClanScreenController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Reorganize"), m_reorganizeButton}, {QStringLiteral("Venture"), m_ventureButton}};
}

QRectF ClanScreenController::rectForElement(const QString& name) const
{
    const QWidget* button = name == QLatin1String("Reorganize") ? m_reorganizeButton : name == QLatin1String("Venture") ? m_ventureButton : nullptr;
    if (!button) return ManagementController::rectForElement(name);
    return QRectF(button->mapTo(button->window(), QPoint(0, 0)), button->size()).translated(0, -10);
}

void ClanScreenController::showReorganizeDialog()
{
    PlaySoundEffect(QStringLiteral("ReorganizeUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Reorganize);
}

void ClanScreenController::showVentureDialog()
{
    PlaySoundEffect(QStringLiteral("VentureUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Venture);
    checkForAdvanceFromElement(QStringLiteral("Venture"), QString());
}

QRectF ClanScreenController::pageArea() const { return pageRect().adjusted(m_adviceFaceShift, 0, 0, 0); }

void ClanScreenController::keepPageClearOfAdviceFace()
{
    const int shift = clanscreen::adviceFaceShift(this, pageRect().left());
    if (shift == m_adviceFaceShift && layout()
        && layout()->contentsMargins().left() == m_baseMargins.left() + shift + int(std::ceil(hudCorners().left())))
        return;
    m_adviceFaceShift = shift;
    setPageMargins(m_baseMargins + QMargins(shift, 0, 0, 0));
    update();
}

void ClanScreenController::keepButtonsBesideTheCouncil()
{
    // On the big layouts the council's row stands on the strip right below the page's foot, where
    // the buttons stand. A seat with a button above it leaves its remark no way to point down at
    // its face, so the buttons keep beside the row's seats: side by side in the room the row leaves
    // at its side, or one above the other where that room is narrower. Where neither fits they
    // keep their middle where the whole page's is (the HUD's "?" takes its room from the page's
    // right edge, at the page's top).
    if (!m_buttonRow || !m_buttonBox || !GameUI::bigLayout() || !layout()) return;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    QWidget* council = shell && shell->isAncestorOf(this) ? shell->guidance()->advisors() : nullptr;
    if (council != m_watchedCouncil) {
        if (m_watchedCouncil) m_watchedCouncil->removeEventFilter(this);
        m_watchedCouncil = council;
        if (council) council->installEventFilter(this);
    }
    QMargins margins(int(std::ceil(hudCorners().right())), 0, 0, 0);
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    if (council && council->isVisible() && council->window() == window()) {
        const QRect row(mapFrom(window(), council->mapTo(window(), QPoint(0, 0))), council->size());
        const QRect inner = rect().marginsRemoved(layout()->contentsMargins());
        const int gap = std::max(0, layout()->spacing());
        int wide = gap;
        int narrow = 0;
        for (const StandardButton* button : {m_reorganizeButton, m_ventureButton}) {
            const int width = button->sizeHint().expandedTo(button->minimumSize()).width();
            wide += width;
            narrow = std::max(narrow, width);
        }
        const int from = row.right() + 1 + gap;
        const int beside = inner.right() + 1 - from;
        if (row.left() <= inner.right() && row.right() >= inner.left() && beside >= narrow) {
            margins = QMargins(from - inner.left(), 0, 0, 0);
            if (beside < wide) direction = QBoxLayout::TopToBottom;
        }
    }
    if (m_buttonBox->direction() != direction) m_buttonBox->setDirection(direction);
    if (m_buttonRow->contentsMargins() != margins) m_buttonRow->setContentsMargins(margins);
}

bool ClanScreenController::eventFilter(QObject* watched, QEvent* event)
{
    // The council's row moved, took another size, came or went: the buttons follow.
    if (watched == m_watchedCouncil && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: keepButtonsBesideTheCouncil(); break;
        default: break;
        }
    }
    return ManagementController::eventFilter(watched, event);
}

void ClanScreenController::resizeEvent(QResizeEvent* event)
{
    ManagementController::resizeEvent(event);
    keepPageClearOfAdviceFace();
    keepButtonsBesideTheCouncil();
}

void ClanScreenController::showEvent(QShowEvent* event)
{
    ManagementController::showEvent(event);
    keepPageClearOfAdviceFace();
    keepButtonsBesideTheCouncil();
}

void ClanScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageArea());
}
