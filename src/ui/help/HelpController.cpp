// The help overlay.
#include "ui/help/HelpController.h"

#include "game/Game.h"
#include "platform/Assert.h"
#include "script/Chapter.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/CVLua.h"
#include "utilities/Log.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace helpcontroller {

QLabel* helpLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(GameUI::descriptionFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, GameUI::helpTextColor());
    label->setPalette(palette);
    const QString styled = HelpController::boldedTextFrom(text);
    if (styled.isNull()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else {
        label->setTextFormat(Qt::RichText);
        label->setText(styled);
    }
    return label;
}

// A row of the key: the symbol and its meaning beside it, centred on the symbol.
QWidget* keyRow(QWidget* parent, const QString& image, const QString& meaning)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setProperty("imageName", image);
    const QImage picture = BundleImages::imageNamed(image);
    symbol->setPixmap(QPixmap::fromImage(picture.height() > 40 ? picture.scaledToHeight(40, Qt::SmoothTransformation) : picture));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    QLabel* explanation = helpLabel(row, meaning);
    explanation->setObjectName(QStringLiteral("explanation"));
    layout->addWidget(explanation, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace helpcontroller

HelpController::HelpController(BaseController* screen, const QImage& screenShot, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_hasScreenShot(!screenShot.isNull())
{
    setObjectName(m_hasScreenShot ? QStringLiteral("ManagementHelp") : QStringLiteral("ManagementHelpShort"));
    setAccessibleName(QStringLiteral("Help"));
    m_panel = new QWidget(this);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_screenName = new SmallCapsHelpLabel(m_panel);
    m_screenName->setObjectName(QStringLiteral("screenName"));
    m_screenName->setTextFormat(Qt::PlainText);
    column->addWidget(m_screenName);
    m_scroller = new QScrollArea(m_panel);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    // The words are read, not a stop of Tab (Manual and Close are).
    m_scroller->setFocusPolicy(Qt::NoFocus);
    // The texts scroll on a dark ground of their own (a scroll area paints over its parent).
    QPalette dark = m_scroller->palette();
    dark.setColor(QPalette::Window, QColor(0x1C, 0x17, 0x12));
    dark.setColor(QPalette::Base, QColor(0x1C, 0x17, 0x12));
    m_scroller->setPalette(dark);
    m_scroller->viewport()->setPalette(dark);
    m_scroller->viewport()->setAutoFillBackground(true);
    m_keyContainer = new QWidget(m_scroller);
    m_keyContainer->setPalette(dark);
    m_keyContainer->setAutoFillBackground(true);
    auto* keyColumn = new QVBoxLayout(m_keyContainer);
    keyColumn->setContentsMargins(0, 0, 8, 0);
    m_screenOverall = new QLabel(m_keyContainer);
    m_screenOverall->setObjectName(QStringLiteral("screenOverall"));
    keyColumn->addWidget(m_screenOverall);
    m_scroller->setWidget(m_keyContainer);
    column->addWidget(m_scroller, 1);
    auto* buttons = new QHBoxLayout();
    m_manualButton = new StandardButton(QStringLiteral("Manual"), m_panel);
    m_manualButton->setObjectName(QStringLiteral("manualButton"));
    m_closeButton = new StandardButton(QStringLiteral("Close"), m_panel);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    buttons->addStretch(1);
    buttons->addWidget(m_manualButton);
    buttons->addWidget(m_closeButton);
    column->addLayout(buttons);
    connect(m_manualButton, &QAbstractButton::clicked, this, [this] { Q_EMIT manualRequested(m_anchor); });
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { Q_EMIT closeRequested(); });
    m_smallScreen = new QLabel(this);
    m_smallScreen->setObjectName(QStringLiteral("smallScreen"));
    m_smallScreen->setScaledContents(true);
    m_smallScreen->setPixmap(QPixmap::fromImage(screenShot));
    m_smallScreen->setVisible(m_hasScreenShot);
    m_leftGroup = new QWidget(this);
    m_leftGroup->setObjectName(QStringLiteral("leftCalloutGroup"));
    new QVBoxLayout(m_leftGroup);
    m_rightGroup = new QWidget(this);
    m_rightGroup->setObjectName(QStringLiteral("rightCalloutGroup"));
    new QVBoxLayout(m_rightGroup);
    updateForManagementScreen();
}

QVariantList HelpController::helpEntries()
{
    const QString path = Game::sharedGamePointer() ? Game::sharedGame().chapter().urlForInfo(QStringLiteral("Help")) : QString();
    QVariant loaded;
    try {
        if (!path.isEmpty()) loaded = CVLua::loadFromURL(path);
    } catch (const VhException& e) {
        Log::message(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())));
    }
    if (loaded.toList().isEmpty()) {
        const QString name = path.isEmpty() ? QStringLiteral("Help") : QFileInfo(path).fileName();
        Log::message(QStringLiteral("Error loading %1").arg(name));
        return {};
    }
    return loaded.toList();
}

