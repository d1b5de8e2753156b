// The lists on the pages of screens and dialogs and the toolkit around them: a row shows its
// text whole at the width the list asks for (running over the empty icon slots at its right), a
// list held to its rows never scrolls on its own, the scroll bars flash only when a list holds
// more than it shows and come back to rest, and a cross-dissolve makes its changes at once under
// a picture of the old look that fades on the real clock.
#include "UiHarness.h"

#include "ui/toolkit/BaseDataSource.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListCell.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

// Rows of words in clan rows (a leading icon and two slots at the right); the words in `near`
// show the right-hand mark of a close clan.
class MarkedWords : public BaseDataSource {
public:
    using BaseDataSource::BaseDataSource;
    QStringList words;
    QStringList near;
    void setWords(const QStringList& newWords)
    {
        beginResetModel();
        words = newWords;
        endResetModel();
    }
    int numberOfRows() const override { return int(words.size()); }
    void fillCell(int row, ListCell& cell) const override
    {
        cell.mainText = words.value(row);
        if (cell.icon) cell.icon->show(QStringLiteral("Rune_TypeRam_"));
        if (cell.secondaryIcon && near.contains(cell.mainText)) cell.secondaryIcon->show(QStringLiteral("Rune_Near_"));
    }
};

class PageListTest : public UiTest {};

// A row painted `width` wide.
QImage paintedRow(QListView* list, int row, int width)
{
    const int height = int(GameUI::listRowHeight());
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, height);
    option.font = GameUI::listFont();
    BaseDataSource::delegateOf(list)->paint(&painter, option, list->model()->index(row, 0));
    return image;
}

// At the width the list asks for, each row's text is drawn as it is in a row with room to
// spare: none is cut short, whether the row shows its mark or leaves the slots empty.
TEST_F(PageListTest, ARowShowsItsTextWholeAtTheWidthTheListAsksFor)
{
    QWidget page;
    QListView* list = PageLists::makeList(&page, QStringLiteral("Clans"));
    MarkedWords source(QStringLiteral("ClanCell"));
    source.words = {QStringLiteral("Brannings"), QStringLiteral("Amberfolk of the Long Valley")};
    source.near = {QStringLiteral("Brannings")};
    source.cooperateWithTableView(list);
    const double side = GameUI::listRowHeight() - 6;
    int widest = 0;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(source.words[row].toStdString());
        const int width = int(ListCellDelegate::widthToShow(list->model()->index(row, 0).data(CellRole).value<ListCell>(), GameUI::listRowHeight()));
        widest = std::max(widest, width);
        const QImage tight = paintedRow(list, row, width);
        const QImage roomy = paintedRow(list, row, width + 300);
        const QImage cramped = paintedRow(list, row, width - 30);
        // The text's part of a row: up to the mark's slot where the row shows its mark, else up
        // to the row's end.
        const int reserve = source.near.contains(source.words[row]) ? int(2 * side) + 12 : 4;
        const auto textPart = [&](const QImage& image, int rowWidth) { return image.copy(QRect(0, 0, rowWidth - reserve, image.height())); };
        EXPECT_EQ(textPart(tight, width), textPart(roomy, width)) << "drawn whole";
        EXPECT_NE(textPart(cramped, width - 30), textPart(roomy, width - 30)) << "narrower, the text is cut short (the check sees a cut)";
    }
    EXPECT_EQ(PageLists::widthToShow(list), widest + ScrollBarStyle::thickness() + 2) << "the widest row, beside the bar";
    // The row without its mark needs no room for it: its text runs over the empty slots.
    MarkedWords same(QStringLiteral("ClanCell"));
    same.words = {QStringLiteral("Brannings")};
    QListView* plain = PageLists::makeList(&page, QStringLiteral("Plain"));
    same.cooperateWithTableView(plain);
    MarkedWords marked(QStringLiteral("ClanCell"));
    marked.words = same.words;
    marked.near = same.words;
    QListView* withMark = PageLists::makeList(&page, QStringLiteral("Marked"));
    marked.cooperateWithTableView(withMark);
    EXPECT_LT(PageLists::widthToShow(plain), PageLists::widthToShow(withMark));
}

