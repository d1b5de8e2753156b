// The words of one scene or condition as the assembler lays them out: instructions, label
// targets fixed up at the end, and text records placed after the code.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

class SceneCode {
public:
    uint32_t position() const { return uint32_t(m_words.size()); }
    const std::vector<uint16_t>& words() const { return m_words; }

    // Marks the start of an instruction (the word about to be emitted).
    void beginInstruction() { m_lastInstruction = position(); }
    bool lastInstructionIs(uint16_t word) const
    {
        return m_lastInstruction < m_words.size() && m_words[m_lastInstruction] == word;
    }

    void emit(uint16_t word) { m_words.push_back(word); }
    void emitInt32(int32_t value);
    // A byte count and the UTF-8 bytes two to a word, the first byte low. A text too long for its
    // count word (over 0xFFFF bytes) takes more words than a scene or condition may hold, so the
    // assembler's length checks refuse it.
    void emitInlineString(const QString& text);
    // A word that will hold the position of a text record with `text`.
    void emitTextReference(const QString& text);
    // A word that will hold the label's position; `line` names the use in errors.
    void emitTarget(const QString& label, int line);

    const QHash<QString, uint32_t>& labels() const { return m_labels; }
    // False when the label is defined already.
    bool defineLabel(const QString& label);

    // Places the text records after the code and fills in every target and reference. Returns
    // the code's length (the words before the first text record); `errors` gets one message
    // with its line for each label that is not defined, naming the scene's likely label.
    uint32_t finish(std::vector<std::pair<int, QString>>* errors);

private:
    // "; did you mean "x"?" with the scene's label closest to `label`, or nothing.
    QString labelHint(const QString& label) const;

    std::vector<uint16_t> m_words;
    uint32_t m_lastInstruction = UINT32_MAX;
    QHash<QString, uint32_t> m_labels;
    struct TargetUse {
        uint32_t at;
        QString label;
        int line;
    };
    std::vector<TargetUse> m_targets;
    std::vector<std::pair<uint32_t, QString>> m_textUses;
};

// The words of a text: a byte count and the bytes two to a word (an inline string and a text
// record have the same form).
std::vector<uint16_t> PackText(const QString& text);
