// The strip of leader cards and the cards themselves.
#include "ui/screens/PersonList.h"

#include "ui/screens/CardDetails.h"

#include "game/Game.h"
#include "model/Person.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/toolkit/AttributedString.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FeatheredView.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "utilities/BlockScheduling.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QStandardItemModel>
#include <QTextDocument>
#include <cmath>

namespace personlist {

// Where a card's parts go: the portrait at 4, 2; the name (or, on reorganize cards, the details)
// from 107 down; the rune in the portrait's lower right corner.
constexpr QRect kFaceFrame{4, 2, 78, 102};
constexpr int kTextTop = 107;
constexpr int kRuneSize = 22;
constexpr int kRuneRightInset = 30;
constexpr int kRuneTop = 82;
constexpr int kBadgeInset = 6;
constexpr int kCouncilBelowChief = 13;
// The strip widens a selected card's frame by this much on each side when scrolling it into
// view, and by a further amount in the reorganize dialog.
constexpr int kSelectionMargin = 32;
constexpr int kReorganizeSelectionMargin = 36;
// The family bit of a card's details, which the script variable "showFamily" asks for once.
constexpr qint64 kFamilyDetail = 0x20;
constexpr double kDeferredFillDelay = 0.01;

// A view that shows what lies behind it.
void makeTransparent(QWidget* view)
{
    view->setAutoFillBackground(false);
    QPalette pal = view->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        pal.setColor(role, Qt::transparent);
    view->setPalette(pal);
}

// The details' type: the description's, a little smaller for the card's narrow column.
constexpr double kDetailScale = 0.8;
QFont detailFont()
{
    QFont font = GameUI::descriptionFont();
    font.setPointSizeF(font.pointSizeF() * kDetailScale);
    return font;
}

// The details' document for a card: the styled text's runs (which name their own fonts, the
// description's and its bold) set in the card's smaller type.
std::unique_ptr<QTextDocument> detailDocument(const AttributedString& text)
{
    std::unique_ptr<QTextDocument> document = text.makeDocument(detailFont(), GameUI::labelColor());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            QFont font = format.font();
            font.setPointSizeF(font.pointSizeF() * kDetailScale);
            format.setFont(font);
            QTextCursor cursor(document.get());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    return document;
}

QString councilWord(const char* text) { return Game::replacePlaceholdersIn(QString::fromLatin1(text)); }

// A reorganize card on the phone: two columns wide, a smaller portrait above the name, the family
// and the deity in the first, the skills down the whole of the second (one column under the
// portrait leaves room for the name and the family alone).
constexpr QRect kSmallReorganizeFaceFrame{4, 2, 56, 73};
constexpr int kSmallReorganizeTextTop = 78;
constexpr int kSmallReorganizeColumns = 2;
constexpr int kColumnGap = 4;

}  // namespace personlist

// --- PersonCell ------------------------------------------------------------------------------------

PersonCell::PersonCell(const Person& person, bool defer, PersonList* parent, bool forReorganize)
    : QWidget(parent ? parent->content() : nullptr), m_parent(parent)
{
    // A card of the list: a tip's line runs round it.
    setProperty("card", true);
    m_face = new ImageView(QImage(), this);
    m_face->setGeometry(personlist::kFaceFrame);
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_deityRune = new ImageView(QImage(), this);
    m_deityRune->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_detail = new CardDetails(this);
    QPalette ink = m_detail->palette();
    ink.setColor(QPalette::Text, GameUI::labelColor());
    m_detail->setPalette(ink);
    m_detail->installEventFilter(this);
    m_detailMore = new CardDetailsMore(m_detail, this);
    m_detailMore->installEventFilter(this);
    m_detailMore->hide();
    if (forReorganize && GameUI::smallLayout()) {
        m_skills = new CardDetails(this);
        m_skills->setPalette(ink);
        m_skills->installEventFilter(this);
        m_skillsMore = new CardDetailsMore(m_skills, this);
        m_skillsMore->installEventFilter(this);
        m_skillsMore->hide();
    }

    if (forReorganize) {
        m_ringCheckbox = new CouncilCheckbox(this);
        m_ringCheckbox->setAccessibleName(QStringLiteral("Clan circle"));
        connect(m_ringCheckbox, &Checkbox::valueChanged, this, &PersonCell::ringChecked);
        m_ringCheckbox->installEventFilter(this);
        m_chiefCheckbox = new ChiefCheckbox(this);
        m_chiefCheckbox->setAccessibleName(QStringLiteral("Chief"));
        connect(m_chiefCheckbox, &Checkbox::valueChanged, this, &PersonCell::chiefChecked);
        m_chiefCheckbox->installEventFilter(this);
    } else {
        m_name = new QLabel(this);
        m_name->setTextFormat(Qt::PlainText);
        m_name->setFont(GameUI::listNameFont());
        QPalette pal = m_name->palette();
        pal.setColor(QPalette::WindowText, GameUI::adviceNameColor());
        m_name->setPalette(pal);
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_office = new ImageView(QImage(), this);
        m_office->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_office->hide();
    }
    m_index = person.index();
    if (!defer) setPersonDeferred(person);
    // A card filled at its first drawing shows where its person sits from the start: its
    // checkboxes are what a click or the keys find on it before then.
    else if (forReorganize) adaptToRing();
    layoutParts();
}

