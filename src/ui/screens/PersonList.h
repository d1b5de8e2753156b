// The horizontal strip of leader cards from which the player picks a clan member: the leader
// chooser picks who leads an action from it, and the reorganize dialog puts people on the
// council and makes one of them chief through the chief and council checkboxes its cards carry.
// Each card (PersonCell) shows the person's portrait, name or office, deity rune and a
// scrolling text of details, whole lines only (CardDetails); cards beyond the screen's width are
// filled the first time they are drawn. The strip keeps one selected person in its selection model, over one row a card in the
// strip's order, and tells its delegate of every choice: a click on a card and the arrow keys
// (Left and Right, Home and End, while the strip has the keys) choose through that model alike.
// With the keys the strip rings its current card, and Up and Down scroll that card's details a
// line at a time, as the wheel over them does.
#pragma once

#include "utilities/StyledText.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class CardDetails;
class CardDetailsMore;
class ChiefCheckbox;
class FeatheredScroll;
class QAbstractScrollArea;
class CouncilCheckbox;
class ImageView;
class Person;
class PersonList;
class QItemSelectionModel;
class QLabel;
class QStandardItemModel;

// What the reorganize dialog answers the strip's cards: where a person sits on the council
// being edited, and the ticks of the two checkboxes.
class PersonListRingEditor {
public:
    virtual ~PersonListRingEditor() = default;
    // 0 the chief's seat, 1 to 6 a council seat, -1 not on the working council.
    virtual int workingRingIndex(int personIndex) const = 0;
    virtual void chiefCheckedFor(int personIndex, bool selected) = 0;
    virtual void ringCheckedFor(int personIndex, bool selected) = 0;
    // A click on a card's chief or circle mark that is off (no seat of its kind is free): the
    // editor says why nothing changed.
    virtual void markRefused(int /*personIndex*/, bool /*chief*/) {}
};

class PersonCell : public QWidget {
    Q_OBJECT
public:
    // A card's words stand this far in from its sides, where the dividers between the cards (or
    // the strip's ends) are, as its portrait does.
    static constexpr int kTextInset = 4;

    // A card for `person` in `parent`'s strip; `defer` leaves its content to its first drawing.
    PersonCell(const Person& person, bool defer, PersonList* parent, bool forReorganize);

    int index() const { return m_index; }
    bool selected() const { return m_selected; }
    bool initialized() const { return m_initialized; }
    bool forReorganize() const { return m_chiefCheckbox != nullptr; }
    void setSelected(bool selected);
    // Fills the portrait, name, details, rune and office of the person. A card filled before
    // lays its details out again only when their text changed.
    void setPersonDeferred(const Person& person);
    // Shows the office badge, or the reorganize checkboxes, for where the person sits.
    void adaptToRing();
    // Whether the reorganize checkboxes are stops of Tab (not while the card is out of sight).
    void setStopsForTab(bool stops);

    // Scrolls the card's details (each column of them) by whole lines, positive further down:
    // what lies below a card's foot comes into view by the keys as by the wheel. True when any moved.
    bool scrollDetailsByLines(int lines);

    // The adjustable form for assistive technology (reorganize cards).
    void accessibilityIncrement();
    void accessibilityDecrement();

    ImageView* face() const { return m_face; }
    ImageView* deityRune() const { return m_deityRune; }
    ImageView* office() const { return m_office; }
    QLabel* name() const { return m_name; }
    CardDetails* detail() const { return m_detail; }
    // The skills' column of the phone's reorganize card (none elsewhere: the details hold them).
    CardDetails* skills() const { return m_skills; }
    // The marks under the details and the skills that more of them lie beyond their view (shown
    // only then; the skills' none where the card has no skills column).
    CardDetailsMore* detailMore() const { return m_detailMore; }
    CardDetailsMore* skillsMore() const { return m_skillsMore; }
    ChiefCheckbox* chiefCheckbox() const { return m_chiefCheckbox; }
    CouncilCheckbox* ringCheckbox() const { return m_ringCheckbox; }
    // The words the card shows, each line's letters in the card's points: its name and the lines
    // of its details and skills drawn now.
    QList<QRect> wordRects() const;
    // How many times the details were laid out: once per text and width, however often the card
    // is told to adapt or given another height.
    int detailLayouts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A touch on the details selects the card's person.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chiefChecked();
    void ringChecked();
    void updateAccessibility();
    void layoutParts();
    const Person* person() const;

    PersonList* m_parent = nullptr;
    int m_index = 0;
    bool m_selected = false;
    bool m_initialized = false;
    bool m_fillScheduled = false;
    ImageView* m_face = nullptr;
    ImageView* m_deityRune = nullptr;
    ImageView* m_office = nullptr;
    QLabel* m_name = nullptr;
    CardDetails* m_detail = nullptr;
    // The phone's reorganize card: the skills, in a column of their own beside the details.
    CardDetails* m_skills = nullptr;
    CardDetailsMore* m_detailMore = nullptr;
    CardDetailsMore* m_skillsMore = nullptr;
    ChiefCheckbox* m_chiefCheckbox = nullptr;
    CouncilCheckbox* m_ringCheckbox = nullptr;
    // The details' height last found, for the width and room it was found at (forgotten with a
    // new text), and whether they run past it (the mark of more under them).
    struct DetailFit {
        int width = -1, available = -1, height = 0;
        bool more = false;
    } m_detailFit, m_skillsFit;
    // Fits `view` in `width` by `available` points, keeping room for its mark of more when not
    // all of it fits.
    static DetailFit fitDetails(CardDetails* view, int width, int available);
    // Places `view` at `top` (its fitted height) and its mark of more under it.
    static void placeDetails(CardDetails* view, CardDetailsMore* more, const DetailFit& fit, int left, int top);
    // The texts the details and the skills were made from.
    StyledText m_detailSource, m_skillsSource;
};

