#pragma once

// Test files built byte by byte, independently of the writer under test, so that the reader
// can be fed exactly the bytes a case needs and the writer's output can be compared with a
// layout written down a second time.

#include "support/Files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>

namespace testbytes {

inline constexpr int FieldSize = 256;
inline constexpr int HeaderSize = 266;
inline constexpr int RecordSize = 3088;
inline constexpr int AnswerCountAt = 256;
inline constexpr int AnswersAt = 260;
inline constexpr int FlagsAt = 3076;
inline constexpr int SlotCount = 11;

inline QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

// A 256-byte short string field; filler goes after the text (a writer leaves zeros).
inline QByteArray field(const QByteArray &text, char filler = '\0')
{
    QByteArray f(FieldSize, filler);
    f[0] = char(quint8(text.size()));
    std::copy(text.begin(), text.end(), f.begin() + 1);
    return f;
}

inline QByteArray header(const QByteArray &title, qint32 questionCount, char byte5 = '\0')
{
    QByteArray h("\x04\xD2\xE5\xF1\xF2", 5);
    h.append(byte5);
    h.append(field(title));
    h.append(le32(questionCount));
    return h;
}

struct Answer
{
    QByteArray text;
    quint8 flag;
};

// One record image; answerCount may differ from answers.size() to make odd records.
inline QByteArray record(const QByteArray &text, const QList<Answer> &answers, qint32 answerCount)
{
    QByteArray r(RecordSize, '\0');
    r.replace(0, FieldSize, field(text));
    r.replace(AnswerCountAt, 4, le32(answerCount));
    for (int i = 0; i < std::min<int>(int(answers.size()), SlotCount); ++i) {
        r.replace(AnswersAt + FieldSize * i, FieldSize, field(answers[i].text));
        r[FlagsAt + i] = char(answers[i].flag);
    }
    return r;
}

inline QByteArray record(const QByteArray &text, const QList<Answer> &answers)
{
    return record(text, answers, qint32(answers.size()));
}

// The file with every byte that carries nothing set to zero: header byte 5, the bytes after
// each text, the slots and flags beyond AnswerCount, the spare byte. Only for files whose
// length is that of their QuestionCount.
inline QByteArray canonical(const QByteArray &file)
{
    QByteArray out(file.size(), '\0');
    const auto copyField = [&](int at) {
        const int length = quint8(file[at]);
        std::copy_n(file.begin() + at, length + 1, out.begin() + at);
    };
    std::copy_n(file.begin(), 5, out.begin());
    copyField(6);
    std::copy_n(file.begin() + 262, 4, out.begin() + 262);
    for (int at = HeaderSize; at + RecordSize <= file.size(); at += RecordSize) {
        copyField(at);
        std::copy_n(file.begin() + at + AnswerCountAt, 4, out.begin() + at + AnswerCountAt);
        const qint32 count = std::clamp(qFromLittleEndian<qint32>(file.constData() + at + AnswerCountAt), 0, SlotCount);
        for (int i = 0; i < count; ++i) {
            copyField(at + AnswersAt + FieldSize * i);
            out[at + FlagsAt + i] = file[at + FlagsAt + i];
        }
    }
    return out;
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace testbytes