const Person* PersonCell::person() const
{
    if (m_parent)
        for (const Person* p : m_parent->leaders())
            if (p && p->index() == m_index) return p;
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->findPerson(m_index) : nullptr;
}

void PersonCell::setPersonDeferred(const Person& person)
{
    m_face->setImage(UIImageVarnhol::imageForPerson(person.index(), false));
    if (m_name) m_name->setText(person.name());

    const qint64 detail = m_parent ? m_parent->levelOfDetail() : 6;
    const StyledText full = person.attributedTextFor(detail);
    const AttributedString text = attributedStringFromStyledText(full);
    // The phone's reorganize card gives the skills a column of their own.
    StyledText source = m_skills ? person.attributedTextFor(detail & ~qint64(Person::card_Skills)) : full;
    StyledText skills = m_skills ? person.attributedTextFor(detail & Person::card_Skills) : StyledText();
    if (!m_initialized || source != m_detailSource || skills != m_skillsSource) {
        m_detail->setContent(*personlist::detailDocument(attributedStringFromStyledText(source)));
        if (m_skills) m_skills->setContent(*personlist::detailDocument(attributedStringFromStyledText(skills)));
        m_detailFit = DetailFit();
        m_skillsFit = DetailFit();
        m_detailSource = std::move(source);
        m_skillsSource = std::move(skills);
    } else {
        m_detail->scrollToTop();
        if (m_skills) m_skills->scrollToTop();
    }
    m_initialized = true;
    layoutParts();

    if (forReorganize()) {
        setAccessibleName(text.string());
        setAccessibleDescription(QStringLiteral("double-tap for statement"));
    } else {
        updateAccessibility();
    }
    // A deity the chapter does not describe has no rune to show.
    const bool described = Game::sharedGameExists() && Game::sharedGame().infoForDeity(person.deity());
    const QString rune = described ? Game::sharedGame().runeForDeity(person.deity()) : QString();
    m_deityRune->setImage(rune.isEmpty() ? QImage() : BundleImages::imageNamed(rune));
    adaptToRing();
}

void PersonCell::setStopsForTab(bool stops)
{
    for (Checkbox* box : {static_cast<Checkbox*>(m_chiefCheckbox), static_cast<Checkbox*>(m_ringCheckbox)})
        if (box && !box->hasFocus()) box->setFocusPolicy(stops ? Qt::TabFocus : Qt::NoFocus);
}

void PersonCell::adaptToRing()
{
    const Person* p = person();
    if (!p) return;
    if (!forReorganize()) {
        const int seat = p->ringPosition();
        if (seat == -1) {
            m_office->hide();
        } else {
            m_office->setImage(BundleImages::imageNamed(seat == 1 ? QStringLiteral("ChiefOffice") : QStringLiteral("RingOffice")));
            m_office->show();
        }
        layoutParts();
        return;
    }
    const int w = m_parent ? m_parent->workingRingIndex(m_index) : -1;
    const bool chiefVacant = m_parent && m_parent->chiefHasVacancy();
    const bool ringVacant = m_parent && m_parent->ringHasVacancy();
    QString value;
    if (w == -1) {
        m_chiefCheckbox->setVisible(p->ineligible() == 0 && p->ineligibleChief() == 0);
        m_chiefCheckbox->setEnabled(chiefVacant);
        m_chiefCheckbox->setSelected(false);
        m_ringCheckbox->setSelected(false);
        m_ringCheckbox->setVisible(p->ineligible() == 0);
        m_ringCheckbox->setEnabled(ringVacant);
        value = personlist::councilWord("not on the <.council>");
    } else {
        m_ringCheckbox->show();
        m_ringCheckbox->setEnabled(true);
        m_ringCheckbox->setSelected(true);
        m_chiefCheckbox->setVisible(p->ineligibleChief() == 0);
        m_chiefCheckbox->setEnabled(chiefVacant || w == 0);
        m_chiefCheckbox->setSelected(w == 0);
        value = w == 0 ? QStringLiteral("chief") : personlist::councilWord("<.council> member");
    }
    setProperty("accessibilityValue", value);
    layoutParts();
}

void PersonCell::chiefChecked()
{
    if (m_parent && m_parent->reorganizeDialog())
        m_parent->reorganizeDialog()->chiefCheckedFor(m_index, m_chiefCheckbox->isSelected());
}

