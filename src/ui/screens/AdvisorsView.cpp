// The advisors row: seats, faces, remarks and details, growing and shrinking on the small layout.
#include "ui/screens/AdvisorsView.h"

#include "game/Game.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSLValue.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/tutorial/TutorialView.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace advisorsview {

constexpr char kResetNotification[] = "AdviceView:Reset";

// The bone frame behind a seat's face: the bundle's bone image when there is one, else a
// painted bone-coloured frame.
class SeatBone : public QWidget {
public:
    SeatBone(int seat, QWidget* parent) : QWidget(parent), m_image(BundleImages::imageNamed(AdvisorsView::backgroundNameForPosition(seat)))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            p.drawImage(rect(), m_image);
            return;
        }
        const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath path;
        path.addRoundedRect(frame, frame.width() * 0.18, frame.width() * 0.18);
        QLinearGradient bone(frame.topLeft(), frame.bottomLeft());
        bone.setColorAt(0, QColor(0xF1, 0xE7, 0xCF));
        bone.setColorAt(1, QColor(0xC9, 0xB6, 0x8E));
        p.fillPath(path, bone);
        p.setPen(QPen(QColor(0x5A, 0x42, 0x28), 2));
        p.drawPath(path);
    }

private:
    QImage m_image;
};

// The ring round the speaker's seat, in the remark balloon's colours (its border, lined with its
// ground), where the remark stands too far from the face for a pointer: with the name set on the
// balloon's ground, the player still sees whose remark it is. It follows the bone's rounded
// outline and stays off the face inside it.
class SpeakerMark : public QWidget {
public:
    explicit SpeakerMark(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("speakerMark"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Wider than the bone's own edge, so that it reads as a ring and not as the frame.
        const QRectF frame = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath path;
        path.addRoundedRect(frame, frame.width() * 0.18, frame.width() * 0.18);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(GameUI::adviceBorderColor(), 4));
        p.drawPath(path);
        const QRectF inner = frame.adjusted(3, 3, -3, -3);
        QPainterPath ground;
        ground.addRoundedRect(inner, inner.width() * 0.16, inner.width() * 0.16);
        p.setPen(QPen(GameUI::adviceBackgroundColor(), 2));
        p.drawPath(ground);
    }
};

// A seat's name on its dark plate, or, for the speaker of a remark that stands away from the face,
// on the remark balloon's own ground.
QString nameStyle(bool speaking)
{
    return QStringLiteral("color: %1; background: %2; border-radius: 4px;")
        .arg(GameUI::adviceNameColor().name(), speaking ? GameUI::adviceBackgroundColor().name() : QStringLiteral("rgba(0,0,0,110)"));
}

// The chief's crown over seat 1: the bundle's image, else a painted gold crown.
class ChiefCrown : public QWidget {
public:
    explicit ChiefCrown(QWidget* parent) : QWidget(parent), m_image(BundleImages::imageNamed(QStringLiteral("ClnRngCrown_")))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("chiefBadge"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            p.drawImage(rect(), m_image);
            return;
        }
        const double w = width(), h = height();
        QPainterPath crown;
        crown.moveTo(w * 0.2, h * 0.9);
        crown.lineTo(w * 0.15, h * 0.25);
        crown.lineTo(w * 0.35, h * 0.55);
        crown.lineTo(w * 0.5, h * 0.1);
        crown.lineTo(w * 0.65, h * 0.55);
        crown.lineTo(w * 0.85, h * 0.25);
        crown.lineTo(w * 0.8, h * 0.9);
        crown.closeSubpath();
        p.fillPath(crown, QColor(0xD9, 0xA8, 0x3A));
        p.setPen(QPen(QColor(0x5A, 0x3A, 0x10), 1.5));
        p.drawPath(crown);
    }

private:
    QImage m_image;
};

// A person variable's index (a person or a number), 0 for none.
int personIndexOfVariable(const QString& name)
{
    const OSLValuePtr value = Game::sharedGameExists() ? Game::variable(name) : nullptr;
    if (!value || value->isZero()) return 0;
    if (value->isPerson()) return value->personIndex();
    return value->integer();
}

