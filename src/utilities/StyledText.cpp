/*
 * Builds styled text as a list of runs in which empty pieces leave no trace and neighbours differ
 * in style.
 */
#include "utilities/StyledText.h"

void StyledText::append(const QString& text, TextStyle style)
{
    if (text.isEmpty()) return;
    if (!m_runs.isEmpty() && m_runs.last().style == style) m_runs.last().text += text;
    else m_runs.append({text, style});
}

QString StyledText::plainText() const
{
    QString text;
    for (const StyledRun& run : m_runs) text += run.text;
    return text;
}
