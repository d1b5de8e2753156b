// The leader chooser: the candidates and their order, showing and closing, and choosing.
#include "ui/toolkit/ChooseLeaderDialog.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "script/OSLValue.h"
#include "ui/screens/PersonList.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/ScreenHost.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/VarnholDialog.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/ModelSorting.h"
#include "utilities/VarnholSound.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The slide moves the panel and the fade changes the backdrop, each under its own name; both names
// serve the way in and the way out.
const QString kLeaderSlide = QStringLiteral("chooserSlide");
const QString kLeaderFade = QStringLiteral("chooserFade");
}  // namespace

// The position is the meaning here: setCaption and filterChanged both turn a place in this list
// into a skill number by adding or taking away one. "Magic" has to stay at index 6, since a spirit
// hunt is mapped to skill 7.
const QStringList& ChooseLeaderDialog::skillTitles()
{
    static const QStringList titles = {QStringLiteral("Bargaining"), QStringLiteral("Combat"),
                                       QStringLiteral("Diplomacy"),  QStringLiteral("Food"),
                                       QStringLiteral("Leadership"), QStringLiteral("Lore"),
                                       QStringLiteral("Magic")};
    return titles;
}

// Builds the dialog without showing it. The caller then sets any extra detail, calls setCaption
// and finally showFor, because each step reads what the one before it stored.
ChooseLeaderDialog* ChooseLeaderDialog::fromLayout(QWidget* owner)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification), nullptr);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification), nullptr);
    QWidget* root = owner ? ScreenHost::current().rootView(owner) : nullptr;
    auto* dialog = new ChooseLeaderDialog(root);
    // The parent is the root view, not the owner, so Qt's parent-child deletion does not tie the
    // dialog to the screen that asked. That is why the owner is kept here and its destroyed signal
    // is watched.
    dialog->m_owner = owner;
    // The sheet goes with the screen that asked for it: none is left over the page beneath.
    if (owner) QObject::connect(owner, &QObject::destroyed, dialog, [dialog] {
        // This way out skips removeModalView: there is no animation, the delegate is not called
        // and the focus is not handed back.
        dialog->hide();
        dialog->deleteLater();
    });
    dialog->awakeFromNib();
    return dialog;
}

ChooseLeaderDialog::ChooseLeaderDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChooseLeader"));
    m_blackdrop = new QWidget(this);
    // A plain child widget paints its palette's Window colour only when this is on; without it the
    // backdrop would not darken anything.
    m_blackdrop->setAutoFillBackground(true);
    QPalette pal = m_blackdrop->palette();
    // The fallback is black at alpha 178 of 255, about 70 percent opaque.
    pal.setColor(QPalette::Window, GameUI::blackdropColor().isValid() ? GameUI::blackdropColor() : QColor(0, 0, 0, 178));
    m_blackdrop->setPalette(pal);

    auto* panel = new FramedPanel(this);
    panel->setFill(GameUI::sagaBackgroundColor());
    panel->setBorder(GameUI::tutorialBorderColor(), 1, 0);
    m_content = panel;
    m_caption = new QLabel(m_content);
    // Keeps QLabel from taking a caption that looks like markup for rich text.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(GameUI::boldNameFont());
    m_caption->setAlignment(Qt::AlignHCenter);
    m_caption->setWordWrap(true);
    m_filter = new ListFilter(m_content);
    m_filter->setFixedHeight(36);
    m_list = new PersonList(m_content);
    // A card: the portrait, the name and a few lines of details.
    m_list->setFixedHeight(GameUI::smallLayout() ? 190 : 220);
    m_chooseButton = new StandardButton(m_content);
    m_chooseButton->setTitle(QStringLiteral("CHOOSE"), ControlButton::Normal);
    m_chooseButton->setTitleColor(GameUI::textColor(), ControlButton::Normal);
    m_chooseButton->setTitleColor(GameUI::lightUIColor(), ControlButton::Disabled);
    connect(m_chooseButton, &QAbstractButton::clicked, this, &ChooseLeaderDialog::choose);

    // showFor takes the panel's height from this layout's size hint, so the fixed heights of the
    // list and the filter decide how far up the panel reaches.
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_caption);
    column->addWidget(m_list);
    column->addWidget(m_filter);
    column->addWidget(m_chooseButton, 0, Qt::AlignHCenter);
}

void ChooseLeaderDialog::awakeFromNib()
{
    m_content->setAccessibleName(QStringLiteral("choose leader"));
    m_filter->setSegments(skillTitles());
}