bool personListHolds(const QString& name, int index)
{
    if (!Game::sharedGameExists() || index <= 0) return false;
    const OSLValuePtr value = Game::variable(name);
    if (!value || !value->isPerson()) return false;
    const QList<int32_t> people = value->isList() ? value->list() : QList<int32_t>{value->personIndex()};
    return people.contains(index);
}

// The one font the row's names share, so that they read alike: small capitals, made a little
// smaller until every name fits its label; else the names in their own letters, which take less
// room, made smaller down to four tenths (never below eight points).
QFont measureNamesFont(const QList<QLabel*>& labels)
{
    QFont font = GameUI::adviceNameFont();
    font.setCapitalization(QFont::SmallCaps);
    const double full = font.pointSizeF();
    const auto fits = [&labels, &font] {
        const QFontMetrics metrics(font);
        for (const QLabel* label : labels) {
            const QString name = label->property("fullName").toString();
            // Measured as the label is then shortened (fitRow): a whole-point width rounds a name
            // a fraction of a point too wide down to one that fits, and it ends in an ellipsis.
            if (label->width() > 4 && !name.isEmpty() && metrics.elidedText(name, Qt::ElideRight, label->width() - 4) != name)
                return false;
            // A name taller than its label loses the tops and tails of its letters.
            if (label->height() > 4 && !name.isEmpty() && metrics.height() > label->height()) return false;
        }
        return true;
    };
    const auto shrink = [&](double floor) {
        while (!fits() && font.pointSizeF() - 0.5 >= floor) font.setPointSizeF(font.pointSizeF() - 0.5);
    };
    shrink(full * 0.8);
    if (!fits()) {
        font.setCapitalization(QFont::MixedCase);
        font.setPointSizeF(full);
        shrink(std::max(8.0, full * 0.4));
    }
    return font;
}

// A row as fitted: the font its names share and the text each label shows.
struct FittedRow {
    QFont font;
    QStringList texts;
};

// The rows fitted so far, by the name font and each shown seat's room and name: the row shows the
// same names turn after turn, and measuring every name at each size step is the costly part.
// Emptied when it holds many times more rows than a game shows.
QHash<QString, FittedRow>& fittedRows()
{
    static QHash<QString, FittedRow> fitted;
    return fitted;
}

FittedRow fitRow(const QList<QLabel*>& labels)
{
    QString key = GameUI::adviceNameFont().key();
    for (const QLabel* label : labels)
        key += QChar(0x1f) + QString::number(label->width()) + QChar(0x1e) + label->property("fullName").toString();
    QHash<QString, FittedRow>& fitted = fittedRows();
    if (const auto found = fitted.constFind(key); found != fitted.constEnd()) return *found;
    // A name still too long for the row's font ends in an ellipsis.
    FittedRow row{measureNamesFont(labels), {}};
    const QFontMetrics metrics(row.font);
    for (const QLabel* label : labels) {
        const QString name = label->property("fullName").toString();
        const int room = label->width() - 4;
        row.texts.append(room > 0 ? metrics.elidedText(name, Qt::ElideRight, room) : name);
    }
    if (fitted.size() >= 1024) fitted.clear();
    fitted.insert(key, row);
    return row;
}

// A seat's name in the row's font under its face; the whole name stays the label's accessible
// name. A label already showing it is left as it is.
void showName(QLabel* label, const QFont& font, const QString& text)
{
    const QString name = label->property("fullName").toString();
    if (label->font() != font) label->setFont(font);
    if (label->text() != text) label->setText(text);
    if (label->accessibleName() != name) label->setAccessibleName(name);
}

}  // namespace advisorsview

