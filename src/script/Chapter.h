// One chapter's content definition, read from its Lua data file (applied over a base chapter's
// file when it names one): the game class, the opening scenes, the calendar, clans and names,
// the world records, blessings, constants, initial script values and the neglect tuning.
// Every key of the file goes through the class's property table with a type check; a key the
// table does not know is logged with the file's name and ignored.
#pragma once

#include "platform/Assert.h"
#include "platform/KeyValue.h"
#include "script/LoreRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class OSL;

// A chapter's own file cannot be read (it fails or passes a bound of the data files): the
// content, not a save, is at fault. Its reason names the file and its fault.
VH_DECLARE_EXCEPTION(ChapterFileException)

class Chapter : public KeyValueCoding {
    VH_PROPERTIES(Chapter)
public:
    // Blessings a chapter may define: a blessing's index must fit in a byte, and 255 is kept
    // free (so 255 entries at most).
    static constexpr int kMaxBlessings = 255;
    // The sacrifice screen, which shows every blessing of a deity.
    static constexpr int kSacrificeScreen = 25;

    static QString extension() { return QStringLiteral("lua"); }
    // The chapter of the file at `path`, or null when it or its base file cannot be read (the
    // console line "Error reading <file name>"); then `error`, when given, names the file and
    // its fault ("<path>: <what Lua or a bound said>").
    static std::unique_ptr<Chapter> initWithURL(const QString& path, QString* error = nullptr);

    // --- Identity and flow ----------------------------------------------------------------------
    QString chapterID() const { return m_chapterID; }
    int32_t chapterCode() const { return m_chapterCode; }
    QString name() const { return m_name; }
    QString baseChapter() const { return m_baseChapter; }
    QString baseFileName() const { return m_baseFileName; }
    QString classForGame() const { return m_classForGame; }
    bool isTrainer() const { return m_tutorial; }
    QString firstScript() const { return m_firstScript; }
    QString importScript() const { return m_importScript; }
    QString recapScript() const { return m_recapScript; }
    bool startsWithProlog() const { return m_startsWithProlog; }
    QStringList imports() const { return m_imports; }
    int32_t firstYear() const { return m_firstYear; }
    int32_t seasonYearStyle() const { return m_seasonYearStyle; }
    int32_t interfaceStyle() const { return m_interfaceStyle; }
    QStringList achievements() const { return m_achievements; }

    // --- Clans and names --------------------------------------------------------------------
    QVariantList clans() const { return m_clans; }
    QVariantMap clanInfo() const { return m_clanInfo; }
    QStringList defaultClanNames() const { return m_defaultClanNames; }
    QStringList clanNames() const { return m_clanNames; }
    void setClanNames(const QStringList& names) { m_clanNames = names; }
    QStringList clanPluralNames() const { return m_clanPluralNames; }
    void setClanPluralNames(const QStringList& names) { m_clanPluralNames = names; }
    QStringList alternateNames() const { return m_alternateNames; }
    void setAlternateNames(const QStringList& names) { m_alternateNames = names; }
    QStringList alternatePluralNames() const { return m_alternatePluralNames; }
    void setAlternatePluralNames(const QStringList& names) { m_alternatePluralNames = names; }
    QStringList alternateNames2() const { return m_alternateNames2; }
    void setAlternateNames2(const QStringList& names) { m_alternateNames2 = names; }
    QStringList alternatePluralNames2() const { return m_alternatePluralNames2; }
    void setAlternatePluralNames2(const QStringList& names) { m_alternatePluralNames2 = names; }
    bool families() const { return m_families; }
    QVariantList zygotes() const { return m_zygotes; }
    int32_t zygotesOnRing() const { return m_zygotesOnRing; }
    int32_t initialLeaderCount() const { return m_initialLeaderCount; }
    int32_t minimumLeaderCount() const { return m_minimumLeaderCount; }

