#pragma once

#include "journal/Address.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace viewer {

// What the teacher typed, chose or dropped as a journal: an address ("sqlite:PATH",
// "postgresql://..."), or a SQLite file's path, taken as "sqlite:" and its absolute path.
// The Russian reason when it is none (into error).
std::optional<journal::Address> journalAddress(const QString &typed, QString *error = nullptr);

// The journals opened last, the newest first, at most MaxRecent; kept in the user's settings
// (quiz-tools/quizjournal.conf), addresses only, which hold no password.
inline constexpr int MaxRecent = 8;
QStringList recentJournals();
void rememberJournal(const QString &address);

// What the window opens at its start: the journal named on the command line, else the one
// the runner is set to, else the last one opened; empty for none.
QString startingJournal(const QStringList &arguments);

} // namespace viewer