// A list held to its rows is as high as they are (one row's height when it has none) and never
// shows a scroll bar of its own.
TEST_F(PageListTest, AListHeldToItsRowsNeverScrollsOnItsOwn)
{
    QWidget page;
    page.resize(300, 600);
    QListView* list = PageLists::makeList(&page, QStringLiteral("Treasures"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MarkedWords source(QStringLiteral("ListCell"));
    source.cooperateWithTableView(list);
    const int rowHeight = int(GameUI::listRowHeight());
    for (int rows : {0, 1, 7}) {
        SCOPED_TRACE(rows);
        QStringList words;
        for (int i = 0; i < rows; ++i) words.append(QStringLiteral("Treasure %1").arg(i));
        source.setWords(words);
        PageLists::fitHeightToRows(list);
        EXPECT_EQ(list->height(), std::max(1, rows) * rowHeight);
        page.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "nothing hidden below";
    }
}

// The bars flash only when the list holds more than it shows; a flash holds the handle at full
// strength, fades on the real clock and leaves the bar at rest.
TEST_F(PageListTest, TheScrollBarsFlashOnlyWhenThereIsMoreToSee)
{
    QWidget page;
    page.resize(200, 200);
    QListView* list = PageLists::makeList(&page, QStringLiteral("Clans"));
    list->setGeometry(0, 0, 200, 200);
    MarkedWords source(QStringLiteral("ClanCell"));
    source.words = {QStringLiteral("Brannings"), QStringLiteral("Casivari")};
    source.cooperateWithTableView(list);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    const QString key = QString::fromLatin1(ScrollBarStyle::kFlashAnimationKey);
    EXPECT_FALSE(ScrollBarStyle::flashIndicators(list)) << "nothing more to see";
    EXPECT_EQ(UIViewCorvel::runningAnimation(bar, key), nullptr);

    QStringList many;
    for (int i = 0; i < 20; ++i) many.append(QStringLiteral("Clan %1").arg(i));
    source.setWords(many);
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(ScrollBarStyle::flashIndicators(list));
    EXPECT_NE(UIViewCorvel::runningAnimation(bar, key), nullptr) << "flashing";
    EXPECT_EQ(bar->styleSheet(), ScrollBarStyle::styleSheet(Qt::Vertical, 1.0)) << "at full strength";
    SettleEventsAndAnimations();
    EXPECT_EQ(UIViewCorvel::runningAnimation(bar, key), nullptr);
    EXPECT_EQ(bar->styleSheet(), ScrollBarStyle::styleSheet(Qt::Vertical)) << "back at rest";
}

// A cross-dissolve makes its changes at once; the old look lies over the view, lets touches
// through, and is gone once the dissolve has run. A view not shown simply changes.
TEST_F(PageListTest, ACrossDissolveChangesAtOnceUnderTheFadingOldLook)
{
    QWidget view;
    view.resize(200, 100);
    auto* label = new StandardLabel(&view);
    label->setText(QStringLiteral("Before"));
    CrossDissolve::transition(&view, GameUI::standardDuration(), [label] { label->setText(QStringLiteral("Hidden")); });
    EXPECT_EQ(label->text(), QStringLiteral("Hidden"));
    EXPECT_EQ(CrossDissolve::overlayOf(&view), nullptr) << "a view not shown has no dissolve";

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CrossDissolve::transition(&view, GameUI::standardDuration(), [label] { label->setText(QStringLiteral("After")); });
    EXPECT_EQ(label->text(), QStringLiteral("After")) << "changed at once";
    QWidget* overlay = CrossDissolve::overlayOf(&view);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(UIViewCorvel::runningAnimation(&view, QString::fromLatin1(CrossDissolve::kAnimationKey)), nullptr);
    // A second change while the first dissolves starts from what shows: one picture at a time.
    CrossDissolve::transition(&view, GameUI::standardDuration(), [label] { label->setText(QStringLiteral("Again")); });
    int showing = 0;
    for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != label && child->isVisible()) ++showing;
    EXPECT_EQ(showing, 1);
    SettleEventsAndAnimations();
    EXPECT_EQ(CrossDissolve::overlayOf(&view), nullptr) << "the old look is gone";
    EXPECT_EQ(label->text(), QStringLiteral("Again"));
}

}  // namespace