    // --- World records (setters take the flat lists of the data file) ---------------------------
    // The clan templates; a count a clan cannot hold is refused, naming the file and the key.
    void setClans(const QVariantList& list);
    void setDeities(const QVariantList& list);
    void setSpirits(const QVariantList& list);
    void setMyths(const QVariantList& list);
    void setLore(const QVariantList& list);
    void setSacredTimeMagic(const QVariantList& list);
    void setKnownFor(const QVariantList& list);
    const QMap<int32_t, DeityInfo>& allDeities() const { return m_deityInfo; }
    const QMap<QString, SpiritInfo>& allSpirits() const { return m_spiritInfo; }
    const QMap<uint32_t, MythInfo>& allMyths() const { return m_mythInfo; }
    const QList<LoreInfo>& allLore() const { return m_loreInfo; }
    const QList<SacredTimeMagicInfo>& allSacredTimeMagic() const { return m_sacredTimeInfo; }
    const QHash<QString, KnownForInfo>& knownFor() const { return m_knownFor; }
    const DeityInfo* infoForDeity(int32_t deity) const;
    const SpiritInfo* infoForSpirit(const QString& name) const;
    const MythInfo* infoForMyth(int32_t myth) const;
    const KnownForInfo* infoForEvent(const QString& key) const;
    const SacredTimeMagicInfo* infoForSacredTime(const QString& name) const;
    // A random myth whose default knowledge is not its deepest; asserts when there is none.
    const MythInfo& randomMythWorthLearning() const;

    // --- Blessings --------------------------------------------------------------------------
    const QList<QVariantMap>& magic() const { return m_magic; }
    void setMagic(const QVariantList& list);
    // The first entry whose "key", or else whose "name", is `name`; null when none.
    const QVariantMap* blessing(const QString& name) const;
    int indexOfBlessing(const QString& name) const;
    const QVariantMap* blessingWithIndex(int index) const;
    QStringList allBlessingNames() const;
    QList<QVariantMap> magicForDeity(int32_t deity, int screen) const;
    QList<QVariantMap> magicForSpirit(const QString& spirit) const;

    // --- Rules data -------------------------------------------------------------------------
    QVariantMap constants() const { return m_constants; }
    // The named constant; an undefined name is an assertion ("constant: <name> defined").
    int32_t constant(const QString& name) const;
    QVariantMap initialValues() const { return m_initialValues; }
    QVariantMap mapDeltas() const { return m_mapDeltas; }
    // The named map offset; an undefined name is an assertion ("deltas from <name>").
    QPointF deltaFrom(const QString& name) const;
    QVariantList exoticGoods() const { return m_exoticGoods; }
    QStringList exploreHome() const { return m_exploreHome; }
    QVariantList shrines() const { return m_shrines; }
    QVariantList fortData() const { return m_fortData; }
    QVariantList treasuresToDrop() const { return m_treasuresToDrop; }
    QVariantList scriptsToUnqueue() const { return m_scriptsToUnqueue; }
    QVariantList spiritsToDrop() const { return m_spiritsToDrop; }
    int32_t yearsBeforeRepeatingRitual() const { return m_yearsBeforeRepeatingRitual; }
    int32_t yearsWithoutBargainLeadsToStress() const { return m_yearsWithoutBargainLeadsToStress; }
    int32_t yearsWithoutCaravanLeadsToStress() const { return m_yearsWithoutCaravanLeadsToStress; }
    int32_t yearsWithoutEmissaryLeadsToDislike() const { return m_yearsWithoutEmissaryLeadsToDislike; }
    int32_t yearsWithoutExplorationLeadsToThreat() const { return m_yearsWithoutExplorationLeadsToThreat; }
    int32_t yearsWithoutRaidsLeadsToDisrespect() const { return m_yearsWithoutRaidsLeadsToDisrespect; }
    int32_t yearsWithoutRitualsLeadsToDisfavor() const { return m_yearsWithoutRitualsLeadsToDisfavor; }
    int32_t endMusicLength() const { return m_endMusicLength; }
    int32_t endPictureCount() const { return m_endPictureCount; }