void PersonCell::ringChecked()
{
    if (m_parent && m_parent->reorganizeDialog())
        m_parent->reorganizeDialog()->ringCheckedFor(m_index, m_ringCheckbox->isSelected());
}

void PersonCell::accessibilityIncrement()
{
    if (!forReorganize() || !m_parent || !m_parent->reorganizeDialog()) return;
    PersonListRingEditor* dialog = m_parent->reorganizeDialog();
    if (m_chiefCheckbox->isEnabled()) {
        if (m_ringCheckbox->isSelected()) {
            m_chiefCheckbox->setSelected(true);
            dialog->chiefCheckedFor(m_index, true);
        } else {
            m_ringCheckbox->setSelected(true);
            dialog->ringCheckedFor(m_index, true);
        }
    } else if (m_ringCheckbox->isEnabled() && !m_ringCheckbox->isSelected()) {
        m_ringCheckbox->setSelected(true);
        dialog->ringCheckedFor(m_index, true);
    }
}

void PersonCell::accessibilityDecrement()
{
    if (!forReorganize() || !m_parent || !m_parent->reorganizeDialog()) return;
    PersonListRingEditor* dialog = m_parent->reorganizeDialog();
    if (m_chiefCheckbox->isEnabled()) {
        if (m_chiefCheckbox->isSelected()) {
            m_chiefCheckbox->setSelected(false);
            dialog->chiefCheckedFor(m_index, false);
        } else {
            m_ringCheckbox->setSelected(false);
            dialog->ringCheckedFor(m_index, false);
        }
    } else if (m_ringCheckbox->isEnabled()) {
        m_ringCheckbox->setSelected(false);
        dialog->ringCheckedFor(m_index, false);
    }
}

void PersonCell::updateAccessibility()
{
    if (!m_name) return;
    const Person* p = person();
    QString office;
    if (p && p->ringPosition() == 1) office = QStringLiteral("Chief");
    else if (p && p->ringPosition() != -1) office = personlist::councilWord("<.council> member");
    setAccessibleName(QStringLiteral("%1.\n%2.\n%3.\n%4")
                          .arg(m_name->text(), m_detail->toPlainText(), office,
                               m_selected ? QStringLiteral("chosen leader") : QString()));
}

void PersonCell::setSelected(bool selected)
{
    if (selected == m_selected) return;
    m_selected = selected;
    updateAccessibility();
    update();
}

void PersonCell::layoutParts()
{
    // Until the strip places the card, it is a card's width wide (not a new widget's).
    const int whole = testAttribute(Qt::WA_Resized) && width() > 0 ? width() : int(m_parent ? m_parent->cellWidth() : 86);
    const bool compact = forReorganize() && GameUI::smallLayout();
    // The first column's width: the portrait's, the badges' and the details' below them.
    const int c = m_skills ? (whole - personlist::kColumnGap) / personlist::kSmallReorganizeColumns : whole;
    const QRect face = compact ? personlist::kSmallReorganizeFaceFrame : personlist::kFaceFrame;
    m_face->setGeometry(face);
    // The rune in the portrait's lower right corner.
    m_deityRune->setGeometry(compact ? face.right() + 1 - personlist::kRuneSize : c - personlist::kRuneRightInset,
                             face.bottom() + 1 - personlist::kRuneSize - (personlist::kFaceFrame.bottom() + 1 - personlist::kRuneSize - personlist::kRuneTop),
                             personlist::kRuneSize, personlist::kRuneSize);
    int textTop = compact ? personlist::kSmallReorganizeTextTop : personlist::kTextTop;
    // The words' column under the portrait, inset from the card's sides, where the dividers
    // between the cards stand (the big layout's reorganize card is wider by the insets).
    const int inset = PersonCell::kTextInset;
    const int column = std::max(0, c - 2 * inset);
    if (forReorganize()) {
        const QSize chief = m_chiefCheckbox->sizeHint();
        m_chiefCheckbox->setGeometry(c - chief.width() - personlist::kBadgeInset, 0, chief.width(), chief.height());
        const QSize ring = m_ringCheckbox->sizeHint();
        m_ringCheckbox->setGeometry(c - ring.width() - personlist::kBadgeInset, chief.height() + personlist::kCouncilBelowChief,
                                    ring.width(), ring.height());
    } else {
        const QSize badge = m_office->sizeHint();
        m_office->setGeometry(c - badge.width() - personlist::kBadgeInset, 0, badge.width(), badge.height());
        const int nameHeight = m_name->fontMetrics().height() + 2;
        m_name->setGeometry(inset, personlist::kTextTop, column, nameHeight);
        textTop += nameHeight;
    }
    // Laying the details out is the costly part of a card, and a card adapts on every change of
    // the ring: they are laid out again only when their text or room changed.
    const int available = height() - textTop;
    if (m_detailFit.width != column || m_detailFit.available != available) m_detailFit = fitDetails(m_detail, column, available);
    placeDetails(m_detail, m_detailMore, m_detailFit, inset, textTop);
    if (m_skills) {
        // The first column's inset parts the two columns' words.
        const int left = c;
        const int skillsColumn = std::max(0, whole - left - inset);
        const int top = personlist::kSmallReorganizeFaceFrame.top();
        if (m_skillsFit.width != skillsColumn || m_skillsFit.available != height() - top)
            m_skillsFit = fitDetails(m_skills, skillsColumn, height() - top);
        placeDetails(m_skills, m_skillsMore, m_skillsFit, left, top);
    }
}

