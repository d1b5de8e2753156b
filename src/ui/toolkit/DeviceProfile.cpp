// The four device profiles and the one in force.
#include "ui/toolkit/DeviceProfile.h"

#include "platform/UserDefaults.h"

namespace {
// Sizes in points, landscape. The phone has the notch's side insets and the home indicator's
// bottom inset; the wide tablet only the bottom one.
const DeviceProfile kProfiles[] = {
    {DeviceLayout::Phone, QStringLiteral("phone"), QSizeF(812, 375), DeviceIdiom::Phone, QMarginsF(44, 0, 44, 21)},
    {DeviceLayout::Tablet, QStringLiteral("tablet"), QSizeF(1024, 768), DeviceIdiom::Pad, QMarginsF(0, 0, 0, 0)},
    {DeviceLayout::LargeTablet, QStringLiteral("large"), QSizeF(1366, 1024), DeviceIdiom::Pad, QMarginsF(0, 0, 0, 0)},
    {DeviceLayout::Wide, QStringLiteral("wide"), QSizeF(1194, 834), DeviceIdiom::Pad, QMarginsF(0, 0, 0, 20)},
};

// Holds a copy, so a profile given to setCurrentProfile need not outlive the call. A reference
// taken from current() while this is still empty points into kProfiles and keeps showing the
// tablet after a later set.
std::optional<DeviceProfile> g_current;
}  // namespace

const DeviceProfile& DeviceProfile::profile(DeviceLayout layout)
{
    for (const auto& p : kProfiles)
        if (p.layout == layout) return p;
    // Index 1 is the tablet's row, so reordering the table would change this fallback.
    return kProfiles[1];
}

const QList<DeviceLayout>& DeviceProfile::allLayouts()
{
    static const QList<DeviceLayout> layouts = {DeviceLayout::Phone, DeviceLayout::Tablet,
                                                DeviceLayout::LargeTablet, DeviceLayout::Wide};
    return layouts;
}

std::optional<DeviceLayout> DeviceProfile::layoutNamed(const QString& name)
{
    // Case and surrounding spaces are ignored: " Wide " finds "wide".
    for (const auto& p : kProfiles)
        if (p.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return p.layout;
    return std::nullopt;
}

const DeviceProfile& DeviceProfile::current() { return g_current ? *g_current : profile(DeviceLayout::Tablet); }

void DeviceProfile::setCurrent(DeviceLayout layout) { g_current = profile(layout); }

void DeviceProfile::setCurrentProfile(const DeviceProfile& custom) { g_current = custom; }

DeviceLayout DeviceProfile::chooseLayout(const QStringList& arguments, QString* error)
{
    QString asked;
    // The scan runs to the end, so the last option wins: "--layout phone --layout=wide" gives
    // "wide".
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A trailing "--layout" with no value is passed over; the bound keeps i + 1 inside the
        // list.
        if (a == QLatin1String("--layout") && i + 1 < arguments.size()) {
            asked = arguments[i + 1];
        } else if (a.startsWith(QLatin1String("--layout="))) {
            // 9 is the length of "--layout=".
            asked = a.mid(9);
        }
    }
    // An empty "--layout=" also falls through to the setting.
    if (asked.isEmpty()) asked = UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("layout"));
    if (asked.isEmpty()) return DeviceLayout::Tablet;
    // An unknown name on the command line goes straight to the tablet, without trying the setting.
    if (const auto layout = layoutNamed(asked)) return *layout;
    if (error)
        *error = QStringLiteral("unknown layout \"%1\" (phone, tablet, large or wide); using the tablet").arg(asked);
    return DeviceLayout::Tablet;
}
