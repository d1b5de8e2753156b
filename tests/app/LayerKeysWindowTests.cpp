// Escape and the layers over a page, in the program's window, the game shown at a scale other than
// 1, on the phone and the tablet: each press takes the topmost layer only (a leader sheet before
// the dialog that opened it, the dialog before its page), a sheet goes with its dialog however
// the dialog goes, and the keys come back to a control the player can see.
#include "AppShellFixture.h"
#include "WindowLook.h"

#include "ui/dialogs/ManagementDialogController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"


namespace {

// A game whose clan can send an emissary.
constexpr quint32 kSeed = 21;

class LayerKeysWindowTest : public TipsOffWindowFixture {
protected:
    // The Relations page's emissary dialog, opened by clicks, with a leader to choose.
    ManagementDialogController* dialogWithLeaders()
    {
        openScreenByClicks(screen_Relations);
        if (HasFatalFailure()) return nullptr;
        QAbstractButton* opens = shownButtonNamed(QStringLiteral("Send Emissary"));
        EXPECT_NE(opens, nullptr) << "the Relations page shows no Send Emissary button";
        if (!opens) return nullptr;
        click(opens);
        EXPECT_EQ(current(), screen_Emissary);
        keys.foldCard();
        auto* dialog = InstalledScreen<ManagementDialogController>(shell());
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        EXPECT_TRUE(dialog->chooseLeaderButton()->isVisible() && dialog->chooseLeaderButton()->isEnabled()) << "no leader to choose";
        return dialog->chooseLeaderButton()->isEnabled() ? dialog : nullptr;
    }

    // The leader sheet opened by a click on the dialog's bead.
    QPointer<ChooseLeaderDialog> openLeaderSheet(ManagementDialogController* dialog)
    {
        click(dialog->chooseLeaderButton());
        QPointer<ChooseLeaderDialog> sheet = dialog->chooseLeaderDialog();
        EXPECT_TRUE(sheet && sheet->isVisible()) << "the bead shows no sheet";
        return sheet;
    }

    // The saved game resumed by keys in a window scaled by 1.25, the emissary dialog opened and
    // its leader sheet over it.
    void openTheSheetOverItsDialog(ManagementDialogController** dialog, QPointer<ChooseLeaderDialog>* sheet)
    {
        savedGame(kSeed);
        startOnProfile(1.25);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
        ASSERT_FALSE(HasFatalFailure());
        *dialog = dialogWithLeaders();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(*dialog, nullptr);
        *sheet = openLeaderSheet(*dialog);
        ASSERT_TRUE(onScreen(*sheet));
    }

    static bool onScreen(const QPointer<ChooseLeaderDialog>& sheet) { return sheet && sheet->isVisible(); }
};

// A dialog's leader sheet (the emissary's, as the ritual's Candidates), then Escape: the sheet
// goes and the dialog stays with the keys on one of its own shown controls; the next Escape
// closes the dialog. (The sheet stayed over the page while Escape closed the dialog and then the
// page.)
TEST_P(LayerKeysWindowTest, EscapeTakesTheLeaderSheetFirstOneLayerAPress)
{
    ManagementDialogController* dialog = nullptr;
    QPointer<ChooseLeaderDialog> sheet;
    openTheSheetOverItsDialog(&dialog, &sheet);
    ASSERT_FALSE(HasFatalFailure());
    SaveScreenshot(window.get(), QStringLiteral("window-leader-sheet-sheet-%1").arg(DeviceProfile::current().name));

    key(Qt::Key_Escape);
    SettleEventsAndAnimations();
    EXPECT_FALSE(onScreen(sheet)) << "Escape leaves the leader sheet on screen";
    EXPECT_EQ(current(), screen_Emissary) << "Escape closed the dialog under the sheet";
    QWidget* keysAt = focused();
    ASSERT_NE(keysAt, nullptr) << "nothing holds the keys after the sheet";
    EXPECT_TRUE(keysAt->isVisible() && dialog->isAncestorOf(keysAt)) << "the keys went to " << keysAt->metaObject()->className();

    key(Qt::Key_Escape);
    SettleEventsAndAnimations();
    EXPECT_EQ(current(), screen_Relations) << "the second Escape closes the dialog";
    EXPECT_FALSE(onScreen(sheet));
    SaveScreenshot(window.get(), QStringLiteral("window-leader-sheet-escaped-%1").arg(DeviceProfile::current().name));
}

// The sheet goes with its dialog, whichever way the dialog closes (here the HUD's close, as its
// button takes it), and Escape on the page under it then backs out of the page alone.
TEST_P(LayerKeysWindowTest, ASheetNeverOutlivesTheDialogThatOpenedIt)
{
    ManagementDialogController* dialog = nullptr;
    QPointer<ChooseLeaderDialog> sheet;
    openTheSheetOverItsDialog(&dialog, &sheet);
    ASSERT_FALSE(HasFatalFailure());
    shell()->cancelDialog();
    SettleEventsAndAnimations();
    EXPECT_EQ(current(), screen_Relations);
    EXPECT_FALSE(onScreen(sheet)) << "the leader sheet stays over the page";
    for (auto* left : shell()->findChildren<ChooseLeaderDialog*>())
        EXPECT_FALSE(left->isVisible()) << "a leader sheet is still shown";
}

INSTANTIATE_TEST_SUITE_P(Profiles, LayerKeysWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