AdvisorsView::AdvisorsView(int count, Delegate delegate, QWidget* parent) : HitTransparentView(parent), m_delegate(std::move(delegate))
{
    using namespace advisorsview;
    setObjectName(QStringLiteral("advisors"));
    m_advisorCount = std::clamp(count, 1, kSeats);
    m_isQuest = m_advisorCount <= 6;
    const bool small = GameUI::smallLayout();
    for (int seat = 1; seat <= m_advisorCount; ++seat) {
        auto* container = new QWidget(this);
        container->setObjectName(QStringLiteral("seat%1").arg(seat));
        // A tip card keeps off the whole seat, its bone round the face included.
        container->setProperty(kCardsKeepClearProperty, true);
        new SeatBone(seat, container);
        // Above the bone, under the face, its name and the crown.
        m_marks[seat - 1] = new SpeakerMark(container);
        auto* button = new LeaderButton(container);
        button->setProperty("tag", seat);
        button->setObjectName(QStringLiteral("advisor%1").arg(seat));
        connect(button, &QAbstractButton::clicked, this, [this, seat] { tappedAdvisor(seat); });
        auto* name = new QLabel(container);
        name->setObjectName(QStringLiteral("name%1").arg(seat));
        name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        name->setTextFormat(Qt::PlainText);
        QFont font = GameUI::adviceNameFont();
        font.setCapitalization(QFont::SmallCaps);
        name->setFont(font);
        name->setStyleSheet(nameStyle(false));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The quest row names nobody under the faces; the small council row only its speaker.
        name->setVisible(!m_isQuest && (!small || seat == 1));
        m_containers[seat - 1] = container;
        m_buttons[seat - 1] = button;
        m_names[seat - 1] = name;
        m_scale[seat - 1] = (small && !m_isQuest && seat != 1) ? 0.7 : 1.0;
        if (seat == 1 && !m_isQuest) m_chiefBadge = new ChiefCrown(container);
    }
    m_advisorHelper = new AdvisorHelper(this, this);
    m_advisorHelper->setIsQuest(m_isQuest);
    if (!m_isQuest) m_currentPosition = 1;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (GameUI::bigLayout())
        center.addObserver(QString::fromLatin1(kResetNotification), [this](const Notification&) { resetAdvice(); }, nullptr, this);
    center.addObserver(QStringLiteral("Vh:DebugPerson"), [this](const Notification&) { showSpeakerInfoDebug(true); }, nullptr, this);
}

AdvisorsView::~AdvisorsView() { NotificationCenter::defaultCenter().removeObserversOf(this); }

AdvisorsView* AdvisorsView::advisorsWithDelegate(Delegate delegate, QWidget* parent)
{
    auto* row = new AdvisorsView(kSeats, std::move(delegate), parent);
    row->updateFaces();
    return row;
}

AdvisorsView* AdvisorsView::questersWithDelegate(Delegate delegate, QWidget* parent)
{
    auto* row = new AdvisorsView(3, std::move(delegate), parent);
    if (row->expeditionAdvice()) row->m_currentPosition = 1;
    row->updateFaces();
    return row;
}

QSizeF AdvisorsView::fullSeatSize() { return GameUI::bigLayout() ? QSizeF(99, 154) : QSizeF(75, 117); }

QString AdvisorsView::backgroundNameForPosition(int seat)
{
    static const int bones[kSeats] = {1, 2, 3, 4, 2, 4, 3};
    return QStringLiteral("ClnRngBone_0%1_").arg(bones[std::clamp(seat, 1, kSeats) - 1]);
}

bool AdvisorsView::expeditionAdvice() const { return Game::sharedGameExists() && Game::booleanVariable(QStringLiteral("expeditionAdvice")); }

bool AdvisorsView::isMythic() const { return m_isQuest && !expeditionAdvice(); }

bool AdvisorsView::focusNextPrevChild(bool next)
{
    if (m_tabHandler && m_tabHandler(next)) return true;
    return HitTransparentView::focusNextPrevChild(next);
}

LeaderButton* AdvisorsView::buttonAtPosition(int seat) const
{
    return seat >= 1 && seat <= m_advisorCount ? m_buttons[seat - 1].data() : nullptr;
}

QLabel* AdvisorsView::nameAtPosition(int seat) const
{
    return seat >= 1 && seat <= m_advisorCount ? m_names[seat - 1].data() : nullptr;
}

