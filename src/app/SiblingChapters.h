// The other chapters of the catalogue, each a program of its own. A chapter's program is the
// executable named by its scheme ("varnhol-hearthfall") in this program's folder; opening
// "<scheme>://from/<this chapter>" starts it (no shell, the URL as its one argument). When it is
// not there, the chapter's web page ("GameLink-<id>" of the "Configuration" strings) opens in
// the desktop's browser instead.
#pragma once

#include <QString>
#include <functional>

namespace SiblingChapters {

// The program that answers `url`'s scheme in `folder` (this program's folder when empty), or
// empty when the scheme is not a plain name or no such executable is there.
QString programForURL(const QString& url, const QString& folder = {});

// Installs the catalogue's probe: a chapter's app is there when its program is.
void installAppProbe(const QString& folder = {});

// Starts the program of `url` with the URL as its argument; false when there is none or it
// does not start.
bool openURL(const QString& url, const QString& folder = {});

// "<scheme>://from/<AppChapterID>" for a chapter of the catalogue; empty (logged "Chapter %1 has
// no scheme") when it has none.
QString urlForChapter(const QString& chapterID);

// Opens another chapter: its program, else its page; what happened ("program", "page",
// "nothing").
QString launchChapter(const QString& chapterID, const QString& folder = {});

// Where pages go (tests record them; default: the desktop's browser, http and https only).
void setPageOpener(std::function<void(const QString& url)> opener);

}  // namespace SiblingChapters