class PersonList : public QWidget {
    Q_OBJECT
public:
    // While the strip's scroll bar shows, right below the cards, the cards end this far above it.
    static constexpr int kScrollBarRoom = 4;

    explicit PersonList(QWidget* parent = nullptr);
    ~PersonList() override;

    // The first call builds the cards; later calls move the existing cards to the new order
    // (the same people: a person new to the strip gets no card).
    void setLeaders(const QList<Person*>& leaders);
    // The strip as a new one would show these people: a card each in this order at its place,
    // filled from the person as they are now (a card kept for someone still listed keeps its
    // laid-out details while their text is the same), nobody chosen and no card under the keys.
    // The cards of people no longer listed go. (Its scrolling is left where it is: a kept
    // screen's return puts every scrolled part at its start.)
    void setLeadersAsNew(const QList<Person*>& leaders);
    const QList<Person*>& leaders() const { return m_leaders; }
    // Selects the person of that index, scrolls the card into view and tells the delegate.
    void setSelectedLeader(int index);
    int selectedLeader() const { return m_selectedLeader; }
    // The selected person's card (none when nobody above index 0 is selected) and its bounds in
    // the strip's coordinates (empty when none).
    PersonCell* selectedCell() const;
    QRect selectedFrame() const;
    // One row a card, in the strip's order, with the person's index as its Qt::UserRole; the
    // selection holds the chosen card's row, and its current row the card the keys are on.
    QStandardItemModel* model() const { return m_model; }
    QItemSelectionModel* selectionModel() const { return m_selection; }
    // The card the keys are on (ringed while the strip has the keys), or none.
    PersonCell* currentCell() const;
    // Puts the keys on `cell` without choosing its person (its details' mark of more was clicked).
    void setCurrentCell(PersonCell* cell);

    qint64 levelOfDetail() const { return m_levelOfDetail; }
    void setLevelOfDetail(qint64 flags) { m_levelOfDetail = flags; }
    qint64 left() const { return m_left; }
    void setLeft(qint64 margin) { m_left = margin; }
    qint64 right() const { return m_right; }
    void setRight(qint64 margin) { m_right = margin; }
    void setDelegate(std::function<void(int)> delegate) { m_delegate = std::move(delegate); }
    // The strip of the reorganize dialog: on the phone its cards are two columns wide.
    void setReorganizeDialog(PersonListRingEditor* dialog);
    PersonListRingEditor* reorganizeDialog() const { return m_reorganizeDialog; }
    double cellWidth() const { return m_cellWidth; }
    double dividerWidth() const { return m_dividerWidth; }

    bool chiefHasVacancy() const { return m_chiefHasVacancy; }
    bool ringHasVacancy() const { return m_ringHasVacancy; }
    // A vacant chief's seat also leaves a council seat free.
    void setChiefHasVacancy(bool vacancy);
    void setRingHasVacancy(bool vacancy);
    void tellCellsToAdapt();
    int workingRingIndex(int personIndex) const;

    void flashScrollIndicators();
    // The card of that person, or none.
    PersonCell* cellForPersonIndex(int index) const;
    // The card at `position` in the strip's order, or none.
    PersonCell* cellAt(int position) const;
    QWidget* content() const { return m_content; }
    // The sideways scrolling view that holds the cards.
    QAbstractScrollArea* scroller() const;
    // The wrapper that fades the strip's ends beyond which more cards lie.
    FeatheredScroll* featheredScroll() const { return m_feather; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The model's rows follow the strip's order; the selection follows the chosen person.
    void fillModel();
    int rowOf(int personIndex) const;
    // What a choice does: the cards show it, the chosen card scrolls into view, the delegate hears it.
    void applyChoice(int index);
    void selectionChanged();
    void createChildViews();
    PersonCell* createChildView(int position, int x, bool defer);
    void layoutStrip();
    // The cards' and dividers' height: the strip's view's, less a little room above its scroll
    // bar while that shows.
    int cardHeight() const;
    // The cards in the strip's view offer Tab their checkboxes; the others none.
    void updateCardStops();

    QWidget* m_content = nullptr;
    class LenientScroller* m_scroller = nullptr;
    // Fades the strip's ends beyond which more cards lie.
    FeatheredScroll* m_feather = nullptr;
    QList<Person*> m_leaders;
    QList<QPointer<PersonCell>> m_cells;
    QList<QWidget*> m_dividers;
    QStandardItemModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    // Set while the model follows the strip: its selection changes are not a choice.
    bool m_followingStrip = false;
    std::function<void(int)> m_delegate;
    PersonListRingEditor* m_reorganizeDialog = nullptr;
    int m_selectedLeader = -1;
    qint64 m_levelOfDetail = 6;
    qint64 m_left = 8;
    qint64 m_right = 8;
    double m_cellWidth = 86;
    double m_dividerWidth = 0;
    bool m_chiefHasVacancy = false;
    bool m_ringHasVacancy = false;
    bool m_built = false;
    // While the strip's scroll bar is being settled (which lays the strip out again).
    bool m_settlingBar = false;
    // A card selected before the cards were made, to be scrolled to once the strip is shown.
    bool m_scrollToSelected = false;
};