int AdvisorsView::personAtPosition(int seat) const
{
    using namespace advisorsview;
    if (seat < 1 || seat > m_advisorCount || !Game::sharedGameExists()) return -1;
    if (m_isQuest) {
        QList<int> questers;
        for (const char* name : {"quester", "quester2"})
            if (const int index = personIndexOfVariable(QString::fromLatin1(name)); index > 0) questers.append(index);
        return seat <= questers.size() ? questers.at(seat - 1) : -1;
    }
    if (expeditionAdvice()) {
        const int leader = personIndexOfVariable(QStringLiteral("expeditionLeader"));
        return seat == 4 && leader > 0 ? leader : -1;
    }
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->ring(seat) : -1;
}

const Person* AdvisorsView::leaderAtPosition(int seat) const
{
    const int index = personAtPosition(seat);
    const PlayerClan* us = PlayerClan::playerClan();
    return index >= 1 && us ? us->personWithIndex(index) : nullptr;
}

QSizeF AdvisorsView::seatSize(int seat) const
{
    // A seat as high as the row, in the bones' proportion (99 by 154 points).
    const double h = std::max(40, height());
    const double scale = seat >= 1 && seat <= m_advisorCount ? m_scale[seat - 1] : 1.0;
    return QSizeF(h * 99.0 / 154.0 * scale, h * scale);
}

// --- Faces ---------------------------------------------------------------------------------------------

void AdvisorsView::updateFaces()
{
    const bool expedition = expeditionAdvice();
    if (m_chiefBadge) m_chiefBadge->setVisible(!m_isQuest && !expedition);
    int questers = 0;
    for (int seat = 1; seat <= m_advisorCount; ++seat)
        if (personAtPosition(seat) > 0) ++questers;
    for (int seat = 1; seat <= m_advisorCount; ++seat) {
        LeaderButton* button = m_buttons[seat - 1];
        QLabel* name = m_names[seat - 1];
        QWidget* container = m_containers[seat - 1];
        if (m_isQuest) container->setVisible(seat <= questers);
        else container->setVisible(!expedition || seat == 4);
        Person* person = const_cast<Person*>(leaderAtPosition(seat));
        if (!person) {
            button->setImage(QImage(), ControlButton::Normal);
            button->removeDeityRune();
            name->clear();
            name->setProperty("fullName", QString());
            name->setAccessibleName(QString());
            button->setEnabled(false);
            button->setAccessibleName(Game::replacePlaceholdersIn(QStringLiteral("(empty seat on the <.council>)")));
            button->setAccessibleDescription(QString());
            continue;
        }
        // An expedition's people are drawn as at home, not as away.
        const int location = person->location();
        const bool away = (expedition && (location == 14 || location == 16 || location == 23 || location == 24)) || (m_isQuest && location == 14);
        if (away) person->setLocation(0);
        const QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(person->index(), false)
                                                    : UIImageVarnhol::mediumImageForPerson(person->index(), false);
        if (away) person->setLocation(location);
        button->setImage(portrait, ControlButton::Normal);
        button->showDeityRuneForPerson(person);
        name->setProperty("fullName", person->name());
        button->setEnabled(true);
        button->setAccessibleName(accessibleLabelForSeat(seat));
        button->setAccessibleDescription(accessibleHintForSeat(seat));
    }
    if (!m_band.isEmpty()) placeInBand(m_band);
    else layoutSeats();
}

void AdvisorsView::setTextPosition(int position)
{
    m_textPosition = position;
    updateFaces();
}

void AdvisorsView::resizeEvent(QResizeEvent* event)
{
    HitTransparentView::resizeEvent(event);
    layoutSeats();
}

AdvisorsView::RowShape AdvisorsView::rowShape() const
{
    // A full seat is 99 by 154 points.
    constexpr double kSeatShape = 99.0 / 154.0;
    RowShape shape;
    int shown = 0;
    for (int seat = 1; seat <= m_advisorCount; ++seat)
        if (m_containers[seat - 1] && !m_containers[seat - 1]->isHidden()) {
            shape.seats += kSeatShape * m_scale[seat - 1];
            ++shown;
        }
    // A quest row with fewer questers moves towards the middle by the missing seats (unless
    // the text is on the right).
    if (m_isQuest && m_textPosition != 3 && m_textPosition != 1) shape.shift = kSeatShape * std::max(0, 3 - shown);
    return shape;
}

