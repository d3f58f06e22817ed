#pragma once

// The shared fixtures and the bytes of files, for every test (Qt Core only).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A path from the root as the programs write it: on Windows, where "/work/..." (the source
// tree as Wine shows it) or "/tmp/..." lies on the current drive, with that drive
// ("Z:/work/...").
inline QString withDrive(const QString &path)
{
#ifdef Q_OS_WIN
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//")))
        return QDir::currentPath().left(2) + path;
#endif
    return path;
}

// The user's data folder (recovery copies, copies of saves in place) of this process and of
// the programs it starts: XDG_DATA_HOME on Linux, LOCALAPPDATA on Windows.
inline const char *const DataFolderVariables[] = {"XDG_DATA_HOME", "LOCALAPPDATA"};
inline void useDataFolder(const QString &folder)
{
    for (const char *name : DataFolderVariables)
        qputenv(name, QFile::encodeName(QDir::toNativeSeparators(folder)));
}
inline void useDataFolder(QProcessEnvironment &env, const QString &folder)
{
    for (const char *name : DataFolderVariables)
        env.insert(QString::fromLatin1(name), QDir::toNativeSeparators(folder));
}

// The folder of the shared .tst fixtures, and one file in it.
inline QString fixturesDir()
{
    return withDrive(QStringLiteral(QUIZ_FIXTURES_DIR));
}
inline QString fixturePath(const QString &name)
{
    return QDir(fixturesDir()).filePath(name);
}

// The entries of fixtures.json, each a fixture's file name and what reading it must give.
// A missing or unreadable index stops the test program: every table built from it would
// otherwise be empty and check nothing.
inline QJsonArray fixtureEntries()
{
    QFile file(fixturePath(QStringLiteral("fixtures.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixtures.json is missing in %s", qPrintable(fixturesDir()));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("files")).toArray();
    if (entries.isEmpty())
        qFatal("fixtures.json lists no files");
    return entries;
}

// A fixture copied into dir (as another name, when given), where the test may change it;
// empty when it could not be copied.
inline QString copyFixture(const QTemporaryDir &dir, const QString &name, const QString &as = {})
{
    const QString copy = dir.filePath(as.isEmpty() ? name : as);
    QFile::remove(copy);
    if (!QFile::copy(fixturePath(name), copy))
        return {};
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
