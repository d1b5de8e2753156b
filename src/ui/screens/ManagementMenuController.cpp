// The side menu and the phone's menu screen.
#include "ui/screens/ManagementMenuController.h"

#include "game/GameTypes.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>

namespace managementmenu {

// A tab of the side menu: its title written upwards along the narrow strip.
class MenuTab : public ControlButton {
public:
    explicit MenuTab(const QString& title, QWidget* parent) : ControlButton(parent), m_title(title)
    {
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool current = isSelected();
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = current ? QColor(0xE9, 0xD9, 0xB0) : isDown() ? QColor(0x7A, 0x52, 0x30) : QColor(0x5A, 0x38, 0x1E);
        p.setBrush(fill);
        p.setPen(QPen(QColor(0xD9, 0xB8, 0x7A), 1));
        p.drawRoundedRect(r, 4, 4);
        p.translate(r.center());
        p.rotate(-90);
        QFont font = GameUI::boldTextFont();
        font.setPointSizeF(std::min(font.pointSizeF(), r.width() * 0.5));
        p.setFont(font);
        p.setPen(current ? QColor(0x3A, 0x22, 0x10) : QColor(0xF3, 0xE6, 0xC4));
        const QRectF text(-r.height() / 2, -r.width() / 2, r.height(), r.width());
        p.drawText(text, Qt::AlignCenter, m_title);
    }

private:
    QString m_title;
};

}  // namespace managementmenu

const QList<ManagementMenuController::Entry>& ManagementMenuController::entries()
{
    static const QList<Entry> list{{screen_Clan, "Clan"},   {screen_Magic, "Magic"}, {screen_Map, "Map"},
                                   {screen_Relations, "Relations"}, {screen_War, "War"},     {screen_Wealth, "Wealth"},
                                   {screen_Lore, "Lore"},   {screen_Saga, "Saga"},   {screen_Controls, "Controls"}};
    return list;
}

ManagementMenuController::ManagementMenuController(const QString& layoutName, QWidget* parent)
    : BaseController(layoutName, parent), m_side(layoutName == QLatin1String("MenuSide"))
{
    setScreenIndex(m_side ? 0 : screen_Menu);
    for (const Entry& entry : entries()) {
        const QString title = QString::fromLatin1(entry.title);
        ControlButton* button = m_side ? static_cast<ControlButton*>(new managementmenu::MenuTab(title, this)) : new StandardButton(title, this);
        button->setProperty("tag", entry.screen);
        connect(button, &QAbstractButton::clicked, this, [screen = entry.screen] {
            if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->screen(screen);
        });
        m_screenButtons.append(button);
    }
    if (m_side) {
        m_advanceSeasonButton = new managementmenu::MenuTab(QStringLiteral("Season"), this);
        m_advanceSeasonButton->setAccessibleName(QStringLiteral("Advance season"));
        m_confirmSeasonButton = new StandardButton(QStringLiteral("Advance"), this);
        m_confirmSeasonButton->setAccessibleName(QStringLiteral("Confirm"));
        m_mapInfo = new QWidget(this);
        m_scaleInKM = new QLabel(m_mapInfo);
        m_scaleInMiles = new QLabel(m_mapInfo);
        m_showClans = new Checkbox(m_mapInfo);
        m_showClans->setAccessibleName(QStringLiteral("Show clans"));
        m_mapInfo->hide();
    }
    layoutButtons();
}

ControlButton* ManagementMenuController::buttonForScreen(int screen) const
{
    for (ControlButton* button : m_screenButtons)
        if (button->property("tag").toInt() == screen) return button;
    return nullptr;
}

void ManagementMenuController::setCurrentScreen(int screen)
{
    for (ControlButton* button : m_screenButtons) button->setSelected(button->property("tag").toInt() == screen);
}

void ManagementMenuController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    layoutButtons();
}

void ManagementMenuController::layoutButtons()
{
    if (m_side) {
        // Tabs down the strip, the season button last; the strip stops above the HUD's leather.
        const double available = height() - 64;
        const double gap = 4;
        const int count = int(m_screenButtons.size()) + 1;
        const double tab = std::max(20.0, (available - gap * (count + 1)) / count);
        double y = gap;
        for (ControlButton* button : m_screenButtons) {
            button->setGeometry(QRectF(0, y, width(), tab).toRect());
            y += tab + gap;
        }
        m_advanceSeasonButton->setGeometry(QRectF(0, y + gap, width(), tab).toRect());
        return;
    }
    // The phone's menu screen: three columns of buttons over the middle of the screen.
    const int columns = 3;
    const double buttonWidth = std::min(200.0, (width() - 80.0) / columns);
    const double buttonHeight = 40;
    const double rows = std::ceil(double(m_screenButtons.size()) / columns);
    const double left = (width() - columns * buttonWidth - (columns - 1) * 16) / 2;
    const double top = std::max(20.0, (height() - 70 - rows * buttonHeight - (rows - 1) * 12) / 2);
    for (int i = 0; i < m_screenButtons.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_screenButtons[i]->setGeometry(QRectF(left + column * (buttonWidth + 16), top + row * (buttonHeight + 12), buttonWidth, buttonHeight).toRect());
    }
}

void ManagementMenuController::paintEvent(QPaintEvent*)
{
    if (m_side) return;
    // The menu screen darkens the background behind its buttons.
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1E, 0x14, 0x0C, 200));
}
