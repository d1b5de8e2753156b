// The notification centre: observers by name, posted synchronously on the main thread.
#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

struct Notification {
    QString name;
    const void* object = nullptr;  // the sender, or nullptr
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = quint64;

    static NotificationCenter& defaultCenter();

    // Calls `observer` for every post of `name` (every name when empty) whose object is
    // `object` (any object when nullptr). `owner` groups observers for removeObserversOf.
    Token addObserver(const QString& name, Observer observer, const void* object = nullptr,
                      const void* owner = nullptr);
    void removeObserver(Token token);
    void removeObserversOf(const void* owner);

    // Delivers at once to every matching observer, in the order they were added. An observer
    // added or removed during a post takes effect from the next post.
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});

    int observerCount() const { return int(m_entries.size()); }

private:
    struct Entry {
        Token token;
        QString name;
        const void* object;
        const void* owner;
        Observer observer;
    };
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};
