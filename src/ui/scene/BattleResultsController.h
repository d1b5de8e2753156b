// The toll of a combat on a news-style panel: the speaker and the text of a results scene, a
// small table of the elite and regular warriors killed and wounded on each side (read from the
// script variables the combat wrote), and the two sides' outcome pictures with their
// reflections. The battle screen shows it for "battle_Results" (type -4), the turn loop for a
// queued results scene (-7); either way its closing ends the raid on the game screen.
#pragma once

#include "ui/scene/NewsController.h"

#include <array>

class QLabel;

class BattleResultsController : public NewsController {
    Q_OBJECT
public:
    BattleResultsController(const QString& sceneName, int type, QWidget* parent = nullptr);

    // The columns: elite killed, elite wounded, regular killed, regular wounded; each with its
    // caption, their count and ours, and the script variables read (theirs, ours).
    struct Column {
        const char* caption;
        const char* theirs;
        const char* ours;
    };
    static const std::array<Column, 4>& columns();

    void initializeFromScript() override;
    void showDeltas() override {}
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;

    // A column's title for a kind of warrior both sides call alike: each word of its plural
    // capitalised, then the fate ("elite warriors", "Killed": "Elite Warriors Killed").
    static QString titleFor(const QString& plural, const QString& fate);
    // A column caption's spoken text: its text, then ": <theirs> <their plural>, <ours> ours.".
    static QString spokenCaption(const QString& text, const QString& theirPlural, const QString& theirVariable,
                                 const QString& ourVariable);

    QLabel* themLabel() const { return m_themLabel; }
    QLabel* usLabel() const { return m_usLabel; }
    QLabel* caption(int column) const { return m_captions.at(column); }
    QLabel* theirCount(int column) const { return m_theirs.at(column); }
    QLabel* ourCount(int column) const { return m_ours.at(column); }
    QLabel* leftResult() const { return m_leftResult; }
    QLabel* rightResult() const { return m_rightResult; }

protected:
    void continueFromClose() override;
    int reservedBottom() const override;
    double widthOnBigLayout() const override;
    void layoutContents(const QRect& area) override;

private:
    QWidget* m_table = nullptr;
    QLabel* m_themLabel = nullptr;
    QLabel* m_usLabel = nullptr;
    std::array<QLabel*, 4> m_captions{};
    std::array<QLabel*, 4> m_theirs{};
    std::array<QLabel*, 4> m_ours{};
    QLabel* m_leftResult = nullptr;
    QLabel* m_leftResultMirror = nullptr;
    QLabel* m_rightResult = nullptr;
    QLabel* m_rightResultMirror = nullptr;
};
