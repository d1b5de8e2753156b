// The sound bank: the table in the bundle ("Sounds/SoundBank.plist") that says what each named
// sound event does: play a file (once or looping, at a gain) or stop what plays on the game
// object the event is posted on.
//
//   <dict>
//     <key>events</key>
//     <dict>
//       <key>ClickStone</key> <dict><key>file</key><string>click.wav</string>
//                                   <key>gain</key><real>0.8</real></dict>
//       <key>SeaSeason</key>  <dict><key>file</key><string>sea.wav</string>
//                                   <key>loop</key><true/></dict>
//       <key>StopMusic</key>  <dict><key>action</key><string>stop</string></dict>
//     </dict>
//   </dict>
//
// Files are WAV files beside the table, named plainly (no folders).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

struct SoundEvent {
    enum class Action { Play, Stop };
    QString name;
    Action action = Action::Play;
    QString file;       // absolute path of the sound file (Play only)
    bool loop = false;  // play until stopped
    double gain = 1.0;  // 0 to 1, on top of the game object's volume
};

class SoundBank {
public:
    // Reads the table at `path`. Returns nothing (and why, naming the file, in `error`) when the
    // file is not a table at all; single records that are wrong are refused with a log line that
    // names the file and the event, and the rest of the table loads.
    static std::optional<SoundBank> load(const QString& path, QString* error);

    QString path() const { return m_path; }
    const SoundEvent* find(const QString& name) const;
    QStringList eventNames() const;  // sorted
    int size() const { return int(m_events.size()); }

private:
    QString m_path;
    QHash<QString, SoundEvent> m_events;
};
