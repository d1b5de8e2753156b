// The scene assembler: turns scene sources (docs/scene-language.md) into compiled scenes and
// writes the scene data and metadata files.
#pragma once

#include "script/SceneFiles.h"
#include "scenec/SceneSource.h"

#include <QHash>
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

    bool hasErrors() const { return !m_errors.empty(); }
    const std::vector<SourceError>& errors() const { return m_errors; }
    const std::vector<AssembledScene>& scenes() const { return m_scenes; }
    std::vector<CompiledScene> compiledScenes() const;

private:
    friend class SourceAssembly;
    std::vector<AssembledScene> m_scenes;
    QHash<QString, QString> m_sceneLocations;  // name -> "file:line" of its definition
    std::vector<SourceError> m_errors;
};

// Assembles the sources and writes "<outputBase>.data" and "<outputBase>.metadata" with one
// stamp. When a source has an error nothing is written; `messages` gets every error as
// "file:line: message".
bool CompileSceneFiles(const QStringList& sources, const QString& outputBase, int32_t stamp, QStringList* messages);
