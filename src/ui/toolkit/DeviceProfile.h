// The device the interface lays itself out for: a phone, a tablet, a large tablet or a wide
// tablet. A profile fixes the screen size in points (one point is one pixel of the game window),
// the kind of device the layout predicates ask about, and the safe-area insets. The game window
// has the profile's client size; the profile is chosen once at start-up and never switched
// while the game runs.
#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

enum class DeviceLayout { Phone, Tablet, LargeTablet, Wide };

// What the theme's predicates call the idiom of the device: a pad's layout is the big one.
enum class DeviceIdiom { Phone, Pad };

struct DeviceProfile {
    DeviceLayout layout;
    QString name;             // "phone", "tablet", "large", "wide": the setting's values
    QSizeF screenSize;        // landscape: width is the longer side
    DeviceIdiom idiom;
    QMarginsF safeAreaInsets; // left, top, right, bottom

    static const DeviceProfile& profile(DeviceLayout layout);
    static const QList<DeviceLayout>& allLayouts();
    // The layout of a setting's or an option's value; none for an unknown name.
    static std::optional<DeviceLayout> layoutNamed(const QString& name);

    // The profile in force (the tablet until one is chosen).
    static const DeviceProfile& current();
    static void setCurrent(DeviceLayout layout);
    // Puts a profile of other measures in force (a device the four layouts do not name).
    static void setCurrentProfile(const DeviceProfile& profile);

    // The layout asked for by "--layout NAME" or "--layout=NAME" among `arguments`, else by
    // the user setting "layout", else the tablet. `error` receives a message for an unknown name
    // (which then counts as not given).
    static DeviceLayout chooseLayout(const QStringList& arguments, QString* error = nullptr);
};
