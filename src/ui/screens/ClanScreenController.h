// The Clan screen (screen 1): the clan's name, its people by estate with the sick and wounded of
// each, the totals, the clan's mood in words and as a picture, the council ring and the
// ventures under way; its buttons open the Reorganize and Venture dialogs. It holds no rules.
#pragma once

#include "ui/screens/ManagementController.h"

#include <QHBoxLayout>
#include <QPointer>

class QLabel;
class StandardButton;

namespace ClanScreenAccessibility {
// The spoken form of an estate's count: "<healthy> <word>", then ", <n> sick" and ", <n> wounded"
// when there are any; the word is `singular` for one, else `plural`.
QString healthyText(int healthy, int sick, int wounded, const QString& plural, const QString& singular);
void setHealthy(QLabel* label, int healthy, int sick, int wounded, const QString& plural, const QString& singular);
}  // namespace ClanScreenAccessibility

class ClanScreenController : public ManagementController {
    Q_OBJECT
public:
    explicit ClanScreenController(QWidget* parent = nullptr);

    void setupUI() override;
    void updateUI() override;
    int defaultAdvisor() const override { return 1; }
    bool keptWhenAway() const override { return true; }
    QWidget* firstAccessibleElement() const override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;

    void showReorganizeDialog();
    void showVentureDialog();

    // The picture word of a mood word: the later chapter's three best moods take the words of
    // the first's ("spirited" → "jubilant", "proud" → "splendid", "lighthearted" → "happy").
    static QString moodPictureWord(const QString& mood);
    // The picture's image name: "Mood<Word>_".
    static QString moodImageName(const QString& mood);
    QString moodImage() const { return m_moodImage; }

    // The outlets.
    QLabel* clanName() const { return m_clanName; }
    QLabel* commoners() const { return m_commoners; }
    QLabel* commonersSick() const { return m_commonersSick; }
    QLabel* commonersWounded() const { return m_commonersWounded; }
    QLabel* children() const { return m_children; }
    QLabel* warriors() const { return m_warriors; }
    QLabel* warriorsSick() const { return m_warriorsSick; }
    QLabel* warriorsWounded() const { return m_warriorsWounded; }
    QLabel* nobles() const { return m_nobles; }
    QLabel* noblesSick() const { return m_noblesSick; }
    QLabel* noblesWounded() const { return m_noblesWounded; }
    QLabel* totalHealthy() const { return m_totalHealthy; }
    QLabel* totalSick() const { return m_totalSick; }
    QLabel* totalWounded() const { return m_totalWounded; }
    QLabel* moodText() const { return m_moodText; }
    QWidget* moodPicture() const { return m_moodPicture; }
    QLabel* familyInfo() const { return m_familyInfo; }
    QLabel* ventureInfo() const { return m_ventureInfo; }
    StandardButton* reorganizeButton() const { return m_reorganizeButton; }
    StandardButton* ventureButton() const { return m_ventureButton; }

    // The page. On the small layout the HUD's advice face stands beside the page's lower left
    // corner, so the page begins to the right of the furthest place the face takes.
    QRectF pageArea() const;
    QRectF drawnBorderRect() const override { return pageArea(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillLabels();
    void keepPageClearOfAdviceFace();
    void keepButtonsBesideTheCouncil();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QMargins m_baseMargins;
    int m_adviceFaceShift = 0;
    // The buttons' row across the page's foot, and the box of the buttons in it (side by side,
    // or one above the other where the room beside the council is narrow).
    QPointer<QHBoxLayout> m_buttonRow;
    QPointer<QBoxLayout> m_buttonBox;
    // The council's row whose place the buttons keep beside.
    QPointer<QWidget> m_watchedCouncil;

    QLabel* m_clanName = nullptr;
    QLabel* m_commoners = nullptr;
    QLabel* m_commonersSick = nullptr;
    QLabel* m_commonersWounded = nullptr;
    QLabel* m_children = nullptr;
    QLabel* m_warriors = nullptr;
    QLabel* m_warriorsSick = nullptr;
    QLabel* m_warriorsWounded = nullptr;
    QLabel* m_nobles = nullptr;
    QLabel* m_noblesSick = nullptr;
    QLabel* m_noblesWounded = nullptr;
    QLabel* m_totalHealthy = nullptr;
    QLabel* m_totalSick = nullptr;
    QLabel* m_totalWounded = nullptr;
    QLabel* m_sickLabel = nullptr;
    QLabel* m_woundedLabel = nullptr;
    QLabel* m_moodText = nullptr;
    QWidget* m_moodPicture = nullptr;
    QLabel* m_familyInfo = nullptr;
    QLabel* m_ventureInfo = nullptr;
    StandardButton* m_reorganizeButton = nullptr;
    StandardButton* m_ventureButton = nullptr;
    QString m_moodImage;
};
