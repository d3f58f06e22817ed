#pragma once

#include <QStringList>

namespace journal::schema {

// The statements that make the tables of a version from the one before it (version 1 from
// nothing), the same for SQLite and PostgreSQL; they hold no value from outside.
QStringList tablesOfVersion(int version);
// PostgreSQL only: what a version adds there (the notice to listeners of a new run).
QStringList postgresOfVersion(int version);
// PostgreSQL: the roles made when missing, and their grants on the tables of schemaName
// (already quoted as an identifier).
QStringList postgresRoles(const QString &quotedSchema);

inline const QString RunnerRole = QStringLiteral("quiz_runner");
inline const QString TeacherRole = QStringLiteral("quiz_teacher");
// The channel of PostgreSQL's notices: a run started or was recorded.
inline const QString NotifyChannel = QStringLiteral("quiz_journal");

} // namespace journal::schema