PersonCell::DetailFit PersonCell::fitDetails(CardDetails* view, int width, int available)
{
    DetailFit fit{width, available, view->fitHeight(width, available), false};
    // Details that run past the card's foot keep room there for the mark that tells of them.
    if (fit.height < view->contentHeight() && width > 0 && available > 0) {
        fit.more = true;
        fit.height = view->fitHeight(width, std::max(1, available - CardDetailsMore::kGap - CardDetailsMore::kHeight));
    }
    return fit;
}

void PersonCell::placeDetails(CardDetails* view, CardDetailsMore* more, const DetailFit& fit, int left, int top)
{
    view->setGeometry(left, top, fit.width, fit.height);
    more->setGeometry(left, top + fit.height + CardDetailsMore::kGap, fit.width, CardDetailsMore::kHeight);
    more->setVisible(fit.more);
}

bool PersonCell::scrollDetailsByLines(int lines)
{
    bool moved = false;
    for (CardDetails* view : {m_detail, m_skills}) {
        if (!view) continue;
        const int before = view->scrollOffset();
        view->scrollByLines(lines);
        moved = moved || view->scrollOffset() != before;
    }
    return moved;
}

int PersonCell::detailLayouts() const { return m_detail->layouts(); }

void PersonCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void PersonCell::paintEvent(QPaintEvent*)
{
    // A card beyond the screen's width is filled the first time it is drawn.
    if (!m_initialized && !m_fillScheduled) {
        m_fillScheduled = true;
        QPointer<PersonCell> self(this);
        RunBlockAfterDelay([self] {
            if (!self) return;
            if (const Person* p = self->person()) self->setPersonDeferred(*p);
        }, personlist::kDeferredFillDelay);
    }
    const bool ringed = m_parent && FocusRing::shows(m_parent) && m_parent->currentCell() == this;
    if (!m_selected && !ringed) return;
    QPainter p(this);
    if (m_selected) {
        const QImage frame = BundleImages::imageNamed(QStringLiteral("ClanMemberSelect_"));
        if (!frame.isNull()) {
            p.drawImage(QRectF(rect()), frame);
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(GameUI::adviceNameColor(), 3));
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        }
    }
    // The card the keys are on, while the strip has them.
    if (ringed) FocusRing::paint(p, QRectF(rect()), 6);
}

QList<QRect> PersonCell::wordRects() const
{
    QList<QRect> words;
    if (m_name && m_name->isVisibleTo(this) && !m_name->text().trimmed().isEmpty()) {
        const int flags = int(m_name->alignment()) | (m_name->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect text = m_name->fontMetrics().boundingRect(m_name->contentsRect(), flags, m_name->text()) & m_name->contentsRect();
        if (!text.isEmpty()) words.append(text.translated(m_name->mapTo(this, QPoint())));
    }
    for (const CardDetails* view : {m_detail, m_skills})
        if (view && view->isVisibleTo(this))
            for (const QRect& line : view->drawnLineRects()) words.append(line.translated(view->mapTo(this, QPoint())));
    return words;
}

bool PersonCell::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a mark that is off (it takes no touch itself): the strip's keys go to this card
    // (not to the one they were on), and the editor says why the mark does not take.
    const bool mark = watched && (watched == m_chiefCheckbox || watched == m_ringCheckbox);
    if (mark && event->type() == QEvent::MouseButtonPress && !static_cast<QWidget*>(watched)->isEnabled() && m_parent) {
        m_parent->setCurrentCell(this);
        if (PersonListRingEditor* editor = m_parent->reorganizeDialog()) editor->markRefused(m_index, watched == m_chiefCheckbox);
        return true;
    }
    const bool details = watched == m_detail || (m_skills && watched == m_skills);
    if (details && event->type() == QEvent::MouseButtonPress && m_parent) m_parent->setSelectedLeader(m_index);
    // The player turns to the card's further details (by the wheel, or by their mark of more):
    // a balloon told of the card (its person's statement, over the card) goes, as a click
    // elsewhere puts it away.
    const bool more = watched == m_detailMore || (m_skillsMore && watched == m_skillsMore);
    if ((details && event->type() == QEvent::Wheel) || (more && event->type() == QEvent::MouseButtonPress)) GameUI::hideAllDescriptions();
    // A click on the mark takes the strip's keys (as a click on a card does) to this card, not
    // choosing it: Up and Down go on from there.
    if (more && event->type() == QEvent::MouseButtonPress && m_parent) m_parent->setCurrentCell(this);
    return QWidget::eventFilter(watched, event);
}

