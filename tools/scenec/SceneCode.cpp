// Layout of a scene's words: targets and text records.
#include "scenec/SceneCode.h"

#include "scenec/SceneExpressions.h"
#include "script/ScriptInstructions.h"

#include <algorithm>

// Lays out one scene's words in two stages. While code is emitted, labels record the current
// position, and targets and text references leave a placeholder word whose index is remembered.
// finish() then appends the text records and patches the placeholders, so it has to come after the
// last instruction and label. Text is packed as UTF-8 behind its byte count, an odd last byte
// getting a zero high byte: "abc" becomes 3, 0x6261, 0x0063.
std::vector<uint16_t> PackText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::vector<uint16_t> words;
    words.push_back(uint16_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const uint16_t low = uint8_t(bytes[i]);
        const uint16_t high = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
        words.push_back(uint16_t(low | (high << 8)));
    }
    return words;
}

void SceneCode::emitInt32(int32_t value)
{
    emit(uint16_t(uint32_t(value) & 0xFFFF));
    emit(uint16_t(uint32_t(value) >> 16));
}

void SceneCode::emitInlineString(const QString& text)
{
    const std::vector<uint16_t> packed = PackText(text);
    m_words.insert(m_words.end(), packed.begin(), packed.end());
}

void SceneCode::emitTextReference(const QString& text)
{
    m_textUses.emplace_back(position(), text);
    emit(0);
}

void SceneCode::emitTarget(const QString& label, int line)
{
    if (label.isEmpty()) {
        emit(kNoTarget);
        return;
    }
    m_targets.push_back({position(), label, line});
    emit(kNoTarget);
}

bool SceneCode::defineLabel(const QString& label)
{
    // A repeated label keeps its first position; the caller has to report the false result.
    if (m_labels.contains(label)) return false;
    m_labels.insert(label, position());
    return true;
}

QString SceneCode::labelHint(const QString& label) const
{
    // The scene's own label closest to the one named, at most two edits away (labels are
    // case-sensitive: one that differs only in case is always named).
    QStringList labels = m_labels.keys();
    std::sort(labels.begin(), labels.end());
    QString best;
    // Starting at 3 admits distances up to 2. With the labels sorted, a tie goes to the first in
    // order, whatever the hash order.
    int closest = 3;
    for (const QString& candidate : std::as_const(labels)) {
        const int distance = candidate.compare(label, Qt::CaseInsensitive) == 0 ? 0 : EditDistance(label, candidate);
        if (distance < closest) {
            closest = distance;
            best = candidate;
        }
    }
    if (best.isEmpty() || (closest == 2 && label.size() < 4)) return {};
    return QStringLiteral("; did you mean \"%1\"?").arg(best);
}

uint32_t SceneCode::finish(std::vector<std::pair<int, QString>>* errors)
{
    const uint32_t codeLength = position();
    QHash<QString, uint32_t> placed;  // one record per distinct text
    for (const auto& [at, text] : m_textUses) {
        // Equal texts share one record, so later uses only get its position patched in.
        auto it = placed.constFind(text);
        if (it == placed.constEnd()) {
            it = placed.insert(text, position());
            const std::vector<uint16_t> packed = PackText(text);
            m_words.insert(m_words.end(), packed.begin(), packed.end());
        }
        // A position beyond 16 bits is clamped to 0xFFFF instead of wrapping round to a low
        // position inside the code.
        m_words[at] = uint16_t(std::min<uint32_t>(*it, 0xFFFF));
    }
    for (const TargetUse& use : m_targets) {
        const auto it = m_labels.constFind(use.label);
        if (it == m_labels.constEnd()) errors->emplace_back(use.line, QStringLiteral("label \"%1\" is not defined%2").arg(use.label, labelHint(use.label)));
        else m_words[use.at] = uint16_t(*it);
    }
    return codeLength;
}
