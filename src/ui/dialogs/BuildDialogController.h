// The build dialog (screen 27): the Magic screen's decision to build, enlarge or reduce the
// clan's holy place of the god chosen there (none, shrine, temple, great temple). It says why the
// holy place can or cannot be enlarged and offers the next size up and, for the present size, a
// step down; a press goes through the one rule call the headless player builds with, and the
// turn ends at once.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class ImageView;
class PageButton;
class StandardLabel;

class BuildDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    // Sizes of a holy place.
    enum Size : int { NoTemple = 0, Shrine = 1, Temple = 2, GreatTemple = 3 };

    explicit BuildDialogController(QWidget* parent = nullptr);
    ~BuildDialogController() override;

    int defaultAdvisor() const override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;

    void setupUI() override;
    void didAnimateIn() override;
    // The keys start on the next size up where one can be built, or else on Close: never on the
    // step down, which a Return at once would take.
    QWidget* defaultFocusWidget() const override;
    // A size button was pressed: the holy place takes the button's size and the turn ends.
    void setTempleCode(PageButton* button);

    // The explanation's text key for an answer of PlayerClan::canImproveTemple and the present
    // size (empty: no explanation).
    static QString explanationKey(int answer, int size);
    // The size a button sets (its tag).
    static int sizeOf(const PageButton* button);
    // The pictures of the shrine, temple and great-temple sections, and the side of the square
    // each shows in, in points.
    static const QStringList& sectionPictureNames();
    static int sectionPictureSide();

    PageButton* buildShrine() const { return m_buildShrine; }
    PageButton* buildTemple() const { return m_buildTemple; }
    PageButton* buildGreatTemple() const { return m_buildGreatTemple; }
    StandardLabel* deityName() const { return m_deityName; }
    StandardLabel* sizeExplanation() const { return m_sizeExplanation; }
    QWidget* templeGroup() const { return m_templeGroup; }
    QWidget* greatGroup() const { return m_greatGroup; }
    QWidget* templeSeparator() const { return m_templeSeparator; }
    QWidget* greatSeparator() const { return m_greatSeparator; }
    ImageView* runeImage() const { return m_runeImage; }
    ImageView* runeLargeImage() const { return m_runeLargeImage; }
    // Whether a size has been chosen (the dialog takes no second one).
    bool building() const { return m_building; }

private:
    // A section of one size: its picture, its name, its button and the button's decoration.
    QWidget* makeSection(const QString& picture, const QString& name, PageButton*& button);
    // Turns a size button into the step down to `size`.
    void makeReduceButton(PageButton* button, int size, const QString& hint);
    static void setShown(QWidget* button, bool shown);

    PageButton* m_buildShrine = nullptr;
    PageButton* m_buildTemple = nullptr;
    PageButton* m_buildGreatTemple = nullptr;
    QWidget* m_shrineGroup = nullptr;
    QWidget* m_templeGroup = nullptr;
    QWidget* m_greatGroup = nullptr;
    QWidget* m_templeSeparator = nullptr;
    QWidget* m_greatSeparator = nullptr;
    StandardLabel* m_deityName = nullptr;
    StandardLabel* m_sizeExplanation = nullptr;
    ImageView* m_runeImage = nullptr;
    ImageView* m_runeLargeImage = nullptr;
    bool m_building = false;
};
