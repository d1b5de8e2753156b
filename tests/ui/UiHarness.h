// The UI tests' harness: the sample chapter's built bundle as the main bundle, its fonts and
// theme loaded once, a device profile per test, a clock the test moves by hand, the settings
// the theme reads put back after each test, and screenshots saved under the build tree
// (tests/screenshots/<name>.png) for people to look at.
#pragma once

#include "SettleEvents.h"
#include "ui/toolkit/DeviceProfile.h"
#include "ui/toolkit/UIClock.h"

#include <QImage>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

class QWidget;

// A page shown on its own with one push button on it: the place a balloon, or a helper that
// opens balloons beside a view, is tried.
struct ButtonOnAPage {
    ButtonOnAPage(QSize size, const QString& title, QRect at)
        : button(new QPushButton(title, &page))
    {
        page.resize(size);
        button->setGeometry(at);
        page.show();
    }
    QWidget page;
    QPushButton* button;
};

// Loads the sample bundle's fonts and theme (once per run).
void LoadSampleTheme();

// The folder the screenshots go to, and a screenshot of `widget` saved there as "<name>.png".
QString ScreenshotFolder();
QString SaveScreenshot(QWidget* widget, const QString& name);

// The controls under `root` a player can reach that say nothing to a screen reader: no name, or
// no role. A widget marked as no accessibility element ("accessibilityElement" false) is left
// out with everything inside it; a scroll bar speaks by its role and value, as the platform's
// own do. Each is described by its class, object name, role and parent.
QStringList SilentControls(QWidget* root);


// A clock that stands still until advanced: advancing runs the blocks that fall due and then
// ticks every display link once.
class FakeClock : public UIClock {
public:
    FakeClock();
    ~FakeClock() override;

    double now() const override { return m_now; }
    std::unique_ptr<DisplayLink> makeDisplayLink(std::function<void()> tick) override;
    void runAfter(double seconds, std::function<void()> block) override;

    void advance(double seconds);
    int liveLinks() const;
    int pendingBlocks() const { return int(m_blocks.size()); }

private:
    struct Link;
    friend struct Link;
    double m_now = 0;
    std::vector<Link*> m_links;
    std::multimap<double, std::function<void()>> m_blocks;
};

// The base of the UI tests: the theme loaded, the tablet profile unless the test picks another,
// and "largeFont" and "durationDivisor" back to their defaults afterwards.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void useLayout(DeviceLayout layout) { DeviceProfile::setCurrent(layout); }
    void setLargeFont(bool on);
    void setDurationDivisor(double divisor);
};
