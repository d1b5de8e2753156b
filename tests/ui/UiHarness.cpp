// The UI tests' harness.
#include "UiHarness.h"

#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FontBook.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QDir>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Runs its body once per process. The bundle path is set first because the loads after it read
// from the main bundle, and later calls return at once, so a test that changes theme state isn't
// reset by calling this again.
void LoadSampleTheme()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    Bundle::setMainBundlePath(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    BundleImages::clearCache();
    FontBook::loadFromBundle();
    GameUI::registerDefaults();
    GameUI::loadFromLua();
}

QString ScreenshotFolder()
{
    const QString folder = QStringLiteral(VARNHOL_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

QString SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString path = QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"));
    const QImage image = widget->grab().toImage();
    // These checks are non-fatal, so a failed grab or write marks the test as failed but the path
    // is still returned.
    EXPECT_FALSE(image.isNull()) << "nothing to grab for " << name.toStdString();
    EXPECT_TRUE(image.save(path)) << "cannot write " << path.toStdString();
    return path;
}

// --- FakeClock --------------------------------------------------------------------------------

struct FakeClock::Link : DisplayLink {
    // A link enters itself in the clock's list by raw pointer, and the caller owns the link. A
    // null clock means detached, which lets invalidate() run twice, as when the destructor follows
    // an explicit call.
    Link(FakeClock* clock, std::function<void()> tick) : clock(clock), tick(std::move(tick))
    {
        clock->m_links.push_back(this);
    }
    ~Link() override { invalidate(); }
    void invalidate() override
    {
        if (!clock) return;
        auto& links = clock->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
        clock = nullptr;
    }
    FakeClock* clock;
    std::function<void()> tick;
};

FakeClock::FakeClock() { UIClock::setCurrent(this); }

FakeClock::~FakeClock()
{
    // Links may outlive the clock. Clearing their back pointer keeps their destructors from
    // reaching into a destroyed list.
    for (Link* link : std::vector<Link*>(m_links)) link->clock = nullptr;
    UIClock::setCurrent(nullptr);
}

std::unique_ptr<DisplayLink> FakeClock::makeDisplayLink(std::function<void()> tick)
{
    return std::make_unique<Link>(this, std::move(tick));
}

void FakeClock::runAfter(double seconds, std::function<void()> block)
{
    // A negative delay counts as zero. Even then the block waits for the next advance() rather
    // than running here.
    m_blocks.emplace(m_now + std::max(0.0, seconds), std::move(block));
}

// Time jumps in one step, so blocks see the final time. With the clock at 0, advance(1.0) runs a
// block due at 0.2; if that block asks for 0.5 more, its follow-up falls due at 1.5, not 0.7. Each
// link ticks at most once per call, however long the step.
void FakeClock::advance(double seconds)
{
    m_now += seconds;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet must
    // fire a block due at 1.0.
    while (!m_blocks.empty() && m_blocks.begin()->first <= m_now + 1e-9) {
        // Taken out of the queue before it runs, since the block may itself call runAfter().
        auto block = std::move(m_blocks.begin()->second);
        m_blocks.erase(m_blocks.begin());
        block();
    }
    // A tick may drop its own link (and so others may change): tick a copy, skipping the gone.
    const std::vector<Link*> links = m_links;
    for (Link* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end()) link->tick();
}

int FakeClock::liveLinks() const { return int(m_links.size()); }


// --- UiTest -----------------------------------------------------------------------------------

void UiTest::SetUp()
{
    LoadSampleTheme();
    DeviceProfile::setCurrent(DeviceLayout::Tablet);
}

void UiTest::TearDown()
{
    // Removes the keys that setLargeFont() and setDurationDivisor() write, so one test's settings
    // don't leak into the next.
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("largeFont"));
    defaults.removeObjectForKey(QStringLiteral("durationDivisor"));
    DeviceProfile::setCurrent(DeviceLayout::Tablet);
}

void UiTest::setLargeFont(bool on) { UserDefaults::standardUserDefaults().setBool(on, QStringLiteral("largeFont")); }

void UiTest::setDurationDivisor(double divisor)
{
    UserDefaults::standardUserDefaults().setDouble(divisor, QStringLiteral("durationDivisor"));
}


// Describes each visible control below root that lacks an accessible name or a useful role; an
// empty list means none was found. Root itself is not examined.
QStringList SilentControls(QWidget* root)
{
    QStringList silent;
    const auto leftOut = [root](QWidget* w) {
        // Walks from the widget up to and including root, so a false property on a container
        // exempts everything inside it. The isValid() test matters because an unset property would
        // also read as false.
        for (QWidget* at = w; at && at != root->parentWidget(); at = at->parentWidget())
            if (at->property("accessibilityElement").isValid() && !at->property("accessibilityElement").toBool()) return true;
        return false;
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A scroll bar is a QAbstractSlider too, so it has to be excluded by name.
        const bool control = qobject_cast<QAbstractButton*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        // Visibility is judged relative to root, so this works even when root was never shown.
        if (!control || !w->isVisibleTo(root) || leftOut(w)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        const QAccessible::Role role = face ? face->role() : QAccessible::NoRole;
        // Client is the role Qt gives a plain widget by default, so it counts as having none.
        if (name.isEmpty() || role == QAccessible::NoRole || role == QAccessible::Client)
            silent << QStringLiteral("%1 \"%2\" (%3) in %4 \"%5\"")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                          .arg(int(role))
                          .arg(QString::fromLatin1(w->parentWidget()->metaObject()->className()), w->parentWidget()->objectName());
    }
    return silent;
}