int AdvisorsView::widthAtHeight(int height) const
{
    const RowShape shape = rowShape();
    return int(std::ceil(GameUI::constant(QStringLiteral("adviceGap")) + height * (shape.seats + shape.shift)));
}

void AdvisorsView::placeInBand(const QRect& band)
{
    m_band = band;
    if (band.isEmpty()) return;
    const double gap = GameUI::constant(QStringLiteral("adviceGap"));
    const RowShape shape = rowShape();
    // The seats as high as the band, or lower where the band is too narrow for them at that
    // height (beside a scene's text): they stand on the band's bottom edge all the same.
    double h = band.height();
    const double needed = shape.seats + shape.shift;
    if (widthAtHeight(band.height()) > band.width() && needed > 0) h = std::max(1.0, std::floor((band.width() - gap) / needed));
    const int width = std::max(1, int(std::ceil(h * shape.seats)) + 1);
    // At the right edge when the text is on the left, else at the left edge.
    const int x = m_textPosition == 1 ? band.right() + 1 - int(gap) - width : band.left() + int(gap + h * shape.shift);
    setGeometry(x, band.bottom() + 1 - int(h), width, int(h));
    layoutSeats();
}

void AdvisorsView::layoutSeats()
{
    const double overlap = GameUI::smallLayout() ? 1 : 0;
    double x = 0;
    for (int seat = 1; seat <= m_advisorCount; ++seat) {
        QWidget* container = m_containers[seat - 1];
        if (!container || container->isHidden()) continue;
        const QSizeF size = seatSize(seat);
        container->setGeometry(QRectF(x, height() - size.height(), size.width(), size.height()).toRect());
        const QRect inside = container->rect();
        for (QObject* child : container->children())
            if (auto* bone = dynamic_cast<advisorsview::SeatBone*>(child)) bone->setGeometry(inside);
        if (m_marks[seat - 1]) m_marks[seat - 1]->setGeometry(inside);
        const int inset = std::max(3, int(size.width() * 0.08));
        m_buttons[seat - 1]->setGeometry(inside.adjusted(inset, inset, -inset, -inset - int(size.height() * 0.16)));
        const int nameHeight = std::max(14, int(size.height() * 0.16));
        m_names[seat - 1]->setGeometry(QRect(1, inside.height() - nameHeight - 2, inside.width() - 2, nameHeight));
        if (seat == 1 && m_chiefBadge) {
            const int badge = int(size.width() * 0.4);
            m_chiefBadge->setGeometry((inside.width() - badge) / 2, 0, badge, int(badge * 0.6));
            m_chiefBadge->raise();
        }
        x += size.width() - overlap;
    }
    fitNames();
}

void AdvisorsView::fitNames()
{
    QList<QLabel*> shown;
    for (int seat = 1; seat <= m_advisorCount; ++seat)
        if (m_containers[seat - 1] && !m_containers[seat - 1]->isHidden() && m_names[seat - 1]) shown.append(m_names[seat - 1]);
    const advisorsview::FittedRow row = advisorsview::fitRow(shown);
    for (qsizetype i = 0; i < shown.size(); ++i) advisorsview::showName(shown[i], row.font, row.texts[i]);
}

// --- Remarks ------------------------------------------------------------------------------------------------

void AdvisorsView::postHideDescriptions() const
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    center.post(QString::fromLatin1(kHideDescriptionNotification));
}

bool AdvisorsView::silent(const Person* person) const
{
    if (!person) return true;
    return advisorsview::personListHolds(QStringLiteral("absentAdvisor"), person->index())
           || advisorsview::personListHolds(QStringLiteral("wontAdvise"), person->index());
}

