// The responses of a scene's current choice and their saved copy.
#include "script/ResponseList.h"

#include "utilities/Log.h"

// Finds responses by counting the active ones or by label, over a list of shared pointers.
// Clearing the list first stores it as the one saved copy; restoring puts that copy back and uses
// it up, so a second clear before a restore replaces the first copy.
void ResponseList::addResponse(Item response)
{
    if (response) m_responses.append(std::move(response));
}

qint64 ResponseList::activeSize() const
{
    qint64 count = 0;
    for (const Item& response : m_responses)
        if (response->active()) ++count;
    return count;
}

Response* ResponseList::activeResponse(qint64 n) const
{
    qint64 count = 0;
    for (const Item& response : m_responses) {
        // The count rises only for active entries: with the second of three switched off, n = 2
        // gives the third. It is at least 1 when compared, so n = 0 or below finds nothing.
        if (response->active() && ++count == n) return response.get();
    }
    Log::error(QStringLiteral("Could not find Active Response %1 of %2 responses").arg(n).arg(m_responses.size()));
    return nullptr;
}

QString ResponseList::activeText(qint64 n) const
{
    const Response* response = activeResponse(n);
    return response ? response->text() : QString();
}

Response* ResponseList::responseLabeled(qint64 label) const
{
    // Label 0 finds nothing here, although a default Response has number 0.
    if (label == 0) return nullptr;
    for (const Item& response : m_responses)
        if (response->number() == label) return response.get();
    return nullptr;
}

qint64 ResponseList::indexOfResponseLabeled(qint64 label) const
{
    qint64 count = 0;
    for (const Item& response : m_responses) {
        if (!response->active()) continue;
        ++count;
        if (response->number() == label) return count;
    }
    // A label within the list's size belongs to a response that is switched off: no fault.
    if (label < 1 || label > m_responses.size())
        Log::error(QStringLiteral("Could not find Active Response index %1 of %2 responses").arg(label).arg(m_responses.size()));
    return -1;
}

void ResponseList::removeAllResponses()
{
    m_savedResponses = m_responses;
    m_responses.clear();
}

void ResponseList::restoreResponses()
{
    m_responses = m_savedResponses.value_or(QList<Item>());
    m_savedResponses.reset();
}