void PersonCell::mousePressEvent(QMouseEvent* event)
{
    // The card takes the press, so that the release comes back to it wherever the window sends
    // its clicks (the scaling view passes a release only to what took the press).
    if (event->button() == Qt::LeftButton) event->accept();
    else QWidget::mousePressEvent(event);
}

void PersonCell::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_parent && rect().contains(event->position().toPoint())) m_parent->setSelectedLeader(m_index);
}

// --- PersonList ----------------------------------------------------------------------------------

PersonList::PersonList(QWidget* parent) : QWidget(parent)
{
    m_scroller = new LenientScroller(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(false);
    personlist::makeTransparent(m_scroller);
    personlist::makeTransparent(m_scroller->viewport());
    ScrollBarStyle::styleBars(m_scroller);
    m_content = new QWidget;
    personlist::makeTransparent(m_content);
    m_scroller->setWidget(m_content);
    m_scroller->viewport()->installEventFilter(this);
    // The strip takes the keys itself (its arrows choose); its scrolling follows the choice.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PersonList::updateCardStops);
    m_model = new QStandardItemModel(this);
    m_selection = new QItemSelectionModel(m_model, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &PersonList::selectionChanged);
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex& before) {
        for (const QModelIndex& row : {before, now})
            if (PersonCell* cell = row.isValid() ? cellAt(row.row()) : nullptr) cell->update();
    });
    // The strip's ends fade where more cards lie beyond them.
    m_feather = new FeatheredScroll(m_scroller, this);

    const double width = GameUI::constant(QStringLiteral("chooseLeaderCellWidth"));
    if (width > 0) m_cellWidth = width;
    if (GameUI::smallLayout()) {
        m_left /= 2;
        m_right /= 2;
    }
    if (Game::sharedGameExists() && Game::integerVariable(QStringLiteral("showFamily")) != 0) {
        m_levelOfDetail |= personlist::kFamilyDetail;
        Game::setVariableToInteger(QStringLiteral("showFamily"), 0);
    }
}

void PersonList::setReorganizeDialog(PersonListRingEditor* dialog)
{
    m_reorganizeDialog = dialog;
    const double constant = GameUI::constant(QStringLiteral("chooseLeaderCellWidth"));
    const double column = constant > 0 ? constant : 86;
    // The phone's reorganize card is two columns wide; the big layout's is wider by its words'
    // insets, its details in a chooser card's column, every skill in sight.
    if (!dialog) m_cellWidth = column;
    else if (GameUI::smallLayout()) m_cellWidth = column * personlist::kSmallReorganizeColumns + personlist::kColumnGap;
    else m_cellWidth = column + 2 * PersonCell::kTextInset;
}

QAbstractScrollArea* PersonList::scroller() const { return m_scroller; }

int PersonList::cardHeight() const
{
    const int height = scroller()->viewport()->height();
    // The scroll bar shows (right below the viewport) while the cards run past the strip's width:
    // the cards' words end a little above it.
    const bool bar = m_content && m_content->width() > scroller()->viewport()->width() &&
                     m_scroller->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return std::max(1, height - (bar ? PersonList::kScrollBarRoom : 0));
}

PersonList::~PersonList() = default;

