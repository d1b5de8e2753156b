// One scene's record in the scene catalogue: where its words are, its tags, its type, and the
// counters that the random choice keeps for it.
#pragma once

#include <QString>
#include <cstdint>

class SceneMetadata {
public:
    SceneMetadata() = default;

    QString name;                // the catalogue's key
    int64_t index = 0;           // the record's position in the metadata file, from 1
    QString tags;                // the static tags: words in one string
    uint32_t sceneOffset = 0;    // offset of the word count in the data file
    uint32_t triggerOffset = 0;  // offset of the trigger word in the metadata file
    int32_t type = 0;            // the scene type (queue kind) derived from the trigger word
    int32_t lastRun = 0;         // game time of the last run, 0 for never
    int32_t noRepeat = 0;        // years before the scene may run again; 91 or more: never
    int32_t used = 0;            // number of runs

    // "[index] S used=F, never run, repeat 3 years tags"
    QString description() const;
};
