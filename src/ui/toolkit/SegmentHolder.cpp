// The one-of-three selector.
#include "ui/toolkit/SegmentHolder.h"

#include "platform/NotificationCenter.h"

// Keeps one selection among three buttons. setSegments tags and connects them, a click reaches
// segmentTapped, which reads the tag back, and setSelectedSegmentIndex does the change for clicks
// and callers alike. The buttons are held by QPointer, so one deleted elsewhere is skipped.
SegmentHolder::SegmentHolder(QWidget* parent) : QWidget(parent) {}

void SegmentHolder::setSegments(ControlButton* left, ControlButton* middle, ControlButton* right)
{
    m_left = left;
    m_middle = middle;
    m_right = right;
    int tag = 1;
    for (ControlButton* button : {left, middle, right}) {
        button->setProperty("tag", tag++);
        connect(button, &QAbstractButton::clicked, this, [this, button] { segmentTapped(button); });
    }
}

void SegmentHolder::segmentTapped(ControlButton* button)
{
    // No selection haptics on this platform.
    setSelectedSegmentIndex(button->property("tag").toInt());
}

void SegmentHolder::setSelectedSegmentIndex(int index)
{
    // Tapping the selected segment again ends here, with no second notification.
    if (index == m_selectedSegmentIndex) return;
    for (ControlButton* button : {m_left.data(), m_middle.data(), m_right.data()})
        if (button) button->setSelected(false);
    ControlButton* chosen = index == 3 ? m_right.data() : index == 2 ? m_middle.data() : index == 1 ? m_left.data() : nullptr;
    if (chosen) chosen->setSelected(true);
    // Stored before posting, so that observers who ask the holder read the new index.
    m_selectedSegmentIndex = index;
    if (!m_selectedNotification.isEmpty()) NotificationCenter::defaultCenter().post(m_selectedNotification, this);
}

void SegmentHolder::setEnabled(bool enabled)
{
    for (ControlButton* button : {m_left.data(), m_middle.data(), m_right.data()})
        if (button) button->setEnabled(enabled);
}