void PersonList::setLeaders(const QList<Person*>& leaders)
{
    if (!m_built) {
        m_leaders = leaders;
        m_built = true;
        createChildViews();
        return;
    }
    // The same people in a new order: the cards that moved slide to their new places.
    const int height = cardHeight();
    for (int i = 0; i < leaders.size(); ++i) {
        if (i < m_leaders.size() && m_leaders[i] == leaders[i]) continue;
        PersonCell* cell = leaders[i] ? cellForPersonIndex(leaders[i]->index()) : nullptr;
        if (!cell) continue;
        const QRect target(int(m_left + (m_cellWidth + m_dividerWidth) * i), cell->y(), int(m_cellWidth), height);
        auto* slide = new QPropertyAnimation(cell, "geometry", cell);
        slide->setDuration(std::max(0, int(std::lround(GameUI::standardDuration() * 1000))));
        slide->setStartValue(cell->geometry());
        slide->setEndValue(target);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_leaders = leaders;
    QList<QPointer<PersonCell>> ordered;
    for (Person* person : leaders)
        if (PersonCell* cell = person ? cellForPersonIndex(person->index()) : nullptr) ordered.append(cell);
    m_cells = ordered;
    fillModel();
}

void PersonList::setLeadersAsNew(const QList<Person*>& leaders)
{
    if (!m_built) {
        setLeaders(leaders);
        return;
    }
    // A new strip takes the family detail the script asked for once.
    if (Game::sharedGameExists() && Game::integerVariable(QStringLiteral("showFamily")) != 0) {
        m_levelOfDetail |= personlist::kFamilyDetail;
        Game::setVariableToInteger(QStringLiteral("showFamily"), 0);
    }
    m_selectedLeader = -1;
    m_scrollToSelected = false;
    m_followingStrip = true;
    m_selection->clear();
    m_followingStrip = false;
    m_leaders = leaders;

    // The cards in the order and places createChildViews gives them, those of people still
    // listed taken over (filled again, or left to their first drawing as a card out of sight is).
    QList<QPointer<PersonCell>> old = m_cells;
    m_cells.clear();
    const double screenWidth = GameUI::screenWidth();
    const int height = cardHeight();
    double x = double(m_left);
    qsizetype dividers = 0;
    for (int i = 0; i < m_leaders.size(); ++i) {
        if (const Person* person = m_leaders[i]) {
            PersonCell* cell = nullptr;
            for (qsizetype k = 0; k < old.size() && !cell; ++k) {
                if (!old[k] || old[k]->index() != person->index()) continue;
                cell = old[k];
                old.removeAt(k);
            }
            if (cell) {
                // A slide to an earlier order still under way stops where the card belongs now.
                for (QPropertyAnimation* slide : cell->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) slide->stop();
                cell->setSelected(false);
                cell->setGeometry(int(x), 0, int(m_cellWidth), height);
                if (cell->initialized() || x < screenWidth) cell->setPersonDeferred(*person);
                m_cells.append(cell);
            } else {
                createChildView(i, int(x), !(x < screenWidth));
            }
        }
        x += m_cellWidth;
        if (i + 1 < m_leaders.size()) {
            QWidget* divider = nullptr;
            if (dividers < m_dividers.size()) {
                divider = m_dividers[dividers];
            } else {
                divider = new ImageView(BundleImages::imageNamed(QStringLiteral("VerticalLine_")), m_content);
                divider->setAttribute(Qt::WA_TransparentForMouseEvents);
                divider->show();
                m_dividers.append(divider);
            }
            const int w = std::max(1, divider->sizeHint().width());
            divider->setGeometry(int(x), 0, w, height);
            if (dividers == 0) m_dividerWidth = w;
            ++dividers;
            x += m_dividerWidth;
        }
    }
    for (const QPointer<PersonCell>& gone : std::as_const(old)) delete gone.data();
    while (m_dividers.size() > dividers) delete m_dividers.takeLast();
    m_content->resize(int(std::ceil(x + double(m_right))), height);
    fillModel();
    layoutStrip();
}

void PersonList::fillModel()
{
    m_followingStrip = true;
    const QModelIndex current = m_selection->currentIndex();
    const int currentPerson = current.isValid() ? current.data(Qt::UserRole).toInt() : -1;
    m_selection->clear();
    m_model->setRowCount(int(m_cells.size()));
    m_model->setColumnCount(1);
    for (int row = 0; row < m_cells.size(); ++row) {
        const int index = m_cells[row] ? m_cells[row]->index() : -1;
        const Person* person = nullptr;
        for (const Person* p : m_leaders)
            if (p && p->index() == index) person = p;
        m_model->setData(m_model->index(row, 0), person ? person->name() : QString(), Qt::DisplayRole);
        m_model->setData(m_model->index(row, 0), index, Qt::UserRole);
    }
    if (const int row = rowOf(currentPerson); row >= 0) m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    if (const int row = rowOf(m_selectedLeader); row >= 0)
        m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect);
    m_followingStrip = false;
}

int PersonList::rowOf(int personIndex) const
{
    if (personIndex < 0) return -1;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->index(row, 0).data(Qt::UserRole).toInt() == personIndex) return row;
    return -1;
}

PersonCell* PersonList::currentCell() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? cellAt(current.row()) : nullptr;
}

void PersonList::setCurrentCell(PersonCell* cell)
{
    const int row = cell ? rowOf(cell->index()) : -1;
    if (row >= 0) m_selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void PersonList::selectionChanged()
{
    if (m_followingStrip) return;
    const QModelIndexList rows = m_selection->selectedRows();
    applyChoice(rows.isEmpty() ? -1 : rows.first().data(Qt::UserRole).toInt());
}

void PersonList::keyPressEvent(QKeyEvent* event)
{
    const int rows = m_model->rowCount();
    const QModelIndex current = m_selection->currentIndex();
    int row = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        row = current.isValid() ? std::max(0, current.row() - 1) : 0;
        break;
    case Qt::Key_Right:
        row = current.isValid() ? std::min(rows - 1, current.row() + 1) : 0;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = rows - 1;
        break;
    case Qt::Key_Space:
        row = current.isValid() ? current.row() : 0;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The current card's details a line further (Down) or back (Up): what lies below its
        // foot comes into view. At an end the key goes on as the strip does not use it.
        if (PersonCell* cell = currentCell(); cell && cell->scrollDetailsByLines(event->key() == Qt::Key_Down ? 1 : -1)) {
            // The balloon told of the card (over it) goes, as the wheel over the details puts it away.
            GameUI::hideAllDescriptions();
            event->accept();
            return;
        }
        return QWidget::keyPressEvent(event);
    default:
        return QWidget::keyPressEvent(event);
    }
    if (rows == 0 || row < 0) return QWidget::keyPressEvent(event);
    const QModelIndex target = m_model->index(row, 0);
    // The card the keys land on is the choice, as a click on it would be.
    if (m_selection->isSelected(target)) m_selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    event->accept();
}