QString HelpController::boldedTextFrom(const QString& text)
{
    if (!text.contains(QLatin1Char('*'))) return QString();
    QString out;
    QString rest = text;
    while (true) {
        const qsizetype open = rest.indexOf(QLatin1Char('*'));
        if (open < 0) {
            out += rest.toHtmlEscaped();
            break;
        }
        const qsizetype close = rest.indexOf(QLatin1Char('*'), open + 1);
        out += rest.left(open).toHtmlEscaped();
        if (close < 0) {
            out += rest.mid(open + 1).toHtmlEscaped();
            break;
        }
        out += QStringLiteral("<b>%1</b>").arg(rest.mid(open + 1, close - open - 1).toHtmlEscaped());
        rest = rest.mid(close + 1);
    }
    return out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QVariantMap HelpController::entryForScreen(int number)
{
    for (const QVariant& e : helpEntries()) {
        const QVariantMap entry = e.toMap();
        if (entry.value(QStringLiteral("screen")).toInt() != number) continue;
        const bool hasWords = !entry.value(QStringLiteral("name")).toString().trimmed().isEmpty() ||
                              !entry.value(QStringLiteral("overall")).toString().trimmed().isEmpty();
        return hasWords ? entry : QVariantMap();
    }
    return {};
}

void HelpController::updateForManagementScreen()
{
    const QVariantMap entry = entryForScreen(m_screen ? m_screen->screenIndex() : 0);
    if (entry.isEmpty()) return;
    m_screenName->setText(entry.value(QStringLiteral("name")).toString());
    m_anchor = entry.value(QStringLiteral("anchor")).toString();
    const QString overall = entry.value(QStringLiteral("overall")).toString();
    QLabel* styled = helpcontroller::helpLabel(m_keyContainer, overall);
    m_screenOverall->setTextFormat(styled->textFormat());
    m_screenOverall->setText(styled->text());
    m_screenOverall->setFont(styled->font());
    m_screenOverall->setPalette(styled->palette());
    m_screenOverall->setWordWrap(true);
    delete styled;
    addKey(entry.value(QStringLiteral("key")).toList(), static_cast<QVBoxLayout*>(m_keyContainer->layout()));
    static_cast<QVBoxLayout*>(m_keyContainer->layout())->addStretch(1);
    m_leftCallout = addCallout(entry.value(QStringLiteral("left")).toList(), m_leftGroup);
    m_rightCallout = addCallout(entry.value(QStringLiteral("right")).toList(), m_rightGroup);
}

void HelpController::addKey(const QVariantList& pairs, QVBoxLayout* into)
{
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        into->addWidget(helpcontroller::keyRow(into->parentWidget(), pairs.at(i).toString(), pairs.at(i + 1).toString()));
}

QWidget* HelpController::addCallout(const QVariantList& callout, QWidget* group)
{
    if (callout.size() < 2) return nullptr;
    auto* layout = static_cast<QVBoxLayout*>(group->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = helpcontroller::helpLabel(group, callout.at(1).toString());
    text->setObjectName(QStringLiteral("callOut"));
    layout->addWidget(text);
    for (qsizetype i = 2; i + 1 < callout.size(); i += 2)
        layout->addWidget(helpcontroller::keyRow(group, callout.at(i).toString(), callout.at(i + 1).toString()));
    layout->addStretch(1);
    const QRectF element = m_screen ? m_screen->rectForElement(callout.at(0).toString()) : QRectF();
    if (element.width() <= 0) return nullptr;
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("calloutLine"));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::red);
    line->setPalette(palette);
    line->setGeometry(int(element.center().x()), int(element.bottom() - 2), 1, 100);
    return line;
}

void HelpController::layoutCallout(QWidget* line, QWidget* group)
{
    if (!line) return;
    double x = line->x();
    double y = line->y();
    if (!m_layoutDone && m_hasScreenShot && width() > 0) {
        const double k = double(m_smallScreen->width()) / width();
        y = y * k + m_smallScreen->y();
        x = width() - (width() - x) * k;
    }
    x = std::min(x, double(group->geometry().right() - 16));
    double height = group->y() - y;
    if (x < group->x()) {
        x = group->x() - 16;
        height += 16;
    }
    line->setGeometry(int(x), int(y), 1, std::max(1, int(height)));
    line->raise();
}

void HelpController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor back = GameUI::blackdropColor();
    // With the screen's picture beside the texts, the screen itself need not show through.
    back.setAlphaF(std::max(m_hasScreenShot ? 0.97f : 0.8f, back.alphaF()));
    p.fillRect(rect(), back);
}

void HelpController::resizeEvent(QResizeEvent*)
{
    const int margin = GameUI::bigLayout() ? 60 : 24;
    const int bottomGroups = 150;
    if (m_hasScreenShot) {
        const int shotWidth = width() * 2 / 5;
        const int shotHeight = shotWidth * height() / std::max(1, width());
        m_smallScreen->setGeometry(width() - shotWidth - margin, margin, shotWidth, shotHeight);
        m_panel->setGeometry(margin, margin, width() - shotWidth - 3 * margin, height() - 2 * margin - bottomGroups);
    } else {
        m_panel->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin - bottomGroups);
    }
    const int groupWidth = std::min(320, (width() - 3 * margin) / 2);
    m_leftGroup->setGeometry(margin, height() - bottomGroups - margin / 2, groupWidth, bottomGroups);
    m_rightGroup->setGeometry(width() - groupWidth - margin, height() - bottomGroups - margin / 2, groupWidth, bottomGroups);
    layoutCallout(m_leftCallout, m_leftGroup);
    layoutCallout(m_rightCallout, m_rightGroup);
    m_layoutDone = true;
}