void AdvisorsView::setAdvisor(qint64 seat, const QString& text)
{
    if (seat < 1 || seat > kSeats) return;
    if (expeditionAdvice() && !m_isQuest && seat != 4) {
        if (GameUI::smallLayout()) {
            shrinkButton(int(m_currentPosition));
            growButton(4);
        }
        seat = 4;
    }
    postHideDescriptions();
    if (leaderAtPosition(int(seat))) m_advice = text;
    const double delay = GameUI::smallLayout() && seat != m_currentPosition ? GameUI::standardDuration() : 0;
    m_currentPosition = seat;
    m_seatSilent = text.isNull();
    if (text.isNull()) return;
    if (delay <= 0) {
        showAdviceText();
        return;
    }
    QPointer<AdvisorsView> self(this);
    UIClock::current().runAfter(delay, [self] {
        if (self) self->showAdviceText();
    });
}

void AdvisorsView::showAdviceText()
{
    const qint64 before = m_advisorHelper->showing();
    postHideDescriptions();
    const Person* person = leaderAtPosition(int(m_currentPosition));
    if (person && person->isAvailableOrOnScreen() && !silent(person) && !m_advice.isNull() && !isMythic()) {
        // The balloon points at the top of the seat, above the face and the chief's crown.
        m_advisorHelper->showAdviceForView(m_advice, person, m_containers[size_t(m_currentPosition - 1)].data());
        // Wherever the screen then moves the balloon, the seat is ringed while no pointer leads to it.
        if (DescriptionBox* remark = m_advisorHelper->adviceBox(); remark && remark != m_markedRemark.data()) {
            m_markedRemark = remark;
            connect(remark, &DescriptionBox::pointingChanged, this, &AdvisorsView::updateSpeakerMark);
            connect(remark, &QObject::destroyed, this, &AdvisorsView::updateSpeakerMark);
        }
        updateSpeakerMark();
        return;
    }
    if (before != AdvisorHelper::ShowingInfo) showSpeakerInfoDebug(false);
}

QList<QRect> AdvisorsView::guardedBands() const
{
    // As far above the highest seat as a pointer lying along a line reads as lying on it.
    constexpr int kAbove = 12;
    QList<QRect> seats;
    int top = height();
    for (int seat = 1; seat <= m_advisorCount; ++seat) {
        const QWidget* container = m_containers[size_t(seat - 1)];
        if (!container || container->isHidden()) continue;
        seats << container->geometry();
        top = std::min(top, container->y());
    }
    QList<QRect> bands;
    for (const QRect& seat : std::as_const(seats)) bands << QRect(seat.left(), top - kAbove, seat.width(), seat.top() - (top - kAbove));
    return bands;
}

QWidget* AdvisorsView::speakerMark(int seat) const { return seat >= 1 && seat <= m_advisorCount ? m_marks[size_t(seat - 1)].data() : nullptr; }

void AdvisorsView::updateSpeakerMark()
{
    DescriptionBox* remark = m_advisorHelper ? m_advisorHelper->adviceBox() : nullptr;
    // Marked too where the only pointer that reaches the face reads poorly (along a page's rim).
    const bool unpointed = remark && remark->isVisible() && (!remark->pointsAt() || !remark->pointsClearly());
    for (int seat = 1; seat <= m_advisorCount; ++seat) {
        QWidget* mark = m_marks[size_t(seat - 1)];
        if (!mark) continue;
        const bool show = unpointed && seat == m_currentPosition;
        if (mark->isHidden() == show) mark->setVisible(show);
        if (QLabel* name = m_names[size_t(seat - 1)]; name && name->property("speaking").toBool() != show) {
            name->setProperty("speaking", show);
            name->setStyleSheet(advisorsview::nameStyle(show));
        }
    }
}

void AdvisorsView::showSpeakerInfoDebug(bool debug)
{
    if (m_currentPosition <= 0) return;
    const int seat = int(m_currentPosition);
    // A council member's card stands above the row, clear of the other faces and of the strip
    // below them (beside the face it lay over four others and the season's name), and names its
    // member; a quester's stands beside its face, away from the text.
    const qint64 direction = m_isQuest ? (m_textPosition == 1 ? 1 : 0) : qint64(DescriptionBox::AbovePoint);
    const int what = debug ? 1 : (expeditionAdvice() ? 4 : (m_isQuest ? 0 : AdvisorHelper::kCouncilCard));
    m_advisorHelper->showInfoFor(leaderAtPosition(seat), direction, buttonAtPosition(seat), what);
}

