// Advice and person balloons for a helped view.
#include "ui/toolkit/AdvisorHelper.h"

#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/StyledText.h"

#include <QAccessible>
#include <QWidget>

namespace {

// Shows one balloon at a time for a helped view, either a person's advice or a person's
// information card. The show methods first post the hide notifications, which each helper observes
// through hideDescription, so a new balloon also closes one put up by another helper. They then
// record what is showing and for whom, build a DescriptionBox and hand it to the ScreenHost.
// toggleInfoFor relies on that record to tell a second request for the same card from a new one.
void postAdviceHideNotifications()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    centre.post(QString::fromLatin1(kHideDescriptionNotification));
}

void focusOn(QWidget* widget)
{
    if (!widget) return;
    // Tells assistive technology where to read next; the keyboard focus does not move.
    QAccessibleEvent event(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

AdvisorHelper::AdvisorHelper(QWidget* helping, QObject* parent) : QObject(parent), m_helping(helping)
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kAdviceHideDescriptionNotification),
                                                    [this](const Notification&) { hideDescription(); }, nullptr, this);
}

// The observer's callback captures this object, so it must be gone before the object is.
AdvisorHelper::~AdvisorHelper() { NotificationCenter::defaultCenter().removeObserversOf(this); }

QString AdvisorHelper::description() const
{
    return QStringLiteral("<AdvisorHelper: 0x%1> for %2").arg(quintptr(this), 0, 16).arg(m_showingFor);
}

// The order of the tests matters: 1 and 2 keep their own sets even in a quest, while a quest
// overrides the rest. So 4 gives 0x104F in a quest and 0x6E outside one.
qint64 AdvisorHelper::detailSet(int what, bool quest)
{
    if (what == 1) return 0x20B;
    if (what == 2) return 0xF;
    if (quest) return 0x104F;
    if (what == kCouncilCard) return 0x7F;
    if (what == 4) return 0x6E;
    return 0x7E;
}

StyledText AdvisorHelper::cardText(const Person& person, qint64 details)
{
    if (details & Person::card_Details) return person.attributedTextFor(details);
    StyledText card;
    card.appendBoldName(person.name());
    // The name is masked out because it has just been added in bold; otherwise it could appear
    // twice.
    const StyledText body = person.attributedTextFor(details & ~qint64(Person::card_Name));
    if (!body.isEmpty()) card.appendPlainDescription(QStringLiteral("\n"));
    for (const StyledRun& run : body.runs()) card.append(run.text, run.style);
    return card;
}

StyledText AdvisorHelper::pairedLines(const StyledText& card)
{
    // The heading keeps its line; the lines after it go two to a line.
    StyledText paired;
    // Counted across runs, since a line may be made of several styles. Break 1 ends the heading
    // and stays, 2 becomes spaces, 3 stays, 4 becomes spaces: a heading with lines A, B, C, D
    // turns into the heading, "A   B" and "C   D".
    int breaks = 0;
    for (const StyledRun& run : card.runs()) {
        QString text;
        for (const QChar c : run.text) {
            if (c == QLatin1Char('\n') && ++breaks > 1 && breaks % 2 == 0) text += QStringLiteral("   ");
            else text += c;
        }
        paired.append(text, run.style);
    }
    return paired;
}

void AdvisorHelper::hide() { postAdviceHideNotifications(); }

