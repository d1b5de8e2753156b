// The cloud store's composed operations (chapter and tutorial keys) and the shared store.
#include "utilities/CVCloud.h"

#include "platform/Assert.h"
#include "utilities/CVLocalCloud.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"

#include <QDir>
#include <limits>

namespace {
std::unique_ptr<CVCloud>& sharedCloudSlot()
{
    // The store observes the notification centre: make sure the centre is made first, so that
    // it is destroyed after the store at exit.
    NotificationCenter::defaultCenter();
    static std::unique_ptr<CVCloud> slot;
    return slot;
}
}  // namespace

CVCloud& CVCloud::sharedCloudManager()
{
    auto& slot = sharedCloudSlot();
    if (!slot) slot = std::make_unique<CVLocalCloud>(QDir(DataFolder()).filePath(QStringLiteral("Cloud.json")));
    return *slot;
}

void CVCloud::resetSharedCloudManager() { sharedCloudSlot().reset(); }

QString CVCloud::chapterSpecificKey(const QString& key) const
{
    VH_ASSERT(!m_currentChapter.isEmpty(), QStringLiteral("currentChapter set"));
    return QStringLiteral("%1:%2").arg(m_currentChapter, key);
}

QString CVCloud::tutorial(const QString& tutorialID, const QString& key)
{
    return QStringLiteral("%1:%2").arg(tutorialID, key);
}

void CVCloud::incrementIntegerForChapterKey(const QString& key)
{
    const QString full = chapterSpecificKey(key);
    const int value = integerForKey(full);
    setInteger(value == std::numeric_limits<int>::max() ? value : value + 1, full);  // a counter stops at the top
}
