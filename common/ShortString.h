#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

namespace quiz {

// Asks for a field or record whose bytes a read is about to fill: it is left as it comes, so
// a test read from a file is not written twice (once with zeros, once with the file's bytes).
struct ForOverwrite
{
    explicit ForOverwrite() = default;
};
inline constexpr ForOverwrite forOverwrite{};

// A text of at most 255 characters held as the test file holds it: a length byte and the
// characters in Windows-1251. Keeping the whole field (not a QString) makes a record exactly
// its file image in memory, and a field read from a file is written back byte for byte,
// including whatever the older writer left after the text.
class ShortString
{
public:
    static constexpr int MaxLength = 255;
    static constexpr std::size_t FieldSize = 256;

    ShortString() : m_bytes{} {}
    // Bytes left as they are, for a read to fill; only a record made for a read has such fields.
    explicit ShortString(ForOverwrite) {} // NOLINT(cppcoreguidelines-pro-type-member-init)
    // Stores the text cut to its first 255 characters; a character that Windows-1251
    // cannot hold becomes '?'.
    ShortString(QStringView text); // NOLINT(google-explicit-constructor): a text is a short string
    ShortString(const QString &text) : ShortString(QStringView(text)) {} // NOLINT(google-explicit-constructor)
    ShortString(const char16_t *text) : ShortString(QStringView(text)) {} // NOLINT(google-explicit-constructor)

    QString text() const;
    int length() const { return m_bytes[0]; }
    bool isEmpty() const { return m_bytes[0] == 0; }

    // The field of 256 bytes: the length byte, the characters, and after them zeros for a
    // stored text, or the bytes as read for a field taken from a file.
    const std::array<unsigned char, FieldSize> &field() const { return m_bytes; }
    // Takes the whole field; only the length byte and that many characters are the text.
    static ShortString fromField(const unsigned char *field);
    // A text already in Windows-1251, cut to its first 255 bytes.
    static ShortString fromBytes(QByteArrayView bytes);

    // Equal texts; what stands after the text carries nothing and is not compared.
    friend bool operator==(const ShortString &a, const ShortString &b);

private:
    std::array<unsigned char, FieldSize> m_bytes;
};

} // namespace quiz
