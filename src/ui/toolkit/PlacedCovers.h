// What stands placed over a screen for the player to read while the screen stays in play (an
// advice balloon, a tip card): the views that draw words of their own (the map's names) keep
// their words clear of it. A cover counts from the moment it is placed until it hides or goes,
// and not while it is being placed again: its own search for a place must meet the words where
// they stand without it, or it would find them moved out of its way wherever it stood. The views
// learn of every change: a cover placed, moved, resized, shown, hidden or gone.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

class PlacedCovers : public QObject {
    Q_OBJECT
public:
    static PlacedCovers& shared();

    // While alive, `cover` is being placed and counts for nothing; at its end it counts where it
    // stands (placed where it was, if the search left it there).
    class Placing {
    public:
        explicit Placing(QWidget* cover);
        ~Placing();
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;

    private:
        QPointer<QWidget> m_cover;
    };

    // `cover` counts from now where it stands: one shown where it belongs without a search (a
    // list row's details beside the row).
    void placed(QWidget* cover);

    // What the covers placed in `window` that show now cover, in `window`'s coordinates: a
    // balloon's outline and the way of the longer pointer it reaches back with (small squares
    // along its wedge), a card's face.
    QList<QRect> areasIn(const QWidget* window) const;

    // The area one cover covers now, in its window's coordinates (as areasIn counts it).
    static QList<QRect> areaOf(const QWidget* cover);

Q_SIGNALS:
    // A cover was placed, moved, resized, shown, hidden, changed its pointer or went.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlacedCovers() = default;
    void placing(QWidget* cover);
    void forgetGone();

    QList<QPointer<QWidget>> m_covers;
};