void AdvisorsView::resetAdvice() { m_currentPosition = 0; }

void AdvisorsView::tappedAdvisor(int seat)
{
    VH_ASSERT(seat >= 1 && seat <= kSeats, QStringLiteral("tapped 1..7"));
    const qint64 showing = m_advisorHelper->showing();
    if (isMythic()) {
        if (seat == m_currentPosition && showing == AdvisorHelper::ShowingInfo) {
            postHideDescriptions();
            m_currentPosition = 0;
            return;
        }
        postHideDescriptions();
        m_currentPosition = seat;
        showAdviceText();
        return;
    }
    if (seat != m_currentPosition) {
        postHideDescriptions();
        if (GameUI::smallLayout()) {
            shrinkButton(int(m_currentPosition));
            growButton(seat);
        }
        m_seatSilent = true;
        if (m_delegate) m_delegate(seat);
        // A member the matter at hand gives no remark (a scene without the council's words)
        // answers the tap with the member's card at once: the tap is never met by nothing.
        if (m_currentPosition == seat && m_seatSilent) showSpeakerInfoDebug(false);
        return;
    }
    if (showing == AdvisorHelper::ShowingAdvice) {
        showSpeakerInfoDebug(false);
    } else if (showing == AdvisorHelper::ShowingInfo) {
        postHideDescriptions();
    } else {
        if (m_isQuest && m_delegate) m_delegate(seat);
        showAdviceText();
    }
}

// --- Growing and shrinking (small layout) ------------------------------------------------------------------

void AdvisorsView::growButton(int seat)
{
    if (seat < 1 || seat > m_advisorCount) return;
    m_scale[seat - 1] = 1.0;
    if (!m_isQuest) m_names[seat - 1]->show();
    placeInBand(m_band);
}

void AdvisorsView::shrinkButton(int seat)
{
    if (seat < 1 || seat > m_advisorCount || m_isQuest) return;
    m_scale[seat - 1] = 0.7;
    m_names[seat - 1]->hide();
    placeInBand(m_band);
}

// --- Screen reader --------------------------------------------------------------------------------------------

QList<int> AdvisorsView::accessibilityOrder() const
{
    QList<int> order;
    const int first = m_currentPosition >= 1 ? int(m_currentPosition) : 1;
    for (int i = 0; i < m_advisorCount; ++i) {
        const int seat = (first - 1 + i) % m_advisorCount + 1;
        if (m_isQuest && personAtPosition(seat) <= 0) continue;
        order.append(seat);
    }
    return order;
}

QString AdvisorsView::accessibleLabelForSeat(int seat) const
{
    const Person* person = leaderAtPosition(seat);
    if (!person) return Game::replacePlaceholdersIn(QStringLiteral("(empty seat on the <.council>)"));
    QString title;
    if (person->isKing()) title = person->gender() == 'M' ? QStringLiteral(". King.") : QStringLiteral(". Queen.");
    else if (person->ringPosition() == 1) title = QStringLiteral(". Chief.");
    const Game& game = Game::sharedGame();
    QString worship = QStringLiteral("Shaman");
    if (person->deity() != 502)
        worship = game.validDeity(person->deity()) ? QStringLiteral("worships %1").arg(game.nameOfDeity(person->deity(), false))
                                                   : QStringLiteral("worships no god");
    const QString sex = person->gender() == 'M' ? QStringLiteral("male") : QStringLiteral("female");
    if (seat == m_currentPosition) return QStringLiteral("%1%2 (%3), current advisor (%4)").arg(person->name(), title, worship, sex);
    return QStringLiteral("%1%2 (%3) (%4)").arg(person->name(), title, worship, sex);
}

QString AdvisorsView::accessibleHintForSeat(int seat) const
{
    if (!leaderAtPosition(seat)) return QString();
    return isMythic() ? QStringLiteral("toggles info") : QStringLiteral("toggle between advice and info (above)");
}
