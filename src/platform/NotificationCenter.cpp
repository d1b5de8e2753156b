/*
 * Keeps a list of observers and calls the matching ones directly from post(), which returns when
 * they are done. Tokens identify entries, both for removal and during delivery. An observer added
 * during a post waits for the next one, while one removed before its turn is skipped.
 */
#include "platform/NotificationCenter.h"

#include "platform/Assert.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Observer observer,
                                                          const void* object, const void* owner)
{
    VH_PARAMETER_ASSERT(observer);
    // Tokens count up from 1 and are not reused, so a stale token cannot remove a later observer.
    const Token token = m_nextToken++;
    m_entries.push_back({token, name, object, owner, std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(m_entries, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserversOf(const void* owner)
{
    // Null is the owner of every observer added without one; going on would remove them all.
    if (!owner) return;
    std::erase_if(m_entries, [owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        VH_ASSERT(QThread::currentThread() == app->thread(),
                  QStringLiteral("notification %1 posted off the main thread").arg(name));
    const Notification note{name, object, userInfo};
    // Observers may add or remove observers while we deliver: work from a snapshot of tokens.
    std::vector<Token> tokens;
    for (const Entry& e : m_entries)
        if ((e.name.isEmpty() || e.name == name) && (!e.object || e.object == object))
            tokens.push_back(e.token);
    for (Token t : tokens) {
        // Looked up afresh for each token, since an earlier observer may have changed the vector
        // and moved its entries.
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [t](const Entry& e) { return e.token == t; });
        if (it == m_entries.end()) continue;  // removed by an earlier observer
        Observer call = it->observer;          // keep it alive even if it removes itself
        call(note);
    }
}