void AdvisorHelper::hideDescription()
{
    bool removed = false;
    for (QPointer<DescriptionBox>* box : {&m_adviceBox, &m_infoBox}) {
        if (*box) {
            DescriptionBox::removeFromSuperview(*box);
            removed = true;
        }
        *box = nullptr;
    }
    m_showing = ShowingNothing;
    m_showingFor = -1;
    // The reorder event goes out only when a box was really taken away, as this also runs when
    // nothing is showing.
    if (removed && m_helping) {
        QAccessibleEvent event(m_helping.data(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void AdvisorHelper::showAdvice(const QString& advice, const Person* person, QPointF point)
{
    // Comes before the early return, so empty advice still closes the old balloon, and before
    // m_showing is set, because hideDescription resets it.
    postAdviceHideNotifications();
    // Words nobody says need no balloon (a statement its scene left empty).
    if (!person || advice.trimmed().isEmpty()) return;
    m_showing = ShowingAdvice;
    m_showingFor = person->index();
    const ScreenHost& host = ScreenHost::current();
    // Both stay 0 unless the host pins advice. A pinned view at x 100 and 300 wide gives 100 and
    // 408, in window coordinates.
    double left = 0, right = 0;
    if (m_helping && host.shouldPinAdvice()) {
        const QRect bounds = m_helping->rect();
        const QPoint topLeft = m_helping->mapTo(m_helping->window(), bounds.topLeft());
        left = topLeft.x();
        right = topLeft.x() + bounds.width() + 8;
    }
    auto* box = new DescriptionBox(advice, std::nullopt, 'A', point,
                                   DescriptionBox::AbovePoint, left, right, QImage());
    host.addAdviceView(box, m_helping);
    m_adviceBox = box;
    focusOn(box->descriptionLabel());
}

void AdvisorHelper::showAdviceForView(const QString& advice, const Person* person, QWidget* view)
{
    if (person && view && person->isAvailableOrOnScreen()) {
        QWidget* root = ScreenHost::current().rootView(view);
        // The middle of the view's top edge.
        const QPoint anchor(view->rect().center().x(), 0);
        // Without a root view the point stays in the view's own coordinates.
        showAdvice(advice, person, root ? QPointF(view->mapTo(root, anchor)) : QPointF(anchor));
        return;
    }
    postAdviceHideNotifications();
}

void AdvisorHelper::showInfoFor(const Person* person, qint64 direction, QWidget* view, int what)
{
    postAdviceHideNotifications();
    if (!person || !view) return;
    m_showing = ShowingInfo;
    m_showingFor = person->index();
    // The set is chosen once, so the card and its two-by-two form show the same details.
    const qint64 details = detailSet(what, m_isQuest);
    const AttributedString text = attributedStringFromStyledText(cardText(*person, details));
    const QRect bounds = view->rect();
    // Above the view the point is the middle of its top edge. Otherwise it lies 11 down and 16 in
    // from a side: in a view 120 wide, x is 16 for direction 1 and 104 for the others.
    const QPoint anchor = direction == DescriptionBox::AbovePoint
                              ? QPoint(bounds.center().x(), 0)
                              : QPoint(direction == 1 ? bounds.left() + 16 : bounds.left() + bounds.width() - 16, 11);
    QWidget* root = ScreenHost::current().rootView(view);
    const QPointF point = root ? QPointF(view->mapTo(root, anchor)) : QPointF(anchor);
    auto* box = new DescriptionBox(QString(), text, 'P', point, int(direction), 0, 0, QImage());
    // The spoken text adds the gender to what the card shows.
    box->descriptionLabel()->setAccessibleName(cardText(*person, details | Person::card_Gender).plainText());
    ScreenHost::current().addAdviceView(box, view);
    // A council member's card too tall to find room clear of the page's controls (the phone's
    // scene, its responses across the page) sets its lines two by two: wider and half as tall, it
    // finds room beside the row.
    if (what == kCouncilCard && ScreenHost::current().standsOverPageControls(box)) {
        // The box had to be added before the host could judge where it stands, so the first one is
        // taken down before its wider replacement goes up. m_infoBox is set only after this, to
        // the box that stays.
        DescriptionBox::removeFromSuperview(box);
        const AttributedString paired = attributedStringFromStyledText(pairedLines(cardText(*person, details)));
        box = new DescriptionBox(QString(), paired, 'P', point, int(direction), 0, 0, QImage());
        box->descriptionLabel()->setAccessibleName(cardText(*person, details | Person::card_Gender).plainText());
        ScreenHost::current().addAdviceView(box, view);
    }
    m_infoBox = box;
    focusOn(box->descriptionLabel());
}

void AdvisorHelper::toggleInfoFor(const Person* person, qint64 direction, QWidget* view, int what)
{
    // Only the person is compared, so asking from another view or with another `what` also closes
    // the card. An advice balloon of the same person does not match and is replaced by the card.
    if (person && m_showing == ShowingInfo && m_showingFor == person->index()) {
        hideDescription();
        return;
    }
    showInfoFor(person, direction, view, what);
}
