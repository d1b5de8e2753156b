// How the scene built-ins reach the tutorial's notes, which live in the user interface: the
// interface installs a handler; without one (headless play, tests) a note is only logged.
#pragma once

#include <QString>
#include <functional>

namespace TutorialNotes {

// Shows the note of that name beside the scene's text: side 1 left, 3 right, 0 none.
using Handler = std::function<void(const QString& note, int side)>;

// Replaces the handler; an empty one goes back to logging.
void install(Handler handler);
bool isInstalled();
// Hands the note to the handler, or logs it when there is none.
void show(const QString& note, int side);

}  // namespace TutorialNotes
