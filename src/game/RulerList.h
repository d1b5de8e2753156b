// Who led the player clan from which year, and the names of the years that follow from it:
// a counted calendar year or the ruler's name and the year of the reign, as the chapter says.
// The saga's table asks it for its rows' pictures too.
#pragma once

#include <QMap>
#include <QString>

class SaveFile;

class RulerList {
public:
    // Records a ruler taking office; ignored for the index -1; a year of 1 or less first drops
    // every ruler.
    void changeRuler(int personIndex, int year);
    // The ruler whose office year is the greatest not after that year; -1 when none.
    int rulerInYear(int year) const;
    int rulerCount() const { return int(m_rulers.size()); }
    // The n-th smallest office year (n from 1).
    int yearRulerGainedOffice(int n) const;
    // The greatest office year; 0 with no rulers.
    int yearCurrentRulerGainedOffice() const;
    QString nameOfRulerInYear(int year) const;
    // "Ancient Lore" for year 0; "<ruler> <year of reign>" in the chapter's ruler style, else
    // the counted calendar year.
    QString nameOfYear(int year) const;
    // The current year's name, always by the latest ruler; no special name for year 0.
    QString yearName() const;
    // The picture of a row of the saga's table; empty when it has none.
    QString sagaImageForSection(int section, int row) const;

    const QMap<int, int>& rulers() const { return m_rulers; }
    // The game record's dictionary of office years to person indexes.
    void saveTo(SaveFile& file) const;
    void loadFrom(SaveFile& file);

private:
    QString reignName(int officeYear, int year) const;

    QMap<int, int> m_rulers;  // office year -> person index
};
