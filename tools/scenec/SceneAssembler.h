// The scene assembler: turns scene sources (docs/scene-language.md) into compiled scenes and
// writes the scene data and metadata files.
#pragma once

#include "script/SceneFiles.h"
#include "scenec/SceneSource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

struct AssembledScene {
    CompiledScene scene;
    QString file;
    int line = 0;
    uint32_t codeLength = 0;       // words of code before the scene's text records
    uint32_t conditionLength = 0;  // likewise for the condition (0 when it has none)
    QHash<QString, uint32_t> labels;  // label -> position
};

class SceneAssembler {
public:
    // Assembles one source; its scenes are added and its errors collected.
    void addSource(const QString& file, const QString& text);
    // Reads and assembles a file; false (with an error) when it cannot be read.
    bool addFile(const QString& path);
    // Checks what only the sources together can tell, once all are added: an error for each
    // scene named (Trigger, DoScript, GotoScript, SceneUsed ...) that none of them defines, a
    // warning for each variable read that none of them assigns and the game does not set.
    // Whether there is no error.
    bool finish();

    bool hasErrors() const { return !m_errors.empty(); }
    const std::vector<SourceError>& errors() const { return m_errors; }
    // Likely mistakes that do not stop the build: a bare name one edit from a keyword, a
    // variable read but never assigned.
    const std::vector<SourceError>& warnings() const { return m_warnings; }
    // Errors and warnings together, each file's in line order, the files in the order added.
    std::vector<SourceError> messages() const;
    const std::vector<AssembledScene>& scenes() const { return m_scenes; }
    std::vector<CompiledScene> compiledScenes() const;

private:
    friend class SourceAssembly;
    struct Use {
        QString name;  // as first written
        QString file;
        int line = 0;
        QString keyword;  // a scene's: the instruction or value that names it
    };
    std::vector<AssembledScene> m_scenes;
    QHash<QString, QString> m_sceneLocations;  // name -> "file:line" of its definition
    std::vector<Use> m_sceneUses;
    std::vector<Use> m_variableReads;      // the first read of each variable (folded name)
    QSet<QString> m_variablesRead;         // folded names
    QHash<QString, QString> m_variablesAssigned;  // folded name -> the name as first written
    std::vector<SourceError> m_errors;
    std::vector<SourceError> m_warnings;
    QStringList m_files;  // in the order added
    bool m_finished = false;
};

// Assembles the sources and writes "<outputBase>.data" and "<outputBase>.metadata" with one
// stamp. When a source has an error nothing is written; `messages` gets every error and warning
// as "file:line: message" (a warning's message begins with "warning: "). `writeFailed`, when
// given, tells a failure to write the files from errors in the sources.
bool CompileSceneFiles(const QStringList& sources, const QString& outputBase, int32_t stamp, QStringList* messages,
                       bool* writeFailed = nullptr);
