// Three buttons as a one-of-three selector (the management screens' dashboard selector is
// one): tags 1, 2 and 3 from left to right, the selected one shown selected, and a notification
// (when named) posted with the holder as its object at every change.
#pragma once

#include "ui/toolkit/ControlButton.h"

#include <QPointer>
#include <QWidget>

class SegmentHolder : public QWidget {
    Q_OBJECT
public:
    explicit SegmentHolder(QWidget* parent = nullptr);

    // Connects the three buttons (the holder does not own them; they are usually its children).
    void setSegments(ControlButton* left, ControlButton* middle, ControlButton* right);
    ControlButton* left() const { return m_left; }
    ControlButton* middle() const { return m_middle; }
    ControlButton* right() const { return m_right; }

    void segmentTapped(ControlButton* button);
    // 1 left, 2 middle, 3 right; any other value selects none. Posts the notification at a change.
    void setSelectedSegmentIndex(int index);
    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    void setSelectedNotification(const QString& name) { m_selectedNotification = name; }
    const QString& selectedNotification() const { return m_selectedNotification; }
    // Enables or disables the three buttons (the holder itself stays as it is).
    void setEnabled(bool enabled);

private:
    QPointer<ControlButton> m_left;
    QPointer<ControlButton> m_middle;
    QPointer<ControlButton> m_right;
    int m_selectedSegmentIndex = 0;
    QString m_selectedNotification;
};
