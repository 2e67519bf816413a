#include "Hex.h"

#include <array>

namespace tt::crypt {

namespace {

constexpr signed char kSpace = -2;
constexpr signed char kInvalid = -1;

// Value of each byte as a digit; kSpace for skipped white space, kInvalid for anything else.
constexpr std::array<signed char, 256> makeDigitTable()
{
    std::array<signed char, 256> table{};
    table.fill(kInvalid);
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<signed char>(c - 'a' + 10);
    for (const int c : {' ', '\t', '\r', '\n'})
        table[c] = kSpace;
    return table;
}

constexpr std::array<signed char, 256> kDigitTable = makeDigitTable();

} // namespace

QByteArray toHex(QByteArrayView bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray text(bytes.size() * 2, Qt::Uninitialized);
    char* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 0x0F];
    }
    return text;
}

Result<QByteArray> HexDecoder::feed(QByteArrayView text)
{
    QByteArray bytes(text.size() / 2 + 1, Qt::Uninitialized);
    char* out = bytes.data();
    for (const char c : text) {
        ++m_position;
        const int v = kDigitTable[static_cast<unsigned char>(c)];
        if (v == kSpace)
            continue;
        if (v == kInvalid)
            return fail(QStringLiteral("not a hexadecimal digit at character %1").arg(m_position));
        if (m_pending < 0) {
            m_pending = v;
        } else {
            *out++ = static_cast<char>((m_pending << 4) | v);
            m_pending = -1;
        }
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

Status HexDecoder::finish() const
{
    if (m_pending >= 0)
        return fail(QStringLiteral("odd number of hexadecimal digits"));
    return {};
}

Result<QByteArray> fromHex(QByteArrayView text)
{
    HexDecoder decoder;
    auto bytes = decoder.feed(text);
    if (!bytes)
        return bytes;
    if (auto done = decoder.finish(); !done)
        return tl::unexpected(done.error());
    return bytes;
}

} // namespace tt::crypt
