// The responses of a scene's current choice, in the order the scene added them, with one saved
// copy so that a yes-or-no question can clear them and bring them back.
//
// Positions are counted among the active responses only, from 1, in list order. The saved copy
// shares the Response objects with the list, so switching one off shows in both.
#pragma once

#include "script/Response.h"

#include <QList>
#include <memory>
#include <optional>

class ResponseList {
public:
    using Item = std::shared_ptr<Response>;

    void addResponse(Item response);
    void addResponse(const Response& response) { addResponse(std::make_shared<Response>(response)); }

    // All responses, active or not, in the order added.
    const QList<Item>& responses() const { return m_responses; }
    bool hasSavedResponses() const { return m_savedResponses.has_value(); }

    qint64 activeSize() const;
    // The n-th active response (from 1), or nullptr after logging that it is missing.
    Response* activeResponse(qint64 n) const;
    // Its text, or a null string.
    QString activeText(qint64 n) const;
    // The first response, active or not, with that label; nullptr for the label 0.
    Response* responseLabeled(qint64 label) const;
    // The position among the active responses of the first active one with that label, or -1.
    qint64 indexOfResponseLabeled(qint64 label) const;

    // Keeps a copy of the list (replacing any earlier copy), then empties it.
    void removeAllResponses();
    // Puts the saved copy back and forgets it; with no copy the list becomes empty.
    void restoreResponses();

private:
    QList<Item> m_responses;
    std::optional<QList<Item>> m_savedResponses;
};
