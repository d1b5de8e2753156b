// The chapter's fixed world content as small records: myths and spiritquests, lore topics,
// Sacred Time magic areas, deities, spirits and the deeds a clan can be known for. The chapter
// builds them from the flat lists of its data file; none of them is saved.
#pragma once

#include "platform/KeyValue.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Reads one record of a flat list: `stride` consecutive values from `start`. A value of the
// wrong kind is noted in error() and read as 0 or an empty text, so the caller can refuse the
// record by name.
class FlatRecordReader {
public:
    FlatRecordReader(const QVariantList& list, qsizetype start) : m_list(list), m_start(start) {}
    int32_t number(int position);
    QString text(int position);
    // A text, or the text form of a number ("3" for 3).
    QString textOrNumber(int position);
    const QString& error() const { return m_error; }

private:
    const QVariantList& m_list;
    qsizetype m_start;
    QString m_error;
};

// A myth or spiritquest: 15 values.
struct MythInfo {
    static constexpr int kStride = 15;
    // The record at `start`, or none with the reason in `error`.
    static std::optional<MythInfo> fromList(const QVariantList& list, qsizetype start, QString* error);

    int32_t key = 0;
    QString name;  // may be empty for a spiritquest
    int32_t defaultKnowledge = 0;
    int32_t deepestKnowledge = 0;
    QString filename;
    int32_t deity = 0;
    int32_t icon = 0;
    QString picture;
    int32_t position = 0;
    QString questName;
    QString script;
    QString questSummary;
    int32_t questGender = 0;  // 'F' when the quest calls for a woman
    int32_t questSkill = 0;
    QString callsFor;

    // The name, or the quest's name when the name is empty.
    QString sortName() const;
    QString description() const;
};

// A topic of lore: 3 values.
struct LoreInfo {
    static constexpr int kStride = 3;
    static std::optional<LoreInfo> fromList(const QVariantList& list, qsizetype start, QString* error);

    QString name;
    QString filename;
    int32_t deepestKnowledge = 0;

    QString description() const { return name; }
};

// An area to which magic is allotted at Sacred Time: 3 values.
struct SacredTimeMagicInfo {
    static constexpr int kStride = 3;
    static std::optional<SacredTimeMagicInfo> fromList(const QVariantList& list, qsizetype start, QString* error);

    QString name;
    int32_t magic = 0;
    QString explanation;

    QString description() const { return name; }
};

// A deity: 7 values, the first its number.
struct DeityInfo {
    static constexpr int kStride = 7;
    static std::optional<DeityInfo> fromList(const QVariantList& list, qsizetype start, QString* error);

    int32_t number = 0;
    QString name;
    QString alternateName;  // null unless the name was given as "name|alternate"
    int32_t presentation = 0;
    int32_t maxSize = 0;
    QString text;
    QString rune;
    int32_t gender = 0;

    // The rune's image with "RuneDeity" replaced by "Build": the image for building a temple.
    QString buildRune() const;
    QString description() const { return name; }
};

// A spirit: 3 values. The rune text "<frequency>*<rune>" gives a frequency; a rune alone has 1.
struct SpiritInfo {
    static constexpr int kStride = 3;
    static std::optional<SpiritInfo> fromList(const QVariantList& list, qsizetype start, QString* error);

    QString name;
    QString rune;
    int32_t frequency = 1;  // weight of a random pick; negative keeps the spirit out
    int32_t info = 0;

    QString description() const { return name; }
};

// A deed a clan can be known for, from one dictionary of the chapter's list.
class KnownForInfo : public KeyValueCoding {
    VH_PROPERTIES(KnownForInfo)
public:
    // Asserts "initWithDictionary: not dictionary %@", "has key" and "has text". Names the
    // record has no property for are logged and ignored.
    static KnownForInfo initWithDictionary(const QVariant& dictionary);

    QString key;
    QString text;
    int32_t value = 1;

    QString description() const;
};
