// The row of advisor faces from which the council's advice is read: seven council seats (seat 1
// the chief's, with a crown), or three seats for the people on a quest. A click on a face asks
// the row's delegate for that seat's remark (the delegate answers through setAdvisor), which the
// row shows in an advice balloon beside the face; clicking the speaking face again shows the
// person's details, and a third click closes them. While "expeditionAdvice" is set the council
// row speaks only through seat 4, the expedition's leader. On the small layout the speaking seat
// is large and the others shrunk. The row stands in a band its host gives it, the seats at the edge
// away from the scene's text.
#pragma once

#include "ui/toolkit/PointerGuard.h"
#include "ui/toolkit/SmallViews.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class AdvisorHelper;
class LeaderButton;
class Person;
class QLabel;

class AdvisorsView : public HitTransparentView, public PointerGuard {
    Q_OBJECT
public:
    // Asked for a seat's remark when its face is clicked (the screen's switchAdvisor).
    using Delegate = std::function<void(qint64 seat)>;

    AdvisorsView(int count, Delegate delegate, QWidget* parent = nullptr);
    ~AdvisorsView() override;
    // The council row (7 seats), its faces drawn.
    static AdvisorsView* advisorsWithDelegate(Delegate delegate, QWidget* parent = nullptr);
    // The questers' row (3 seats); seat 1 speaks while "expeditionAdvice" is set.
    static AdvisorsView* questersWithDelegate(Delegate delegate, QWidget* parent = nullptr);

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    // Asked first when Tab or Backtab leaves a seat that holds the keys (the scene walks its
    // council and its page as one ring); true when it moved the keys. None: the window's chain.
    using TabHandler = std::function<bool(bool next)>;
    void setTabHandler(TabHandler handler) { m_tabHandler = std::move(handler); }

    // Shows the remark for seat 1 to 7 (none: only makes it current).
    Q_INVOKABLE void setAdvisor(qint64 seat, const QString& text);
    // Redraws faces, names, the crown and empty seats from the council or the questers.
    void updateFaces();
    // Stands the seats away from the text: at the right edge for 1, else at the left edge.
    void setTextPosition(int position);
    // The band (in the parent's coordinates) the row stands in: the row takes the part of it
    // its seats need, at the edge away from the text, its seats as high as the band or, where
    // the band is too narrow for them, as high as its width allows, on its bottom edge.
    void placeInBand(const QRect& band);
    // How wide a band of `height` points the row needs for its shown seats at that height.
    int widthAtHeight(int height) const;
    int textPosition() const { return m_textPosition; }
    // "AdviceView:Reset": no current seat.
    void resetAdvice();

    // --- Seats ------------------------------------------------------------------------------------
    bool isQuest() const { return m_isQuest; }
    int advisorCount() const { return m_advisorCount; }
    qint64 currentPosition() const { return m_currentPosition; }
    // A quest row speaks in its own voice (no remarks) while "expeditionAdvice" is off.
    bool isMythic() const;
    LeaderButton* buttonAtPosition(int seat) const;
    QLabel* nameAtPosition(int seat) const;
    // The seat's person index, -1 for none.
    int personAtPosition(int seat) const;
    const Person* leaderAtPosition(int seat) const;
    QWidget* chiefBadge() const { return m_chiefBadge; }
    // The ring round a seat in the remark balloon's colours, shown round the speaker's seat while
    // its remark stands where no pointer, or none that reads clearly, reaches back to the face;
    // hidden otherwise.
    QWidget* speakerMark(int seat) const;
    // Above each shown seat, from its top up to a little above the highest seat's (the phone's
    // grown speaker): a remark's pointer that ends on one seat keeps out of the others' bands,
    // where it would run along the row's tops rather than come to its own face.
    QList<QRect> guardedBands() const override;
    const QString& advice() const { return m_advice; }
    AdvisorHelper* advisorHelper() const { return m_advisorHelper; }
    // The size a seat has now (grown or shrunk).
    QSizeF seatSize(int seat) const;
    // Gives the shown seats' names one font that fits them (AdvisorsView.cpp's fitRow), kept for the same names and rooms.
    void fitNames();
    // A full seat's size on this layout: 99 by 154 points on the big layout, 75 by 117 on the small.
    static QSizeF fullSeatSize();
    // The image name of a seat's bone.
    static QString backgroundNameForPosition(int seat);

    // --- Clicks and balloons ----------------------------------------------------------------------
    void tappedAdvisor(int seat);
    void showAdviceText();
    // The seat's person's details; `debug` shows everything.
    void showSpeakerInfoDebug(bool debug);

    // --- Screen reader --------------------------------------------------------------------------------
    // The seats in the order a screen reader visits them: from the current seat (seat 1 when
    // none), wrapping; a quest row leaves out seats without a person.
    QList<int> accessibilityOrder() const;
    // What the screen reader says for a seat, and its hint.
    QString accessibleLabelForSeat(int seat) const;
    QString accessibleHintForSeat(int seat) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The shown seats' widths, and the room a quest row leaves for its missing seats, in heights
    // of the row.
    struct RowShape {
        double seats = 0;
        double shift = 0;
    };
    RowShape rowShape() const;
    void layoutSeats();
    void growButton(int seat);
    void shrinkButton(int seat);
    void postHideDescriptions() const;
    // Rings the speaker's seat when its remark shows without a pointer; clears every other ring.
    void updateSpeakerMark();
    bool expeditionAdvice() const;
    bool silent(const Person* person) const;

    static constexpr int kSeats = 7;
    Delegate m_delegate;
    TabHandler m_tabHandler;
    bool m_isQuest = false;
    int m_advisorCount = 0;
    qint64 m_currentPosition = 0;
    int m_textPosition = 0;
    QRect m_band;
    QString m_advice;
    // Whether the last seat set was given no remark (none asked yet counts as none).
    bool m_seatSilent = true;
    AdvisorHelper* m_advisorHelper = nullptr;
    std::array<QPointer<QWidget>, kSeats> m_containers{};
    std::array<QPointer<LeaderButton>, kSeats> m_buttons{};
    std::array<QPointer<QLabel>, kSeats> m_names{};
    std::array<QPointer<QWidget>, kSeats> m_marks{};
    QPointer<QObject> m_markedRemark;
    // 1 for a full-size seat, 0.7 for a shrunk one.
    std::array<double, kSeats> m_scale{};
    QPointer<QWidget> m_chiefBadge;
};
