// One line the player may pick at a choice point of a scene.
#pragma once

#include <QString>
#include <QtGlobal>

class Response {
public:
    Response() = default;
    Response(qint64 number, QString text, quint32 gosub, bool active = true)
        : m_number(number), m_text(std::move(text)), m_active(active), m_gosub(gosub) {}

    // The label the scene gives it (0 ... 15); labels need not be unique.
    qint64 number() const { return m_number; }
    void setNumber(qint64 number) { m_number = number; }
    // Shown to the player; placeholders were expanded when the response was made.
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Whether it may still be picked.
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // Word position in the scene where its code begins.
    quint32 gosub() const { return m_gosub; }
    void setGosub(quint32 gosub) { m_gosub = gosub; }

    // "<number> <text>"
    QString description() const;

private:
    qint64 m_number = 0;
    QString m_text;
    bool m_active = true;
    quint32 m_gosub = 0;
};