// Expects a skill from 1 to 7 or kSpiritHuntSkill. The extra detail is read only here, so
// setExtraDetail has no effect on the list when it comes later.
void ChooseLeaderDialog::setCaption(const QString& caption, const OSLValue& leaders, int skill)
{
    // The flags are added to those the list already has; a second call can add detail but never
    // take it away.
    m_list->setLevelOfDetail(m_list->levelOfDetail() | m_extraDetail);
    m_captionSkill = skill;
    m_caption->setText(caption);

    QList<Person*> people;
    for (KeyValueCoding* p : leaders.playerClanPersonArray())
        if (auto* person = dynamic_cast<Person*>(p)) people.append(person);
    // The cast drops the fraction: a 1000 point screen and 180 point cells give 5, so four
    // candidates get the left inset and five do not.
    const int fit = int(GameUI::screenWidth() / m_list->cellWidth());
    if (people.size() < fit) m_list->setLeft(qint64(GameUI::safeAreaInsets().left()));

    // Skill 4 selects segment 3, "Food"; a spirit hunt's 150 becomes 7 and selects segment 6,
    // "Magic".
    const int sortSkill = skill == kSpiritHuntSkill ? 7 : skill;
    sortBySkill(people, sortSkill);
    m_list->setLeaders(people);
    m_filter->segments()->setValue(sortSkill - 1);
    m_list->setDelegate([this](int index) { leaderChosen(index); });
}

void ChooseLeaderDialog::showFor(Delegate delegate, qint64 alreadySelected)
{
    m_delegate = std::move(delegate);
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
    else resize(GameUI::screenSizeIgnoringSafeArea().toSize());
    m_blackdrop->setGeometry(rect());
    // The panel is set against the bottom edge: in a dialog 800 high, a hint of 350 puts its top
    // at 450. This must come before animateIn, which works out the slide's distance from that
    // position.
    const int panelHeight = m_content->sizeHint().height();
    m_content->setGeometry(0, height() - panelHeight, width(), panelHeight);
    // Taken before the entry animation ends, since its completion moves the focus to the caption
    // and the earlier holder would be lost.
    m_focusBefore = FocusScope::keyHolder(this);
    show();
    raise();
    animateIn(true, {});

    m_filter->addTarget(this, [this] { filterChanged(); });
    m_filter->setValue(m_filter->value());
    if (alreadySelected >= 1) {
        m_list->setSelectedLeader(int(alreadySelected));
        m_chooseButton->setEnabled(true);
    } else {
        // With nobody selected, a chooser waits for leaderChosen to enable the button, while the
        // view-only form can be closed at once.
        m_chooseButton->setEnabled(m_viewOnly);
    }

    if (Tutorial* tutorial = Tutorial::sharedTutorial()) {
        tutorial->triggerScreen(screen_ChooseLeader, 0);
        // Asked after triggerScreen, so the spirit hunt note gives way to a tutorial that is
        // already showing.
        if (m_captionSkill == kSpiritHuntSkill && !tutorial->isShowing())
            tutorial->showNote(QString::fromLatin1(kSpiritHuntNote), 0);
    }
}

// Turning it on also lets Escape close the dialog, through dismissable(). Passing false only
// records the flag and leaves the button as it is.
void ChooseLeaderDialog::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    if (!viewOnly) return;
    m_chooseButton->setImage(QImage(), ControlButton::Normal);
    m_chooseButton->setTitle(QStringLiteral("CLOSE"), ControlButton::Normal);
    m_chooseButton->setEnabled(true);
}

void ChooseLeaderDialog::filterChanged()
{
    const qint64 v = m_filter->value();
    QList<Person*> people = m_list->leaders();
    // The unsigned cast tests both ends at once: a value of 6 gives skill 7, 7 gives 8 and falls
    // to sorting by name, and -2 wraps to a huge number and does the same. A value of -1 passes as
    // skill 0.
    if (quint64(v + 1) < 8u) {
        sortBySkill(people, int(v + 1));
    } else {
        sortByPersonName(people);
    }
    m_list->setLeaders(people);
}

// The index is not needed, because choose() asks the list for its selection when the button is
// clicked.
void ChooseLeaderDialog::leaderChosen(int) { m_chooseButton->setEnabled(true); }

void ChooseLeaderDialog::choose()
{
    if (Game::booleanVariable(QStringLiteral("noSound")))
        PlayClickSound();
    else
        PlaySoundEffect(QStringLiteral("PickLeader"));
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    // The delegate runs before the exit begins, with the panel still in place. Should it dismiss
    // the dialog itself, the call below stops at the m_leaving check.
    if (m_delegate) m_delegate(m_list->selectedLeader());
    removeModalView();
}