void PersonList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The keys land on the chosen card, else on the first.
    if (!m_selection->currentIndex().isValid() && m_model->rowCount() > 0) {
        const QModelIndexList chosen = m_selection->selectedRows();
        m_selection->setCurrentIndex(chosen.isEmpty() ? m_model->index(0, 0) : chosen.first(), QItemSelectionModel::NoUpdate);
    }
    if (PersonCell* cell = currentCell()) {
        static_cast<QScrollArea*>(scroller())->ensureWidgetVisible(cell, 0, 0);
        cell->update();
    }
}

void PersonList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (PersonCell* cell = currentCell()) cell->update();
}

void PersonList::createChildViews()
{
    const double screenWidth = GameUI::screenWidth();
    const int height = cardHeight();
    double x = double(m_left);
    bool seeking = m_selectedLeader > 0;
    PersonCell* selected = nullptr;
    for (int i = 0; i < m_leaders.size(); ++i) {
        PersonCell* made = createChildView(i, int(x), !(x < screenWidth || seeking));
        if (made && made->index() == m_selectedLeader && m_selectedLeader > 0) {
            selected = made;
            seeking = false;
        }
        x += m_cellWidth;
        if (i + 1 < m_leaders.size()) {
            auto* divider = new ImageView(BundleImages::imageNamed(QStringLiteral("VerticalLine_")), m_content);
            const int w = std::max(1, divider->sizeHint().width());
            divider->setGeometry(int(x), 0, w, height);
            divider->setAttribute(Qt::WA_TransparentForMouseEvents);
            divider->show();
            if (m_dividers.isEmpty()) m_dividerWidth = w;
            m_dividers.append(divider);
            x += m_dividerWidth;
        }
    }
    m_content->resize(int(std::ceil(x + double(m_right))), height);
    // The strip's width is known now: whether its scroll bar shows, and so the cards' height.
    if (const int laidOut = cardHeight(); laidOut != height) {
        for (const QPointer<PersonCell>& cell : m_cells)
            if (cell) cell->setGeometry(cell->x(), cell->y(), cell->width(), laidOut);
        for (QWidget* divider : m_dividers) divider->setGeometry(divider->x(), divider->y(), divider->width(), laidOut);
        m_content->resize(m_content->width(), laidOut);
    }
    fillModel();
    // The strip may not have its width yet: it scrolls to the card again once it is shown.
    m_scrollToSelected = selected != nullptr;
    if (selected) static_cast<QScrollArea*>(scroller())->ensureWidgetVisible(selected, 0, 0);
}

PersonCell* PersonList::createChildView(int position, int x, bool defer)
{
    if (position >= m_leaders.size() || !m_leaders[position]) return nullptr;
    auto* cell = new PersonCell(*m_leaders[position], defer, this, m_reorganizeDialog != nullptr);
    cell->setSelected(cell->index() == m_selectedLeader);
    cell->setGeometry(x, 0, int(m_cellWidth), cardHeight());
    cell->show();
    m_cells.append(cell);
    return cell;
}

void PersonList::updateCardStops()
{
    // A card out of the strip's view offers Tab no stop: its checkboxes would take the keys where
    // nobody sees them. The strip's own keys (its arrows) bring it into view.
    const QRect shown(m_scroller->horizontalScrollBar()->value(), 0, m_scroller->viewport()->width(), m_content->height());
    for (const QPointer<PersonCell>& cell : m_cells)
        if (cell) cell->setStopsForTab(shown.intersects(cell->geometry()));
}

