#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The errors that the file and list operations raise. A handler does not catch them: the
// binding of every event handler (platform/gui/Bind.h) shows them in the error box. The path
// in a message is written with the system's separators, as the user knows it.
namespace platform {

class Error : public std::exception
{
public:
    explicit Error(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// "Cannot open file "<full path>". <reason>"
class FileOpenError : public Error
{
public:
    FileOpenError(const QString &fullPath, const QString &reason);
};

// "Cannot create file "<full path>". <reason>"
class FileCreateError : public Error
{
public:
    FileCreateError(const QString &fullPath, const QString &reason);
};

// "Cannot write file "<full path>". <reason>"
class FileWriteError : public Error
{
public:
    FileWriteError(const QString &fullPath, const QString &reason);
};

// "List index out of bounds (<index>)"
class ListIndexError : public Error
{
public:
    explicit ListIndexError(qsizetype index);
};

} // namespace platform