void ChooseLeaderDialog::dismiss()
{
    // Tested before the sound, so a second call during the exit does not click again. Whether
    // leaving is allowed is for the caller to ask, as keyPressEvent does.
    if (m_leaving) return;
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    PlayClickSound();
    removeModalView();
}

void ChooseLeaderDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape takes this sheet away and goes no further: the dialog beneath stays for the next.
    if (event->key() == Qt::Key_Escape) {
        if (dismissable()) dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChooseLeaderDialog::removeModalView()
{
    if (m_leaving) return;
    m_leaving = true;
    // No clicks while it goes.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The dialog may be destroyed while the animation runs, for instance with its owner; the
    // guarded pointer then turns null and the completion does nothing.
    QPointer<ChooseLeaderDialog> self(this);
    animateIn(false, [self] {
        if (!self) return;
        // Must be read before hide(), which makes Qt move the focus off a hidden widget. When the
        // focus is already elsewhere, it is left there.
        const bool hadKeys = self->isAncestorOf(FocusScope::keyHolder(self));
        self->hide();
        // The keys go back to the control that had them, or to the asking screen's default
        // action (a scene's next page).
        if (hadKeys) FocusScope::giveBack(self->m_focusBefore, self->m_owner);
        self->deleteLater();
    });
}

void ChooseLeaderDialog::animateIn(bool in, std::function<void()> completion)
{
    const double d = GameUI::standardDuration();
    // The distance from the panel's top to the dialog's bottom edge, so a shift by h puts the
    // panel just out of sight.
    const double h = height() - m_content->y();
    // The slide is multiplied on after the resting transform, so it moves the panel in its
    // parent's coordinates whatever that transform holds.
    const QTransform rest = UIViewCorvel::transform(m_content);
    QPointer<ChooseLeaderDialog> self(this);
    if (in) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        UIViewCorvel::setAlpha(m_blackdrop, 0);
        // The backdrop takes half the slide's time: with a duration of 0.4 it is fully dark at
        // 0.2.
        UIViewCorvel::animate(m_blackdrop, kLeaderFade, d / 2, 0, [self](double t) {
            if (self) UIViewCorvel::setAlpha(self->m_blackdrop, t);
        });
        UIViewCorvel::setTransform(m_content, rest * QTransform::fromTranslate(0, h));
        UIViewCorvel::animate(
            m_content, kLeaderSlide, d, 0,
            [self, rest, h](double t) {
                if (self) UIViewCorvel::setTransform(self->m_content, rest * QTransform::fromTranslate(0, h * (1 - t)));
            },
            [self, completion](bool) {
                if (!self) return;
                self->m_caption->setFocus();
                if (completion) completion();
                self->m_list->flashScrollIndicators();
                self->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            });
    } else {
        // The completion hangs on the fade, not on the slide, and it hides the dialog. Both run
        // for d; a shorter fade would cut the slide off.
        UIViewCorvel::animate(
            m_blackdrop, kLeaderFade, d, 0,
            [self](double t) {
                if (self) UIViewCorvel::setAlpha(self->m_blackdrop, 1 - t);
            },
            [completion](bool) {
                if (completion) completion();
            });
        UIViewCorvel::animate(m_content, kLeaderSlide, d, 0, [self, rest, h](double t) {
            if (self) UIViewCorvel::setTransform(self->m_content, rest * QTransform::fromTranslate(0, h * t));
        });
    }
}

QRectF ChooseLeaderDialog::rectForElement(const QString& name) const
{
    if (name != QLatin1String("SkillFilter")) return QRectF();
    // The buttons as they stand in the strip, not the room the strip leaves round them.
    const QWidget* buttons = m_filter->segments();
    // Clipped to the filter, as the strip can reach past it: buttons from -30 to 470 in a filter
    // 400 wide give 0 to 400. When no part of them shows, the whole filter is the answer.
    const QRect shown = QRect(buttons->mapTo(m_filter, QPoint(0, 0)), buttons->size()) & m_filter->rect();
    if (shown.isEmpty()) return QRectF(m_filter->mapTo(m_filter->window(), QPoint(0, 0)), QSizeF(m_filter->size()));
    return QRectF(m_filter->mapTo(m_filter->window(), shown.topLeft()), QSizeF(shown.size()));
}
