#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

namespace quiz {

// A text of at most 255 characters held as the test file holds it: a length byte and the
// characters in Windows-1251. Keeping the bytes (not a QString) makes a record exactly its
// file image in memory and lets a read file be written back byte for byte.
class ShortString
{
public:
    static constexpr int MaxLength = 255;
    static constexpr std::size_t FieldSize = 256;

    ShortString() = default;
    // Stores the text cut to its first 255 characters; a character that Windows-1251
    // cannot hold becomes '?'.
    ShortString(QStringView text); // NOLINT(google-explicit-constructor): a text is a short string
    ShortString(const QString &text) : ShortString(QStringView(text)) {} // NOLINT(google-explicit-constructor)
    ShortString(const char16_t *text) : ShortString(QStringView(text)) {} // NOLINT(google-explicit-constructor)

    QString text() const;
    int length() const { return m_bytes[0]; }
    bool isEmpty() const { return m_bytes[0] == 0; }

    // The field of 256 bytes: the length byte, the characters, zeros after them.
    const std::array<unsigned char, FieldSize> &field() const { return m_bytes; }
    // Takes the length byte and that many characters; what stands after them is ignored.
    static ShortString fromField(const unsigned char *field);

    friend bool operator==(const ShortString &, const ShortString &) = default;

private:
    std::array<unsigned char, FieldSize> m_bytes{};
};

} // namespace quiz
