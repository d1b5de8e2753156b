// The action sheet.
#include "app/ActionSheet.h"

#include "app/MenuArt.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// Lays a sheet over a host widget, with a message, a column of buttons and a backdrop, and turns
// one choice into one callback. The constructor builds and places everything, and showIn then
// shows, raises and focuses the sheet. A button tap, cancel() and the Escape key all end in
// finish(), where m_done lets only the first of them through. The sheet deletes itself afterwards,
// so callers must not keep the returned pointer past that point.
ActionSheet* ActionSheet::showIn(QWidget* host, const QString& message, const QList<Action>& actions, std::function<void()> cancel)
{
    auto* sheet = new ActionSheet(host, message, actions, std::move(cancel));
    sheet->setGeometry(host->rect());
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    return sheet;
}

ActionSheet::ActionSheet(QWidget* host, const QString& message, const QList<Action>& actions, std::function<void()> cancel)
    : QWidget(host), m_cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("ActionSheet"));
    setFocusPolicy(Qt::StrongFocus);
    auto* backdrop = new Blackdrop(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("sheetPanel"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xE8, 0xCF));
    palette.setColor(QPalette::WindowText, QColor(0x3A, 0x26, 0x14));
    panel->setPalette(palette);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(10);
    if (!message.isEmpty()) {
        auto* label = new QLabel(message, panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(FontBook::fontWithName(GameUI::bodyFontName(), 18));
        column->addWidget(label);
    }
    QList<Action> all = actions;
    all.append({QStringLiteral("Cancel"), {}});
    for (const Action& action : all) {
        auto* button = new StandardButton(action.title, panel);
        button->setAccessibleName(action.title);
        button->setFixedSize(300, 42);
        MenuArt::styleButton(button, 1, 16);
        // The title alone does not decide: a caller's action named "Cancel" that has its own block
        // runs that block, while one without a block acts like the built-in button and runs
        // m_cancel.
        const bool isCancel = action.title == QLatin1String("Cancel") && !action.run;
        connect(button, &QAbstractButton::clicked, this, [this, run = action.run, isCancel] {
            if (isCancel) this->cancel();
            else finish(run);
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons.append(button);
    }
    const auto place = [this, backdrop, panel] {
        backdrop->setGeometry(rect());
        panel->adjustSize();
        panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    };
    // The size has to be set before placing, because the panel is centred from width() and
    // height(). Without a message the panel is 300 + 2 * 24 = 348 wide, so in a host 1024 wide it
    // lands at x = (1024 - 348) / 2 = 338.
    resize(host->size());
    place();
}

StandardButton* ActionSheet::buttonTitled(const QString& title) const
{
    // With duplicate titles the first button wins; the built-in Cancel was added last, so a
    // caller's own "Cancel" is found before it.
    for (StandardButton* button : m_buttons)
        if (button->title(0) == title) return button;
    return nullptr;
}

void ActionSheet::cancel() { finish(m_cancel); }

void ActionSheet::finish(const std::function<void()>& run)
{
    // A second tap or Escape before the deferred deletion ends here. Deletion is deferred because
    // `run` refers to a function held by the sheet or by a button's connection, and it must
    // outlive the call.
    if (m_done) return;
    m_done = true;
    hide();
    deleteLater();
    if (run) run();
}

void ActionSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}