    // Stores the initial values into the interpreter's globals, each made immutable, then
    // drops them. Called once, right after the game's interpreter is made.
    void initializeOSLVariables(OSL& osl);

    // --- Derived ----------------------------------------------------------------------------
    // The data set's id: the base chapter when there is one, else the chapter's own id.
    QString dataID() const { return m_baseChapter.isEmpty() ? m_chapterID : m_baseChapter; }
    // The path of the data file "<dataID>-<name>.lua", empty when the bundle has none.
    QString urlForInfo(const QString& name) const;
    QString sceneFileURL() const;
    QString metadataFileURL() const;
    // The tutorial, or the chapter this build plays (Info.plist "AppChapter").
    bool isCurrentOrTutorial() const;
    bool isPrevious() const { return !isCurrentOrTutorial(); }

private:
    // Applies every entry of one file's table; returns nothing, logging what it refuses.
    void applyTable(const QVariantMap& table, const QString& fileName);
    void splitNameLists();
    // A refused record or key of the file being applied.
    void refuse(const QString& what) const;
    template <class Record, class Store>
    void buildRecords(const QVariantList& list, const char* key, Store store);

    QString m_loadingFile;  // while a file's keys are applied, for the messages

    QString m_chapterID;
    int32_t m_chapterCode = 0;
    QString m_name;
    QString m_baseChapter;
    QString m_baseFileName;
    QString m_classForGame;
    bool m_tutorial = false;
    QString m_firstScript;
    QString m_importScript;
    QString m_recapScript;
    bool m_startsWithProlog = false;
    QStringList m_imports;
    int32_t m_firstYear = 0;
    int32_t m_seasonYearStyle = 0;
    int32_t m_interfaceStyle = 0;
    QStringList m_achievements;

    QVariantList m_clans;
    QVariantMap m_clanInfo;
    QStringList m_defaultClanNames;
    QStringList m_clanNames;
    QStringList m_clanPluralNames;
    QStringList m_alternateNames;
    QStringList m_alternatePluralNames;
    QStringList m_alternateNames2;
    QStringList m_alternatePluralNames2;
    bool m_families = false;
    QVariantList m_zygotes;
    int32_t m_zygotesOnRing = 0;
    int32_t m_initialLeaderCount = 0;
    int32_t m_minimumLeaderCount = 0;

    QMap<int32_t, DeityInfo> m_deityInfo;
    QMap<QString, SpiritInfo> m_spiritInfo;
    QMap<uint32_t, MythInfo> m_mythInfo;
    QList<LoreInfo> m_loreInfo;
    QList<SacredTimeMagicInfo> m_sacredTimeInfo;
    QHash<QString, KnownForInfo> m_knownFor;

    QList<QVariantMap> m_magic;
    // Blessing key or name -> index of the first entry that has it.
    QHash<QString, int> m_blessingIndex;
    QVariantMap m_constants;
    QVariantMap m_initialValues;
    QVariantMap m_mapDeltas;
    QVariantList m_exoticGoods;
    QStringList m_exploreHome;
    QVariantList m_shrines;
    QVariantList m_fortData;
    QVariantList m_treasuresToDrop;
    QVariantList m_scriptsToUnqueue;
    QVariantList m_spiritsToDrop;
    int32_t m_yearsBeforeRepeatingRitual = 0;
    int32_t m_yearsWithoutBargainLeadsToStress = 0;
    int32_t m_yearsWithoutCaravanLeadsToStress = 0;
    int32_t m_yearsWithoutEmissaryLeadsToDislike = 0;
    int32_t m_yearsWithoutExplorationLeadsToThreat = 0;
    int32_t m_yearsWithoutRaidsLeadsToDisrespect = 0;
    int32_t m_yearsWithoutRitualsLeadsToDisfavor = 0;
    int32_t m_endMusicLength = 0;
    int32_t m_endPictureCount = 0;
};