void PersonList::layoutStrip()
{
    updateCardStops();
    // The cards and dividers take the strip's height (those made before the strip was laid out
    // too), less the room above its scroll bar while that shows.
    const int height = cardHeight();
    for (const QPointer<PersonCell>& cell : m_cells)
        if (cell && cell->height() != height) cell->setGeometry(cell->x(), cell->y(), cell->width(), height);
    for (QWidget* divider : m_dividers)
        if (divider->height() != height) divider->setGeometry(divider->x(), divider->y(), divider->width(), height);
    m_content->resize(m_content->width(), height);
    // The scroll bar comes or goes now with the strip's new size, not a turn of the event loop
    // later (as a scroll area decides by itself): the strip, and the snapshot its fading ends are
    // drawn from, take their final height at once.
    if (!m_settlingBar && m_scroller->isVisible()) {
        m_settlingBar = true;
        m_scroller->setHorizontalScrollBarPolicy(m_scroller->horizontalScrollBarPolicy());
        m_settlingBar = false;
    }
    // Feathered once the layout is over: the fade's picture is a view of its own, not to be made
    // while the strip's views are being shown or laid out.
    QPointer<FeatheredScroll> feather(m_feather);
    QPointer<QAbstractScrollArea> scroller(m_scroller);
    DispatchMain([feather, scroller] {
        if (feather && scroller) feather->feather(scroller);
    });
}

void PersonList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_scrollToSelected) return;
    m_scrollToSelected = false;
    if (PersonCell* cell = selectedCell()) static_cast<QScrollArea*>(scroller())->ensureWidgetVisible(cell, 0, 0);
}

void PersonList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_feather->setGeometry(rect());
    layoutStrip();
}

bool PersonList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroller->viewport() && event->type() == QEvent::Resize) layoutStrip();
    return QWidget::eventFilter(watched, event);
}

PersonCell* PersonList::cellForPersonIndex(int index) const
{
    for (const QPointer<PersonCell>& cell : m_cells)
        if (cell && cell->index() == index) return cell;
    return nullptr;
}

PersonCell* PersonList::cellAt(int position) const
{
    return position >= 0 && position < m_cells.size() ? m_cells[position].data() : nullptr;
}

PersonCell* PersonList::selectedCell() const { return m_selectedLeader >= 1 ? cellForPersonIndex(m_selectedLeader) : nullptr; }

QRect PersonList::selectedFrame() const
{
    PersonCell* cell = selectedCell();
    return cell ? QRect(cell->mapTo(this, QPoint(0, 0)), cell->size()) : QRect();
}

void PersonList::setSelectedLeader(int index)
{
    const int row = rowOf(index);
    const QModelIndex target = row >= 0 ? m_model->index(row, 0) : QModelIndex();
    if (target.isValid() && !m_selection->isSelected(target)) {
        // Through the selection, as the keys choose.
        m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // The choice again, or a person without a card (nobody): told all the same.
    m_followingStrip = true;
    if (target.isValid()) m_selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else m_selection->clearSelection();
    m_followingStrip = false;
    applyChoice(index);
}

void PersonList::applyChoice(int index)
{
    if (index != m_selectedLeader) GameUI::hideAllDescriptions();
    m_selectedLeader = index;
    double delay = 0;
    auto* area = static_cast<QScrollArea*>(scroller());
    for (const QPointer<PersonCell>& cell : m_cells) {
        if (!cell) continue;
        const bool chosen = cell->index() == index;
        cell->setSelected(chosen);
        if (!chosen) continue;
        QRect frame = cell->geometry().adjusted(-personlist::kSelectionMargin, 0, personlist::kSelectionMargin, 0);
        if (m_reorganizeDialog) {
            frame.adjust(-personlist::kReorganizeSelectionMargin, 0, personlist::kReorganizeSelectionMargin, 0);
            const int offset = area->horizontalScrollBar()->value();
            const QRect inList = frame.translated(-offset, 0);
            const bool pastEdge = inList.left() < 0 || inList.right() > width();
            if (pastEdge && offset > 0 && offset + width() < m_content->width()) delay = GameUI::standardDuration();
        } else if (frame.x() < 0) {
            frame.moveLeft(0);
        }
        area->ensureVisible(frame.center().x(), frame.center().y(), frame.width() / 2, 0);
    }
    QPointer<PersonList> self(this);
    RunBlockAfterDelay([self, index] {
        if (self && self->m_delegate) self->m_delegate(index);
    }, delay);
}

void PersonList::setChiefHasVacancy(bool vacancy)
{
    m_chiefHasVacancy = vacancy;
    if (vacancy) m_ringHasVacancy = true;
    tellCellsToAdapt();
}

void PersonList::setRingHasVacancy(bool vacancy)
{
    m_ringHasVacancy = vacancy;
    tellCellsToAdapt();
}

void PersonList::tellCellsToAdapt()
{
    // A reorganize card not filled yet shows its checkboxes all the same (see PersonCell).
    for (const QPointer<PersonCell>& cell : m_cells)
        if (cell && (cell->initialized() || cell->forReorganize())) cell->adaptToRing();
}

int PersonList::workingRingIndex(int personIndex) const
{
    return m_reorganizeDialog ? m_reorganizeDialog->workingRingIndex(personIndex) : -1;
}

void PersonList::flashScrollIndicators()
{
    // The strip's bar is always shown while there is more to scroll to.
    m_scroller->horizontalScrollBar()->update();
}
